/*
 * Google Test cases for Money, a signed amount kept as a 64-bit integer scaled by 10000, so four
 * decimal places are exact. Each test fills a table of inputs and expected results, then loops
 * over it and streams the input into the failure message so the failing row is named. The cases
 * cover reading decimal text and database variants, rounding half away from zero on the way in and
 * when formatting, cutting to cents, additions that throw Erro instead of wrapping, and the R$
 * text built from cents.
 */
#include "plataforma/Erro.h"
#include "plataforma/Money.h"

#include <gtest/gtest.h>
#include <QDate>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// Largest scaled amount. Read with four decimals it is 922337203685477.5807, the top of every
// accepted range below.
constexpr qint64 kMaximo = std::numeric_limits<qint64>::max();

// Text is scaled by 10000 with no floating point: "30.75" becomes 307500 and "0.0001" becomes 1. A
// sign and leading zeros are allowed.
TEST(Money, LeTextoDecimalExatamente) {
    struct Caso {
        const char* texto;
        qint64 escalado;
    };
    // Worked rounding: "12.34565" is 123456.5 ten-thousandths, so it becomes 123457. "12.34564999"
    // stays 123456 because only the fifth decimal decides. "9.99999999" carries all the way to
    // 100000.
    const Caso casos[] = {
        {"0", 0},
        {"150", 1500000},
        {"30.75", 307500},
        {"-12.3456", -123456},
        {"+1.5", 15000},
        {"00012.10", 121000},
        {"-0", 0},
        {"0.0001", 1},
        // Beyond four decimals: half away from zero, decided by the fifth decimal.
        {"12.34565", 123457},
        {"12.34564999", 123456},
        {"-12.34565", -123457},
        {"-12.34564", -123456},
        {"0.00005", 1},
        {"-0.00005", -1},
        {"0.00004999", 0},
        {"1.99995", 20000},
        {"9.99999999", 100000},
        {"922337203685477.5807", kMaximo},
        {"-922337203685477.5807", -kMaximo},
        {"922337203685477.58074", kMaximo},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Money::deTexto(QString::fromLatin1(c.texto)).escalado(), c.escalado) << c.texto;
}

// Accepted: an optional sign, then digits, then optionally a dot with at least one digit after it.
// Blanks, commas, exponents, hex, repeated signs and non-ASCII digits all throw Erro.
TEST(Money, RecusaTextoQueNaoEhNumeroDecimal) {
    const char* const casos[] = {
        "",
        "-",
        "+",
        "abc",
        "12a",
        "1,5",
        "1.",
        ".5",
        " 1",
        "1 ",
        "1e3",
        "1.2.3",
        "--1",
        "+-1",
        "0x10",
        "١٢",
        // Too large for the amount times 10000, also when only the rounding pushes it over.
        "922337203685477.5808",
        "922337203685477.58075",
        "99999999999999999999",
        "-922337203685477.5808",
    };
    for (const char* texto : casos) {
        const QString t = QString::fromUtf8(texto);
        EXPECT_THROW(Money::deTexto(t), Erro) << texto;
    }
}

TEST(Money, ErroDeTextoInvalidoMostraOTexto) {
    try {
        Money::deTexto(u"12,50"_qs);
        FAIL() << "no error";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.texto().contains(u"12,50"_qs)) << e.texto().toStdString();
    }
}

// centavos divides the scaled amount by 100 and drops the remainder toward zero: "-1.239" is
// -12390, which gives -123. "-0.009" is -90, which gives 0, not -1.
TEST(Money, CentavosTruncamEmDirecaoAoZero) {
    struct Caso {
        const char* texto;
        qint64 centavos;
    };
    const Caso casos[] = {
        {"12.345", 1234}, {"0.999", 99}, {"-1.239", -123},    {"-0.009", 0},
        {"30.75", 3075},  {"0.0099", 0}, {"-30.7599", -3075},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Money::deTexto(QString::fromLatin1(c.texto)).centavos(), c.centavos) << c.texto;
}

