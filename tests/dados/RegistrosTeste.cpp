// The export file's records and the fitting operations, checked field by field against values
// worked out by hand. The receiving side reads by position, so every case compares the whole
// record, not just the field it is about.

#include "dados/LayoutRegistros.h"
#include "dados/Registros.h"
#include "plataforma/Erro.h"
#include "plataforma/Texto.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

#include <functional>
#include <limits>
#include <utility>

namespace {

QByteArray espacos(int n) { return QByteArray(n, ' '); }

// Parsing from text lets cases give values with more than two decimals, which the cent-truncation
// cases need.
Money dinheiro(const char* texto) { return Money::deTexto(QString::fromLatin1(texto)); }

QDateTime momento(int ano, int mes, int dia, int hora, int minuto, int segundo = 0) {
    return QDateTime(QDate(ano, mes, dia), QTime(hora, minuto, segundo));
}

// Brackets around the bytes make leading and trailing blanks visible in a failure message.
std::string mostrar(const QByteArray& b) { return QByteArray('[' + b + ']').toStdString(); }

// --- fitting ---

struct CasoAjuste {
    QByteArray texto;
    int largura;
    char pad;
    // This field holds PreencherEsquerda's expected result, and the next holds PreencherDireita's,
    // for the same text, width and pad.
    QByteArray esquerda;
    QByteArray direita;
};

// The pad goes on the named side. A text longer than the width keeps its leftmost characters on
// either side, and a width of zero or less gives an empty result. A minus sign is one more byte,
// so "-123" at width 13 gets nine zeros before the sign.
TEST(Ajuste, PadOnTheRightSideAndCutKeepsTheFirstCharacters) {
    const CasoAjuste casos[] = {
        {"42", 5, '0', "00042", "42000"},
        {"abc", 3, ' ', "abc", "abc"},
        {"123456", 4, '0', "1234", "1234"},  // both cut the same way: the leftmost characters stay
        {"", 3, '0', "000", "000"},
        {"", 20, ' ', espacos(20), espacos(20)},
        {"-123", 13, '0', "000000000-123", "-123000000000"},
        {"x", 0, '0', "", ""},
        {"xyz", -2, '0', "", ""},
        {"\xE1\xE7", 4, '*', "**\xE1\xE7", "\xE1\xE7**"},  // Windows-1252 bytes count one each
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(mostrar(c.texto) + " width " + std::to_string(c.largura));
        EXPECT_EQ(PreencherEsquerda(c.texto, c.largura, c.pad), c.esquerda);
        EXPECT_EQ(PreencherDireita(c.texto, c.largura, c.pad), c.direita);
    }
}

// The writer appends each field to the record it is building: what is there stays.
TEST(Ajuste, AppendsAfterWhatTheRecordHolds) {
    // "12" becomes "0012" in the four-wide branch code. "S" fills the one-wide flag, and
    // "123456789" is cut to its first seven digits, "1234567". All three land after the "C" that
    // was already there.
    QByteArray registro("C");
    CampoCodigoFilial.AjustarEm(registro, "12");
    CampoReceita.AjustarEm(registro, "S");
    CampoDocumentoFiscal.AjustarEm(registro, "123456789");
    EXPECT_EQ(registro, "C0012S1234567");
}

TEST(Ajuste, DecimalTextAndChoose) {
    // The qint64 ends test the digits at full width. The lowest one cannot be negated within
    // qint64, so its text has to come out without negating it.
    const std::pair<qint64, QByteArray> casos[] = {
        {0, "0"},
        {-1, "-1"},
        {4200, "4200"},
        {std::numeric_limits<qint64>::max(), "9223372036854775807"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808"},
    };
    for (const auto& [valor, texto] : casos) {
        EXPECT_EQ(TextoDecimal(valor).bytes(), texto);
        // size() is checked apart from bytes() so that the reported length agrees with the text.
        EXPECT_EQ(TextoDecimal(valor).size(), texto.size());
    }
    // Iif gives its second argument when the condition holds and its third otherwise.
    EXPECT_EQ(Iif<QByteArray>(true, "S", "N"), "S");
    EXPECT_EQ(Iif<QByteArray>(false, "S", "N"), "N");
}

// --- H record ---

struct CasoHeader {
    const char* nome;
    QByteArray cnpj;
    QByteArray razao;
    QDateTime quando;
    QByteArray esperado;
};

// The H record is 65 bytes: H, the clock as ddMMyyyyhhmm, 14 CNPJ digits, a 35-byte name padded
// with blanks, and "002". Only the CNPJ's digits are kept, cut to the first 14 or zero-padded in
// front. So "CNPJ 12.345-678" keeps 12345678 and becomes 00000012345678, and an empty one gives 14
// zeros.
TEST(RegistroHeader, Fields) {
    const CasoHeader casos[] = {
        {"punctuated CNPJ and a short name", "12.345.678/0001-90",
         "Farm\xE1"
         "cia Quelvar",
         momento(2024, 3, 5, 9, 7),
         "H050320240907"
         "12345678000190"
         "Farm\xE1"
         "cia Quelvar" +
             espacos(19) + "002"},
        {"empty CNPJ and name", "", "", momento(1999, 12, 31, 23, 59, 59),
         "H311219992359"
         "00000000000000" +
             espacos(35) + "002"},
        {"more than 14 digits, name of 40", "1234567890123456", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCD",
         momento(2024, 1, 1, 0, 0),
         "H010120240000"
         "12345678901234"
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678"
         "002"},
        {"few digits among letters", "CNPJ 12.345-678", "Matriz", momento(2024, 10, 20, 13, 45),
         "H201020241345"
         "00000012345678"
         "Matriz" +
             espacos(29) + "002"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray r = RegistroHeader(c.cnpj, c.razao, c.quando);
        EXPECT_EQ(r, c.esperado) << mostrar(r);
        EXPECT_EQ(r.size(), 65);
    }
}

// Both date fields against QDateTime::toString, the writer's reading of a pattern before it put
// the digits down itself: every day of a leap year and its neighbours' ends, the clock's ends,
// the first and last years of four digits and, beyond them, where Qt's text stays.
TEST(RegistroDatas, DigitsAsQtWritesThePattern) {
    // An invalid moment and years outside four digits are where hand-placed digits and Qt's text
    // could part. The expected value is whatever Qt writes, fitted to the field's width.
    QList<QDateTime> momentos = {QDateTime(),
                                 momento(1, 1, 1, 0, 0),
                                 momento(999, 9, 9, 9, 9, 9),
                                 momento(9999, 12, 31, 23, 59, 59),
                                 momento(10000, 1, 1, 0, 0),
                                 momento(-1, 6, 15, 12, 30)};
    // This takes every day from 30 December 2023 to 2 January 2025, with a clock drawn from the
    // date. For 29 February 2024, day 60 of the year, the clock is 05:00:08: 29 % 24, 60 % 60, and
    // month 2 times 4.
    for (QDate dia(2023, 12, 30); dia <= QDate(2025, 1, 2); dia = dia.addDays(1))
        momentos << QDateTime(dia, QTime(dia.day() % 24, dia.dayOfYear() % 60, dia.month() * 4));
    for (const QDateTime& m : momentos) {
        SCOPED_TRACE(m.toString(Qt::ISODate).toStdString());
        const auto qt = [&](const CampoRegistro& campo) {
            // An invalid moment gives an empty text. Any other renders the field's own pattern in
            // Qt, and both are fitted as the writer fits its digits.
            return campo.Ajustar(m.isValid() ? m.toString(QString::fromLatin1(campo.modelo)).toLatin1() : "");
        };
        // Trecho cuts the field's slice out of the built record, so each date is checked at its
        // place in the H and C records.
        EXPECT_EQ(CampoDataGeracao.Trecho(RegistroHeader("", "", m)).toByteArray(), qt(CampoDataGeracao));
        // The C record's other arguments are small and fixed, so only the date can make it differ
        // or be refused.
        EXPECT_EQ(CampoDataVenda.Trecho(RegistroCupom("", true, "", 1, m, Money())).toByteArray(), qt(CampoDataVenda));
    }
}

// --- C record ---

struct CasoCupom {
    const char* nome;
    QByteArray codigo;
    bool receita;
    QByteArray chapa;
    qint64 documento;
    QDateTime datahora;
    Money total;
    QByteArray esperado;
};

TEST(RegistroCupom, Fields) {
    const CasoCupom casos[] = {
        {"branch without code, letters kept in the registration", "", false, "ABC", 0, momento(2024, 3, 5, 10, 0),
         dinheiro("150.00"),
         "C"
         "0000"
         "N"
         "0000000000000ABC"
         "0000000"
         "05032024"
         "0000000015000"},
        {"short code, punctuated registration, half a cent", "7", true, "12.345-6", 1234567,
         momento(2024, 12, 31, 23, 59, 59), dinheiro("0.005"),
         "C"
         "0007"
         "S"
         "0000000012.345-6"
         "1234567"
         "31122024"
         "0000000000000"},
        {"texts too long are cut, numbers as wide as their fields", "12345", true, "ABCDEFGHIJKLMNOPQRST", 9999999,
         momento(2024, 2, 29, 0, 0), dinheiro("99999999999.9999"),
         "C"
         "1234"
         "S"
         "ABCDEFGHIJKLMNOP"
         "9999999"
         "29022024"
         "9999999999999"},
        {"cents truncated, not rounded", "0012", false, "", 42, momento(2023, 7, 1, 8, 30), dinheiro("12.345"),
         "C"
         "0012"
         "N"
         "0000000000000000"
         "0000042"
         "01072023"
         "0000000001234"},
        {"just under a cent", "0001", false, "9", 1, momento(2023, 7, 1, 8, 30), dinheiro("0.999"),
         "C"
         "0001"
         "N"
         "0000000000000009"
         "0000001"
         "01072023"
         "0000000000099"},
        {"negatives are padded in front of the sign", "0001", false, "1", -5, momento(2023, 7, 1, 8, 30),
         dinheiro("-1.239"),
         "C"
         "0001"
         "N"
         "0000000000000001"
         "00000-5"
         "01072023"
         "000000000-123"},
        {"negatives as wide as their fields", "0001", false, "1", -999999, momento(2023, 7, 1, 8, 30),
         dinheiro("-9999999999.99"),
         "C"
         "0001"
         "N"
         "0000000000000001"
         "-999999"
         "01072023"
         "-999999999999"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray r = RegistroCupom(c.codigo, c.receita, c.chapa, c.documento, c.datahora, c.total);
        EXPECT_EQ(r, c.esperado) << mostrar(r);
        EXPECT_EQ(r.size(), 50);
    }
}

// --- I record ---

struct CasoItem {
    const char* nome;
    QByteArray classe;
    qint64 produto;
    QByteArray barras;
    QByteArray descricao;
    qint64 quantidade;
    Money valor;
    QByteArray crm;
    QByteArray esperado;
};

TEST(RegistroItem, Fields) {
    const QByteArray fim = espacos(20);
    const CasoItem casos[] = {
        {"plain item", "MED", 42, "789", "DIPIRONA 500MG", 2, dinheiro("3.5"), "12345",
         "I"
         "M"
         "0000000042"
         "000000000000000789"
         "DIPIRONA 500MG" +
             espacos(26) +
             "00002"
             "0000000000350"
             "000000012345" +
             fim},
        {"texts too long are cut, numbers as wide as their fields", "GEN", 9999999999, "12345678901234567890",
         "Pomada cicatrizante com a\xE7\xE3o prolongada 30g", 99999, dinheiro("99999999999.9999"), "CRM-SP 1234567",
         "I"
         "G"
         "9999999999"
         "123456789012345678"
         "Pomada cicatrizante com a\xE7\xE3o prolongada "
         "99999"
         "9999999999999"
         "CRM-SP 12345" +
             fim},
        {"a product id beyond a 32-bit integer", "MED", 4294967297, "1", "X", 1, dinheiro("0.01"), "1",
         "I"
         "M"
         "4294967297"
         "000000000000000001"
         "X" +
             espacos(39) +
             "00001"
             "0000000000001"
             "000000000001" +
             fim},
        {"no class, no bar code, no prescriber", "", 7, "", "", 0, Money(), "",
         "I"
         "O"
         "0000000007"
         "000000000000000000" +
             espacos(40) +
             "00000"
             "0000000000000"
             "000000000000" +
             fim},
        {"blank class", "   ", 1, "1", "X", 1, dinheiro("0.01"), "1",
         "I"
         "O"
         "0000000001"
         "000000000000000001"
         "X" +
             espacos(39) +
             "00001"
             "0000000000001"
             "000000000001" +
             fim},
        {"control characters count as blank", "\t\r", 1, "1", "X", 1, dinheiro("0.01"), "1",
         "I"
         "O"
         "0000000001"
         "000000000000000001"
         "X" +
             espacos(39) +
             "00001"
             "0000000000001"
             "000000000001" +
             fim},
        {"class read with a leading blank", " X", 1, "1", "X", 1, dinheiro("0.01"), "1",
         "I"
         " "
         "0000000001"
         "000000000000000001"
         "X" +
             espacos(39) +
             "00001"
             "0000000000001"
             "000000000001" +
             fim},
        {"lower-case class kept as read", "perfumaria", 1, "1", "X", 1, dinheiro("0.01"), "1",
         "I"
         "p"
         "0000000001"
         "000000000000000001"
         "X" +
             espacos(39) +
             "00001"
             "0000000000001"
             "000000000001" +
             fim},
        {"negative numbers", "MED", -42, "789", "DEVOLVIDO", -3, dinheiro("-1.23"), "0",
         "I"
         "M"
         "0000000-42"
         "000000000000000789"
         "DEVOLVIDO" +
             espacos(31) +
             "000-3"
             "000000000-123"
             "000000000000" +
             fim},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The class is the first character as read. Only a text that is empty, or blank once its
        // controls are blanked, gives "O". So " X" gives a blank and "perfumaria" gives "p".
        const QByteArray r = RegistroItem(c.classe, c.produto, c.barras, c.descricao, c.quantidade, c.valor, c.crm);
        EXPECT_EQ(r, c.esperado) << mostrar(r);
        EXPECT_EQ(r.size(), 120);
    }
}

// --- T record ---

struct CasoTrailer {
    const char* nome;
    qint64 itens;
    qint64 cupons;
    Money totalItens;
    Money totalCupons;
    QByteArray esperado;
};

// The T record is 39 bytes: T, the item count (6), the items total (13), the coupon count (6) and
// the coupons total (13). Totals truncate to cents, so 2.009 gives 200, and -0.5 gives -50,
// written as "0000000000-50".
TEST(RegistroTrailer, ItemCountFirstEachFollowedByItsTotal) {
    const CasoTrailer casos[] = {
        {"empty run", 0, 0, Money(), Money(), "T" + QByteArray(38, '0')},
        {"counts and totals", 3, 2, dinheiro("150.75"), dinheiro("150.75"),
         "T"
         "000003"
         "0000000015075"
         "000002"
         "0000000015075"},
        {"each total in its own place", 1, 9, dinheiro("1.00"), dinheiro("2.009"),
         "T"
         "000001"
         "0000000000100"
         "000009"
         "0000000000200"},
        {"counts of six digits", 999999, 999998, dinheiro("-0.5"), dinheiro("0"),
         "T"
         "999999"
         "0000000000-50"
         "999998"
         "0000000000000"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray r = RegistroTrailer(c.itens, c.cupons, c.totalItens, c.totalCupons);
        EXPECT_EQ(r, c.esperado) << mostrar(r);
        EXPECT_EQ(r.size(), 39);
    }
}

// A number wider than its field would reach the receiver without its last digits: the record
// is refused, and the message names the field, the value as it would be written and the width.
struct CasoNaoCabe {
    const char* nome;
    // A captureless lambda converts to this pointer. It builds one record so that the test can
    // catch what the builder throws.
    QByteArray (*montar)();
    const char* mensagem;
};

TEST(Registros, NumberWiderThanItsFieldIsRefused) {
    const QDateTime quando = momento(2024, 3, 5, 9, 7);
    // It is static so that the captureless lambdas in the table can call it without capturing, and
    // so still convert to montar's pointer.
    static const auto cupom = [](qint64 documento, const char* total) {
        return RegistroCupom("7", true, "1", documento, momento(2024, 3, 5, 9, 7), dinheiro(total));
    };
    static const auto item = [](qint64 produto, qint64 quantidade, const char* valor) {
        return RegistroItem("MED", produto, "1", "X", quantidade, dinheiro(valor), "1");
    };
    // Widths count the sign. -1000000 needs eight characters for the document's seven, while
    // -999999 fits, and the lowest int needs eleven for the product's ten. A total of 100000000000
    // is 10000000000000 cents, fourteen digits for thirteen.
    const CasoNaoCabe casos[] = {
        {"items of a year", [] { return RegistroTrailer(1696296, 57401, dinheiro("10"), dinheiro("10")); },
         "O valor 1696296 não cabe no campo \"quantidade de itens\" do registro T (6 dígitos)."},
        {"a million coupons", [] { return RegistroTrailer(12, 1000000, dinheiro("10"), dinheiro("10")); },
         "O valor 1000000 não cabe no campo \"quantidade de cupons\" do registro T (6 dígitos)."},
        {"total beside the items", [] { return RegistroTrailer(1, 1, dinheiro("100000000000"), dinheiro("1")); },
         "O valor 10000000000000 centavos não cabe no campo \"total\" do registro T (13 dígitos)."},
        {"total beside the coupons", [] { return RegistroTrailer(1, 1, dinheiro("1"), dinheiro("100000000000")); },
         "O valor 10000000000000 centavos não cabe no campo \"total\" do registro T (13 dígitos)."},
        {"negative total, its sign counted",
         [] { return RegistroTrailer(1, 1, dinheiro("-10000000000"), dinheiro("1")); },
         "O valor -1000000000000 centavos não cabe no campo \"total\" do registro T (13 dígitos)."},
        {"document number of 8 digits", [] { return cupom(12345678, "1"); },
         "O valor 12345678 não cabe no campo \"documento fiscal\" do registro C (7 dígitos)."},
        {"negative document number", [] { return cupom(-1000000, "1"); },
         "O valor -1000000 não cabe no campo \"documento fiscal\" do registro C (7 dígitos)."},
        {"coupon total", [] { return cupom(1, "123456789012345.67"); },
         "O valor 12345678901234567 centavos não cabe no campo \"total do cupom\" do registro C (13 dígitos)."},
        {"product id", [] { return item(12345678901, 1, "1"); },
         "O valor 12345678901 não cabe no campo \"código do produto\" do registro I (10 dígitos)."},
        {"negative product id", [] { return item(std::numeric_limits<int>::min(), 1, "1"); },
         "O valor -2147483648 não cabe no campo \"código do produto\" do registro I (10 dígitos)."},
        {"quantity", [] { return item(1, 123456, "1"); },
         "O valor 123456 não cabe no campo \"quantidade\" do registro I (5 dígitos)."},
        {"negative quantity", [] { return item(1, -10000, "1"); },
         "O valor -10000 não cabe no campo \"quantidade\" do registro I (5 dígitos)."},
        {"unit value", [] { return item(1, 1, "-10000000000"); },
         "O valor -1000000000000 centavos não cabe no campo \"valor unitário\" do registro I (13 dígitos)."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            const QByteArray r = c.montar();
            // Reaching this line means a record was built although one of its numbers is wider
            // than its field.
            ADD_FAILURE() << "built " << mostrar(r);
        } catch (const Erro& e) {
            // The whole message is compared, so the field's name, the value as written and the
            // width all count.
            EXPECT_EQ(e.texto(), QString::fromUtf8(c.mensagem));
        }
    }
    // The header has no number of its own: its clock and CNPJ always fit.
    EXPECT_EQ(RegistroHeader("1234567890123456", "", quando).size(), 65);
}

// Whatever goes in, each record keeps its width or is refused: never a record of another width,
// and a refusal only where a number is wider than its field.
TEST(Registros, WidthsHoldForExtremeInputs) {
    // Each text field gets empty, blank, far too long and high bytes. Integers are zero, -1 and
    // the int and qint64 ends, and money is zero, one scaled unit below it and the scaled ends.
    // Dates are invalid or at the four-digit year ends, for 288 combinations in all.
    const QByteArray textos[] = {"", " ", QByteArray(300, 'x'), "\xFF\x80\x81"};
    const qint64 inteiros[] = {0,
                               -1,
                               std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max(),
                               std::numeric_limits<qint64>::min(),
                               std::numeric_limits<qint64>::max()};
    const Money valores[] = {Money(), Money::deEscalado(-1), Money::deEscalado(std::numeric_limits<qint64>::max()),
                             Money::deEscalado(std::numeric_limits<qint64>::min())};
    const QDateTime datas[] = {QDateTime(), momento(1, 1, 1, 0, 0), momento(9999, 12, 31, 23, 59, 59)};
    // A value fits when its decimal text, sign included, is no wider than the field, as the
    // refusals above show.
    const auto cabe = [](qint64 valor, int largura) { return QByteArray::number(valor).size() <= largura; };
    // This gives the built record's width, or -1 when the builder throws Erro, so a fit and a
    // refusal compare as one number.
    const auto largura = [](const std::function<QByteArray()>& montar) {
        try {
            return int(montar().size());
        } catch (const Erro&) {
            return -1;
        }
    };
    for (const auto& t : textos) {
        for (qint64 i : inteiros) {
            for (Money m : valores) {
                for (const auto& d : datas) {
                    SCOPED_TRACE(mostrar(t.left(10)) + " " + std::to_string(i) + " " + std::to_string(m.escalado()) +
                                 " " + d.toString(Qt::ISODate).toStdString());
                    const bool dinheiroCabe = cabe(m.centavos(), 13);
                    EXPECT_EQ(RegistroHeader(t, t, d).size(), 65);
                    EXPECT_EQ(largura([&] { return RegistroCupom(t, i % 2 == 0, t, i, d, m); }),
                              cabe(i, 7) && dinheiroCabe ? 50 : -1);
                    EXPECT_EQ(largura([&] { return RegistroItem(t, i, t, t, i, m, t); }),
                              cabe(i, 5) && dinheiroCabe ? 120 : -1);
                    EXPECT_EQ(largura([&] { return RegistroTrailer(i, i, m, m); }),
                              cabe(i, 6) && dinheiroCabe ? 39 : -1);
                }
            }
        }
    }
}

// Every text field of every record: a control character (below 0x20, and DEL) is a blank, so
// no record can hold a line break; widths and the other characters stay.
TEST(Controles, EveryTextFieldTurnsControlsIntoBlanks) {
    // The length is given so that the trailing NUL is kept. The ten bytes are A, CR, LF, B, tab,
    // C, DEL, D, 0x01 and NUL, which clean to "A  B C D  ".
    const QByteArray sujo = QByteArray(
        "A\r\nB\tC\x7F"
        "D\x01",
        10);  // ending in a NUL
    const QDateTime quando = momento(2024, 3, 5, 9, 7);
    const QByteArray h = RegistroHeader("12345678000195", sujo, quando);
    // The name starts at byte 27 (1 + 12 + 14) and is 35 wide. It holds the nine cleaned
    // characters before the NUL, then 26 blanks, the NUL's blank among them.
    EXPECT_EQ(h.mid(27, 35), "A  B C D " + espacos(26));
    const QByteArray c = RegistroCupom(QByteArray("\r\n7", 3), true, sujo, 1, quando, dinheiro("1"));
    // Blanked controls still count as characters: the CR and LF before 7 become two blanks, and
    // the three bytes take one leading zero to fill four.
    EXPECT_EQ(c.mid(1, 4), "0  7");
    // The registration starts at byte 6, and its ten cleaned bytes get six zeros in front.
    EXPECT_EQ(c.mid(6, 16), "000000A  B C D  ");
    const QByteArray i = RegistroItem("\nM", 1, sujo, sujo, 1, dinheiro("1"), sujo);
    // A class that begins with a line break gives a blank, not "O", because the text as a whole is
    // not blank.
    EXPECT_EQ(i.mid(1, 1), " ");
    // The bar code starts at byte 12, the description at 30 and the prescriber at 88 (30 + 40 + 5
    // + 13). Each keeps its width and pads with zeros or blanks as its field does.
    EXPECT_EQ(i.mid(12, 18), "00000000A  B C D  ");
    EXPECT_EQ(i.mid(30, 40), "A  B C D " + espacos(31));
    EXPECT_EQ(i.mid(88, 12), "00A  B C D  ");
    // No byte below 0x20 and no DEL may remain anywhere in the three records.
    for (const QByteArray& r : {h, c, i}) {
        EXPECT_EQ(std::count_if(r.begin(), r.end(),
                                [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F; }),
                  0)
            << mostrar(r);
    }
    EXPECT_EQ(h.size(), 65);
    EXPECT_EQ(c.size(), 50);
    EXPECT_EQ(i.size(), 120);
}

// The file's records, the verifier and the run's report agree on which characters are controls:
// a byte of the file and the text it came from go through one rule, so the report shows what the
// file holds and the verifier flags what the writer would have blanked.
TEST(Controles, BytesAndTextsBlankTheSameCharacters) {
    struct Caso {
        const char* nome;
        QByteArray sujo;
        QByteArray limpo;
    };
    // Each cleaned form has the same length as its input, so a position differs just where a
    // control was blanked.
    const Caso casos[] = {
        {"line break, tab, DEL", "A\r\nB\tC\x7F", "A  B C "},
        {"NUL and the last control", QByteArray("\0\x1F", 2), "  "},
        {"blank and tilde stay", " ~", " ~"},
        {"bytes above DEL stay", "\x80\x81\x9F\xA0\xE9\xFF", "\x80\x81\x9F\xA0\xE9\xFF"},
        {"empty", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(SemControles(c.sujo), c.limpo) << mostrar(SemControles(c.sujo));
        // fromLatin1 maps each byte to the code point of the same number, so the QString overload
        // is held to the same characters, with 0x80 to 0x9F kept.
        EXPECT_EQ(SemControles(QString::fromLatin1(c.sujo)), QString::fromLatin1(c.limpo));
        // The verifier flags in a file just the bytes the writer blanks.
        for (qsizetype i = 0; i < c.sujo.size(); ++i) EXPECT_EQ(EhControle(c.sujo[i]), c.sujo[i] != c.limpo[i]) << i;
    }
    // A clean text, the usual one, comes back as it is, not copied.
    const QByteArray bytes = "DIPIRONA 500MG";
    const QString texto = QStringLiteral("José da Conceição");
    // Equal data pointers show that the result shares the input's buffer.
    EXPECT_EQ(SemControles(bytes).constData(), bytes.constData());
    EXPECT_EQ(SemControles(texto).constData(), texto.constData());
}

}  // namespace
