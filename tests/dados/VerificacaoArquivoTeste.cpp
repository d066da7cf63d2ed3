// The export file verifier: a correct file and its summary, and a table of broken files, each
// found at the right line, read whole and a few bytes at a time as from a pipe; lines without
// end; counts and totals the trailer cannot hold.

#include "dados/LayoutRegistros.h"
#include "dados/Registros.h"
#include "dados/VerificacaoArquivo.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>

// Readable failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

Money dinheiro(const char* texto) { return Money::deTexto(QString::fromLatin1(texto)); }

// H, two coupons (two items and one), T; each record as the formatters make it.
QList<QByteArray> registrosValidos() {
    const QDateTime venda(QDate(2024, 3, 10), QTime(12, 0));
    return {
        RegistroHeader("12.345.678/0001-95",
                       "Farm\xE1"
                       "cia Quelvar",
                       QDateTime(QDate(2024, 4, 5), QTime(9, 7))),
        RegistroCupom("0007", false, "12345", 555, venda, dinheiro("24.3333")),
        RegistroItem("MED", 500, "789", "DIPIRONA", 2, dinheiro("10.5"), "CRM1"),
        RegistroItem("", 501, "", "Sabonete", 1, dinheiro("3.3333"), ""),
        RegistroCupom("0123", false, "ABC-9", 4321, venda, dinheiro("0.005")),
        RegistroItem("G", 503, "1", "Gen\xE9rico", -1, dinheiro("-1.23"), ""),
        // The total is the exact sum made cents once: 24.3383 gives 2433, as the coupons' cents
        // do (2433 + 0), each coupon's fraction of a cent lost in both.
        RegistroTrailer(3, 2, dinheiro("24.3383"), dinheiro("24.3383")),
    };
}

QByteArray juntar(const QList<QByteArray>& registros) {
    QByteArray arquivo;
    for (const QByteArray& r : registros) arquivo += r + "\r\n";
    return arquivo;
}

VerificacaoArquivo verificar(QByteArray conteudo, bool conferirCnpj = true) {
    QBuffer buffer(&conteudo);
    buffer.open(QIODevice::ReadOnly);
    return VerificarArquivoExportacao(buffer, conferirCnpj);
}

// Bytes served as a pipe serves them: sequential, at most `porLeitura` at a time, the end known
// only when reached. Parts repeat, so a file of millions of lines needs no memory; a read can be
// made to fail after a number of bytes.
class Fonte : public QIODevice {
public:
    struct Parte {
        QByteArray bytes;
        qint64 vezes = 1;
    };