// Values as a query returns them. Invalid and typed-null variants read as zero, and text and bytes
// go through the decimal parser. Integers are multiplied by 10000. A floating-point value is read
// as its shortest decimal text, so 12.345 gives 123450, not 123449.
TEST(Money, DeVariantComoOBancoEntrega) {
    struct Caso {
        const char* nome;
        QVariant valor;
        qint64 escalado;
    };
    const Caso casos[] = {
        {"invalid", QVariant(), 0},
        {"typed null text", QVariant(QMetaType::fromType<QString>()), 0},
        {"typed null double", QVariant(QMetaType::fromType<double>()), 0},
        {"decimal text", QVariant(u"-1234.56785"_qs), -12345679},
        {"bytes", QVariant(QByteArray("7.5")), 75000},
        {"int", QVariant(int(-7)), -70000},
        {"uint", QVariant(uint(7)), 70000},
        {"longlong", QVariant(qlonglong(900000000000LL)), 9000000000000000LL},
        {"ulonglong", QVariant(qulonglong(12)), 120000},
        // A double stands for its shortest decimal text: 12.345 is 12.3449999... in binary and
        // must not lose its last 0.0001.
        {"double 12.345", QVariant(12.345), 123450},
        {"double 0.1", QVariant(0.1), 1000},
        {"double -2.675", QVariant(-2.675), -26750},
        {"double 0.00005", QVariant(0.00005), 1},
        {"double 1e-7", QVariant(1e-7), 0},
        {"double 1e10", QVariant(1e10), 100000000000000LL},
        {"float 0.5", QVariant(0.5f), 5000},
    };
    for (const Caso& c : casos) EXPECT_EQ(Money::deVariant(c.valor).escalado(), c.escalado) << c.nome;
}

// Refused with Erro: empty or unparsable text, and integers that leave the 64-bit range once
// multiplied by 10000 (1000000000000000 would need 10^19). Also refused: NaN, infinity, huge
// doubles and non-numeric types such as a date.
TEST(Money, DeVariantRecusaOQueNaoCabeOuNaoEhValor) {
    struct Caso {
        const char* nome;
        QVariant valor;
    };
    const Caso casos[] = {
        {"garbage text", QVariant(u"abc"_qs)},
        {"empty text", QVariant(u""_qs)},
        {"longlong too large once scaled", QVariant(qlonglong(1000000000000000LL))},
        {"ulonglong above int64", QVariant(qulonglong(std::numeric_limits<qulonglong>::max()))},
        {"nan", QVariant(std::nan(""))},
        {"infinity", QVariant(std::numeric_limits<double>::infinity())},
        {"huge double", QVariant(1e300)},
        {"date", QVariant(QDate(2024, 1, 31))},
    };
    for (const Caso& c : casos) EXPECT_THROW(Money::deVariant(c.valor), Erro) << c.nome;
}

// formatar rounds to the requested places, half away from zero, and pads with zeros beyond four.
// For example, 123450 at two places is 12.345 and shows 12.35. The 64-bit minimum at zero places
// rounds to -922337203685478.
TEST(Money, FormatarArredondaMetadeParaLongeDoZero) {
    struct Caso {
        qint64 escalado;
        int casas;
        QChar separador;
        const char* esperado;
    };
    const Caso casos[] = {
        {307500, 2, u',', "30,75"},
        {-307500, 2, u',', "-30,75"},
        {123450, 2, u'.', "12.35"},
        {-123450, 2, u'.', "-12.35"},
        {123449, 2, u'.', "12.34"},
        {-123449, 2, u'.', "-12.34"},
        {99950, 2, u',', "10,00"},
        {-40, 2, u',', "0,00"},  // rounds to zero: no minus sign
        {-50, 2, u',', "-0,01"},
        {5000, 0, u',', "1"},
        {-5000, 0, u',', "-1"},
        {4999, 0, u',', "0"},
        {123456, 4, u',', "12,3456"},
        {123456, 3, u',', "12,346"},
        {123456, 1, u',', "12,3"},
        {123456, 6, u',', "12,345600"},
        {7, 4, u',', "0,0007"},
        {-7, 4, u',', "-0,0007"},
        {0, 2, u',', "0,00"},
        {kMaximo, 2, u'.', "922337203685477.58"},
        {std::numeric_limits<qint64>::min(), 4, u'.', "-922337203685477.5808"},
        {std::numeric_limits<qint64>::min(), 0, u'.', "-922337203685478"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Money::deEscalado(c.escalado).formatar(c.casas, c.separador), QString::fromLatin1(c.esperado))
            << c.escalado << " with " << c.casas;
}

// Ten additions of 0.1 (1000 each) reach exactly 10000, which equals 1. A binary floating-point
// sum would not.
TEST(Money, SomaEComparacaoSaoExatas) {
    Money soma;
    for (int i = 0; i < 10; ++i) soma += Money::deTexto(u"0.1"_qs);
    EXPECT_EQ(soma, Money::deTexto(u"1"_qs));
    EXPECT_LT(Money::deTexto(u"-0.0001"_qs), Money());
    EXPECT_EQ(Money::deTexto(u"1.5"_qs) + Money::deTexto(u"-2.25"_qs), Money::deEscalado(-7500));
}

// A total past 64 bits must stop the run, not wrap into a small or negative amount that would
// still make a well-formed file; the sum that failed leaves the amount as it was.
TEST(Money, SomaQueTransbordaLevantaErro) {
    constexpr qint64 kMinimo = std::numeric_limits<qint64>::min();
    struct Caso {
        qint64 a;
        qint64 b;
        std::optional<qint64> soma;  // none: the sum does not fit
    };
    // Edge cases: kMaximo plus kMinimo is -1 and fits. kMaximo plus 1 and kMinimo minus 1 leave
    // the range and must throw.
    const Caso casos[] = {
        {kMaximo, 1, std::nullopt},  {kMaximo, kMaximo, std::nullopt},
        {kMinimo, -1, std::nullopt}, {kMinimo, kMinimo, std::nullopt},
        {kMaximo, 0, kMaximo},       {kMaximo, kMinimo, -1},
        {kMinimo + 1, -1, kMinimo},  {kMaximo - 1, 1, kMaximo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        Money acumulado = Money::deEscalado(c.a);
        if (c.soma) {
            EXPECT_EQ((acumulado += Money::deEscalado(c.b)).escalado(), *c.soma);
            EXPECT_EQ((Money::deEscalado(c.a) + Money::deEscalado(c.b)).escalado(), *c.soma);
        } else {
            // Both the compound and the plain addition must throw. After the failed +=, the
            // accumulator must still hold its first value.
            EXPECT_THROW(acumulado += Money::deEscalado(c.b), Erro);
            EXPECT_EQ(acumulado.escalado(), c.a);
            EXPECT_THROW(Money::deEscalado(c.a) + Money::deEscalado(c.b), Erro);
        }
    }
}

// Reais takes cents, not the scaled amount. It groups thousands with dots and puts a comma before
// two decimals: -123456789 shows R$ -1.234.567,89, and even the 64-bit minimum is written in full.
TEST(Money, ReaisComoOBrasileiroEscreve) {
    struct Caso {
        qint64 centavos;
        QString esperado;
    };
    const Caso casos[] = {
        {0, u"R$ 0,00"_qs},
        {5, u"R$ 0,05"_qs},
        {-5, u"R$ -0,05"_qs},
        {99999, u"R$ 999,99"_qs},
        {100000, u"R$ 1.000,00"_qs},
        {-123456789, u"R$ -1.234.567,89"_qs},
        {std::numeric_limits<qint64>::min(), u"R$ -92.233.720.368.547.758,08"_qs},
    };
    for (const Caso& c : casos) EXPECT_EQ(Reais(c.centavos), c.esperado) << c.centavos;
}

}  // namespace