    Fonte(QList<Parte> partes, qint64 porLeitura, qint64 falharApos = -1)
        : m_partes(std::move(partes)), m_porLeitura(porLeitura), m_falharApos(falharApos) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 servidos() const { return m_servidos; }

protected:
    qint64 readData(char* dados, qint64 maximo) override {
        if (m_falharApos >= 0 && m_servidos >= m_falharApos) {
            setErrorString(QStringLiteral("o disco foi removido"));
            return -1;
        }
        qint64 n = 0;
        const qint64 limite = qMin(maximo, m_porLeitura);
        while (n < limite && m_parte < m_partes.size()) {
            const Parte& parte = m_partes[m_parte];
            const qint64 copiar = qMin(limite - n, parte.bytes.size() - m_posicao);
            std::memcpy(dados + n, parte.bytes.constData() + m_posicao, size_t(copiar));
            n += copiar;
            m_posicao += copiar;
            if (m_posicao == parte.bytes.size()) {
                m_posicao = 0;
                if (++m_repeticao == parte.vezes) {
                    m_repeticao = 0;
                    ++m_parte;
                }
            }
        }
        m_servidos += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QList<Parte> m_partes;
    qint64 m_porLeitura;
    qint64 m_falharApos;
    qsizetype m_parte = 0;
    qint64 m_repeticao = 0;
    qint64 m_posicao = 0;
    qint64 m_servidos = 0;
};

QString problemas(const VerificacaoArquivo& v) { return DescreverProblemas(v); }

TEST(Verificacao, ValidFileAndItsSummary) {
    const VerificacaoArquivo v = verificar(juntar(registrosValidos()));
    EXPECT_TRUE(v.valido()) << DescreverProblemas(v).toStdString();
    EXPECT_EQ(v.resumo.cnpj, "12345678000195");
    EXPECT_TRUE(v.resumo.cnpjValido);
    EXPECT_EQ(v.resumo.nome,
              "Farm\xE1"
              "cia Quelvar");
    EXPECT_EQ(v.resumo.geracao, QDateTime(QDate(2024, 4, 5), QTime(9, 7)));
    EXPECT_EQ(v.resumo.cupons, 2);
    EXPECT_EQ(v.resumo.itens, 3);
    EXPECT_EQ(v.resumo.totalCentavos, 2433);
}

TEST(Verificacao, ValidFileThroughAPipe) {
    for (const qint64 porLeitura : {1, 3, 1 << 20}) {
        SCOPED_TRACE(porLeitura);
        Fonte fonte({{juntar(registrosValidos())}}, porLeitura);
        const VerificacaoArquivo v = VerificarArquivoExportacao(fonte, true);
        EXPECT_TRUE(v.valido()) << problemas(v).toStdString();
        EXPECT_EQ(v.resumo.itens, 3);
        EXPECT_EQ(v.resumo.totalCentavos, 2433);
    }
}

struct CasoQuebrado {
    const char* nome;
    QByteArray (*estragar)(QList<QByteArray> r);
    qint64 linha;
    const char* trecho;  // part of the first problem's text
};

void PrintTo(const CasoQuebrado& c, std::ostream* os) { *os << c.nome; }

const CasoQuebrado kQuebrados[] = {
    {"short record",
     [](QList<QByteArray> r) {
         r[3].chop(1);
         return juntar(r);
     },
     4, "registro I com 119 caracteres"},
    {"long record",
     [](QList<QByteArray> r) {
         r[0] += ' ';
         return juntar(r);
     },
     1, "registro H com 66 caracteres"},
    {"item before its coupon",
     [](QList<QByteArray> r) {
         r.swapItemsAt(1, 2);
         return juntar(r);
     },
     2, "registro I fora de ordem"},
    {"coupon without items",
     [](QList<QByteArray> r) {
         r.removeAt(5);
         r[5] = RegistroTrailer(2, 2, dinheiro("24.3383"), dinheiro("24.3383"));
         return juntar(r);
     },
     6, "o cupom da linha 5 não tem registros I"},
    {"record after the trailer",
     [](QList<QByteArray> r) {
         r.append(r[2]);
         return juntar(r);
     },
     8, "depois do registro T"},
    {"no header",
     [](QList<QByteArray> r) {
         r.removeFirst();
         return juntar(r);
     },
     1, "deve começar pelo registro H"},
    {"unknown type",
     [](QList<QByteArray> r) {
         r[2][0] = 'X';
         return juntar(r);
     },
     3, "tipo de registro desconhecido"},
    {"trailer counts one item too many",
     [](QList<QByteArray> r) {
         r[6] = RegistroTrailer(4, 2, dinheiro("24.3383"), dinheiro("24.3383"));
         return juntar(r);
     },
     7, "conta 4 itens; o arquivo tem 3"},
    {"trailer counts one coupon too few",
     [](QList<QByteArray> r) {
         r[6] = RegistroTrailer(3, 1, dinheiro("24.3383"), dinheiro("24.3383"));
         return juntar(r);
     },
     7, "conta 1 cupons; o arquivo tem 2"},
    {"trailer total off by the coupons' count",
     [](QList<QByteArray> r) {
         r[6] = RegistroTrailer(3, 2, dinheiro("24.35"), dinheiro("24.35"));
         return juntar(r);
     },
     7, "não é a soma dos cupons"},
    {"trailer totals differ",
     [](QList<QByteArray> r) {
         r[6] = RegistroTrailer(3, 2, dinheiro("24.3383"), dinheiro("24.34"));
         return juntar(r);
     },
     7, "os dois totais do registro T diferem"},
    {"no trailer",
     [](QList<QByteArray> r) {
         r.removeLast();
         return juntar(r);
     },
     0, "termina sem o registro T"},
    {"LF without CR",
     [](QList<QByteArray> r) {
         QByteArray a = juntar(r);
         a.replace(a.indexOf("\r\n", 70), 2, "\n");
         return a;
     },
     2, "LF sem CR"},
    {"last line without CR LF",
     [](QList<QByteArray> r) {
         QByteArray a = juntar(r);
         a.chop(2);
         return a;
     },
     7, "não termina com CR LF"},
    {"line break inside a description",
     [](QList<QByteArray> r) {
         r[2].replace(31, 2, "\r\n");
         return juntar(r);
     },
     3, "registro I com 31 caracteres"},
    {"tab inside a description",
     [](QList<QByteArray> r) {
         r[2][35] = '\t';
         return juntar(r);
     },
     3, "caractere de controle (código 9) na posição 36"},
    {"NUL inside a description",
     [](QList<QByteArray> r) {
         r[2][35] = '\0';
         return juntar(r);
     },
     3, "caractere de controle NUL (código 0) na posição 36"},
    {"letters in a quantity",
     [](QList<QByteArray> r) {
         r[3].replace(70, 5, "0001A");
         return juntar(r);
     },
     4, "\"quantidade\" (posição 71) não é numérico"},
    {"bad CNPJ check digits",
     [](QList<QByteArray> r) {
         r[0][26] = '4';
         return juntar(r);
     },
     1, "CNPJ 12345678000194 com dígitos verificadores inválidos"},
    {"CNPJ with letters",
     [](QList<QByteArray> r) {
         r[0].replace(13, 14, "12AB5678CD0195");
         return juntar(r);
     },
     1, "\"CNPJ\" (posição 14) não é numérico"},
    {"mixed prescription flags",
     [](QList<QByteArray> r) {
         r[4][5] = 'S';
         return juntar(r);
     },
     5, "difere do primeiro cupom"},
    {"empty file", [](QList<QByteArray>) { return QByteArray(); }, 0, "o arquivo está vazio"},
};

class ArquivoQuebrado : public ::testing::TestWithParam<CasoQuebrado> {};

// Whole, and through a pipe that hands over one to seven bytes at a time, so line ends fall
// across reads: the same verdict.
TEST_P(ArquivoQuebrado, FirstProblemAtItsLine) {
    const CasoQuebrado& c = GetParam();
    const QByteArray arquivo = c.estragar(registrosValidos());
    const VerificacaoArquivo v = verificar(arquivo);
    ASSERT_FALSE(v.valido());
    EXPECT_EQ(v.problemas.first().linha, c.linha) << DescreverProblemas(v).toStdString();
    EXPECT_TRUE(v.problemas.first().texto.contains(QString::fromUtf8(c.trecho))) << DescreverProblemas(v).toStdString();
    for (qint64 porLeitura = 1; porLeitura <= 7; ++porLeitura) {
        SCOPED_TRACE(porLeitura);
        Fonte fonte({{arquivo}}, porLeitura);
        EXPECT_EQ(problemas(VerificarArquivoExportacao(fonte, true)), problemas(v));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ArquivoQuebrado, ::testing::ValuesIn(kQuebrados), [](const auto& info) {
    std::string nome = info.param.nome;
    for (char& ch : nome) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return nome;
});

// A letter in the last byte of each field of digits is found there, by the field's name and
// first position; the same letter in a text field that pads with zeros is no problem at all.
TEST(Verificacao, EveryFieldOfDigitsIsChecked) {
    const struct {
        int registro;  // in registrosValidos()
        int ultima;    // the field's last position
        const char* campo;
        int posicao;  // 0: a text field, accepted as it is
    } casos[] = {
        {0, 13, "data e hora da geração", 2},
        {0, 27, "CNPJ", 14},
        {1, 29, "documento fiscal", 23},
        {1, 37, "data da venda", 30},
        {1, 50, "total do cupom", 38},
        {2, 12, "código do produto", 3},
        {2, 75, "quantidade", 71},
        {2, 88, "valor unitário", 76},
        {6, 7, "quantidade de itens", 2},
        {6, 20, "total", 8},
        {6, 26, "quantidade de cupons", 21},
        {6, 39, "total", 27},
        {1, 5, "código da filial", 0},
        {1, 22, "chapa", 0},
        {2, 30, "código de barras", 0},
        {2, 100, "CRM", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo);
        QList<QByteArray> r = registrosValidos();
        r[c.registro][c.ultima - 1] = 'X';
        const VerificacaoArquivo v = verificar(juntar(r));
        const QString descricao = DescreverProblemas(v);
        if (c.posicao == 0) {
            EXPECT_TRUE(v.valido()) << descricao.toStdString();
            continue;
        }
        const QString esperado = QStringLiteral("linha %1: campo \"%2\" (posição %3) não é numérico")
                                     .arg(c.registro + 1)
                                     .arg(QString::fromUtf8(c.campo))
                                     .arg(c.posicao);
        EXPECT_TRUE(descricao.contains(esperado)) << descricao.toStdString();
    }
}

// What the verifier quotes from a file reaches a terminal: an escape sequence (ESC, or the C1
// controls CSI, DCS and OSC that Windows-1252 leaves undefined or maps) is written out as
// "\xNN", wherever in the record it was put, and nothing of it is left to act.
TEST(Verificacao, ControlsQuotedFromTheFileAreEscaped) {
    const struct {
        const char* nome;
        int registro;  // in registrosValidos()
        int posicao;   // 1-based, where the bytes go
        QByteArray bytes;
        const char* citado;  // how the problem quotes them
    } casos[] = {
        {"record type", 1, 1, "\x1B", R"(tipo de registro desconhecido "\x1B")"},
        {"numeric field", 1, 23, "\x1B[2J\x07", R"((posição 23) não é numérico: "\x1B[2J\x07)"},
        {"prescription flag", 1, 6, "\x9D", R"(indicador de receita "\x9D")"},
        {"CNPJ", 0, 14, "\x90", R"((posição 14) não é numérico: "\x90)"},
        {"item field", 2, 71, "\x1B]0;", R"((posição 71) não é numérico: "\x1B]0;)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QList<QByteArray> r = registrosValidos();
        r[c.registro].replace(c.posicao - 1, c.bytes.size(), c.bytes);
        const QString descricao = DescreverProblemas(verificar(juntar(r)));
        EXPECT_TRUE(descricao.contains(QString::fromUtf8(c.citado))) << descricao.toStdString();
        const bool semControles = std::none_of(descricao.cbegin(), descricao.cend(), [](QChar ch) {
            return ch != u'\r' && ch != u'\n' && ch.category() == QChar::Other_Control;
        });
        EXPECT_TRUE(semControles) << descricao.toStdString();
    }
}

// The summary's texts come out of the file the same way.
TEST(Verificacao, FileTextWithItsControlsEscaped) {
    const struct {
        QByteArray bytes;
        QString texto;
    } casos[] = {
        {"Farm\xE1"
         "cia",
         QStringLiteral("Farmácia")},
        {"\x80\x9B\x9F", QStringLiteral("€›Ÿ")},  // printable in Windows-1252
        {"a\x1B[31mb", QStringLiteral("a\\x1B[31mb")},
        {QByteArray("\0\t\r\n\x7F", 5), QStringLiteral("\\x00\\x09\\x0D\\x0A\\x7F")},
        {"\x81\x8D\x8F\x90\x9D", QStringLiteral("\\x81\\x8D\\x8F\\x90\\x9D")},  // undefined there: C1 controls
        {"C:\\pasta\\x1B", QStringLiteral("C:\\pasta\\x1B")},                   // a backslash stays as it is
    };
    for (const auto& c : casos) EXPECT_EQ(TextoDoArquivo(c.bytes), c.texto) << c.bytes.toHex().toStdString();
}

// A run checks the CNPJ before it starts, not in the file; the command does.
TEST(Verificacao, CnpjCheckedOnlyWhenAsked) {
    QList<QByteArray> r = registrosValidos();
    r[0][26] = '4';
    EXPECT_TRUE(verificar(juntar(r), false).valido());
    const VerificacaoArquivo v = verificar(juntar(r), true);
    EXPECT_FALSE(v.resumo.cnpjValido);
}

TEST(Verificacao, ManyProblemsListedUpToALimitAndCounted) {
    QList<QByteArray> r = registrosValidos();
    const QByteArray item = r[2];
    for (int i = 0; i < 150; ++i) r.insert(3, item.left(100));
    const VerificacaoArquivo v = verificar(juntar(r));
    EXPECT_EQ(v.problemas.size(), 100);
    EXPECT_EQ(v.problemasOmitidos, 51);  // 150 short items, then the trailer's count
    EXPECT_TRUE(DescreverProblemas(v).endsWith(QStringLiteral("\r\ne mais 51 problemas")));
    const QString curto = DescreverProblemas(v, 2);
    EXPECT_EQ(curto.count(QStringLiteral("\r\n")), 2);
    EXPECT_TRUE(curto.startsWith(QStringLiteral("linha 4: registro I com 100 caracteres"))) << curto.toStdString();
    EXPECT_TRUE(curto.endsWith(QStringLiteral("\r\ne mais 149 problemas"))) << curto.toStdString();
}

// --- lines without end ---

const QString kLonga =
    QStringLiteral("linha com mais de 120 caracteres, o tamanho do maior registro; o restante do arquivo não foi lido");

struct CasoLonga {
    const char* nome;
    QList<Fonte::Parte> partes;
    qint64 linha;
    QStringList problemas;  // all of them, at that line
    qint64 inicioDaLinha;   // where the line too long begins
};

// A line longer than any record ends the reading at that line, one block of the verifier past its
// beginning at most, whatever follows.
TEST(LinhaLonga, FoundAtItsLineWithoutReadingFurther) {
    const QList<QByteArray> r = registrosValidos();
    const qint64 linhaH = r[0].size() + 2;
    const CasoLonga casos[] = {
        {"an item one character too long",
         {{juntar(r.first(2))}, {r[2] + "x\r\n"}, {juntar(r.sliced(3))}},
         3,
         {kLonga},
         linhaH + 52},
        {"a gigabyte without a line break after the header",
         {{r[0] + "\r\n"}, {QByteArray(1 << 20, 'x'), 1024}},
         2,
         {kLonga},
         linhaH},
        {"zeros",
         {{QByteArray(1 << 20, '\0'), 1024}},
         1,
         {QStringLiteral("caractere de controle NUL (código 0) na posição 1"), kLonga},
         0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Fonte fonte(c.partes, 1 << 20);
        const VerificacaoArquivo v = VerificarArquivoExportacao(fonte, true);
        QStringList textos;
        for (const ProblemaArquivo& p : v.problemas) {
            EXPECT_EQ(p.linha, c.linha) << p.texto.toStdString();
            textos << p.texto;
        }
        EXPECT_EQ(textos, c.problemas);
        EXPECT_LE(fonte.servidos(), c.inicioDaLinha + kBlocoVerificacao);
    }
}

// A device without end: never "empty", answered at its first line.
TEST(LinhaLonga, DevZero) {
    QFile zeros(QStringLiteral("/dev/zero"));
    if (!zeros.exists()) GTEST_SKIP() << "no /dev/zero on this system";
    ASSERT_TRUE(zeros.open(QIODevice::ReadOnly));
    const VerificacaoArquivo v = VerificarArquivoExportacao(zeros, true);
    EXPECT_EQ(
        problemas(v),
        QString(QStringLiteral("linha 1: caractere de controle NUL (código 0) na posição 1\r\nlinha 1: ") + kLonga));
}

TEST(Verificacao, ReadThatFailsIsAnError) {
    Fonte fonte({{juntar(registrosValidos())}}, 10, 100);
    try {
        VerificarArquivoExportacao(fonte, true);
        ADD_FAILURE() << "no error";
    } catch (const Erro& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Não foi possível ler o arquivo. o disco foi removido"));
    }
}

// --- the trailer's counts and total ---

// A million coupons of one item each: both counts need seven digits, and the trailer holds them
// cut to six, as a writer that cuts numbers would. Each count is compared whole.
TEST(Trailer, CountsWiderThanTheirFields) {
    const QList<QByteArray> r = registrosValidos();
    const QByteArray cupom =
        RegistroCupom("0007", false, "1", 1, QDateTime(QDate(2024, 3, 10), QTime(12, 0)), dinheiro("1"));
    const QByteArray trailer =
        "T"
        "100000"
        "0000100000000"
        "100000"
        "0000100000000";
    Fonte fonte({{r[0] + "\r\n"}, {cupom + "\r\n" + r[2] + "\r\n", 1000000}, {trailer + "\r\n"}}, 1 << 16);
    const VerificacaoArquivo v = VerificarArquivoExportacao(fonte, true);
    EXPECT_EQ(
        problemas(v),
        QStringLiteral(
            "linha 2000002: o arquivo tem 1000000 itens, que não cabem no campo \"quantidade de itens\" do registro T "
            "(6 dígitos)\r\n"
            "linha 2000002: o arquivo tem 1000000 cupons, que não cabem no campo \"quantidade de cupons\" do registro "
            "T "
            "(6 dígitos)"));
    EXPECT_EQ(v.resumo.itens, 1000000);
    EXPECT_EQ(v.resumo.cupons, 1000000);
}

struct CasoTotal {
    const char* nome;
    QList<std::pair<const char*, int>> cupons;  // total, how many coupons of it
    const char* centavos;                       // the trailer's total
    const char* problema;                       // none when the file is valid
};

// Each coupon's cents are its total cut toward zero, so the trailer's total, the exact sum cut
// once, may be above the coupons' cents (below, for negative coupons) by less than a cent for
// each coupon, never by a cent or more, and never on the other side.
TEST(Trailer, TotalWithinWhatTheCouponsAllow) {
    const char* const diferente = "não é a soma dos cupons";
    const CasoTotal casos[] = {
        {"three coupons losing 0.99 cent each", {{"9.9999", 3}}, "2999", nullptr},
        {"two fractions of a cent make one", {{"0.0099", 2}}, "1", nullptr},
        {"two fractions of a cent cannot make two", {{"0.0099", 2}}, "2", diferente},
        {"fractions on both sides of zero", {{"-0.0099", 1}, {"0.0099", 1}}, "0", nullptr},
        {"a negative coupon", {{"-1.239", 1}}, "-123", nullptr},
        {"negative coupons, fractions lost below", {{"-5.0099", 2}}, "-1001", nullptr},
        {"negative coupons, total above their cents", {{"-5.0099", 2}}, "-999", diferente},
        {"one cent under the coupons", {{"10.00", 1}, {"5.00", 1}}, "1499", diferente},
        // 10,001 coupons: the older check let up to one cent per coupon pass either way.
        {"R$ 100 more on one coupon of 10,001", {{"9.99", 10000}, {"109.99", 1}}, "9990999", diferente},
        {"R$ 100 less on one coupon of 10,001", {{"9.99", 10000}, {"-90.01", 1}}, "9990999", diferente},
        {"coupons whose sum the field cannot hold",
         {{"99999999999.99", 2}},
         "1999999999999",
         "a soma dos cupons (19999999999998 centavos) não cabe no campo \"total\" do registro T (13 dígitos)"},
    };
    const QList<QByteArray> r = registrosValidos();
    const QDateTime venda(QDate(2024, 3, 10), QTime(12, 0));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray arquivo = r[0] + "\r\n";
        qint64 cupons = 0;
        for (const auto& [total, vezes] : c.cupons) {
            const QByteArray cupom =
                RegistroCupom("0007", false, "1", 1, venda, dinheiro(total)) + "\r\n" + r[2] + "\r\n";
            arquivo += cupom.repeated(vezes);
            cupons += vezes;
        }
        const QByteArray contagem = PreencherEsquerda(QByteArray::number(cupons), 6, '0');
        const QByteArray total = PreencherEsquerda(c.centavos, 13, '0');
        arquivo += "T" + contagem + total + contagem + total + "\r\n";
        const VerificacaoArquivo v = verificar(arquivo);
        if (!c.problema) {
            EXPECT_TRUE(v.valido()) << problemas(v).toStdString();
        } else {
            EXPECT_EQ(v.problemas.size(), 1) << problemas(v).toStdString();
            EXPECT_TRUE(problemas(v).contains(QString::fromUtf8(c.problema))) << problemas(v).toStdString();
        }
    }
}

}  // namespace
