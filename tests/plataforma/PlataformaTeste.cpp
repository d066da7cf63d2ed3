/*
 * Google Test cases for the platform helpers: Windows-1252 conversion, fixed four-decimal Money,
 * ASCII trimming and digit filtering, the choice of configuration folder, file permissions and
 * flushing to disk, error text, Qt translations and the progress gauge. Most tests fill a table of
 * inputs with expected results and loop over it, streaming the input into the failure message so a
 * failing row is named. Process-wide state that a test changes is cleared or scoped before it
 * ends: the configuration folder, an environment variable and the umask. Unix-only checks skip
 * themselves elsewhere.
 */
#include "MascaraDeCriacao.h"
#include "PastaProtegida.h"
#include "plataforma/Arquivos.h"
#include "plataforma/ContagemProgresso.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Erro.h"
#include "plataforma/Money.h"
#include "plataforma/Pastas.h"
#include "plataforma/Texto.h"
#include "plataforma/Traducoes.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// Largest scaled amount; with four decimals it reads 922337203685477.5807.
constexpr qint64 kMaximo = std::numeric_limits<qint64>::max();

// ---------------------------------------------------------------- Windows-1252

TEST(Cp1252, TodoByteSobreviveAIdaEVoltaPorQString) {
    // All 256 byte values decode to exactly one character each and encode back to the same bytes,
    // including those the code page leaves undefined.
    QByteArray todos;
    for (int b = 0; b < 256; ++b) todos.append(char(b));
    const QString texto = cp1252::decodificar(todos);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(cp1252::codificar(texto), todos);
}

// Bytes 0x80 to 0x9F are where Windows-1252 departs from Latin-1; the other rows show bytes that
// match Latin-1.
TEST(Cp1252, DecodificaAsDiferencasDoLatin1) {
    struct Caso {
        unsigned char byte;
        char16_t esperado;
    };
    const Caso casos[] = {
        {0x41, u'A'},
        {0x80, u'€'},
        {0x8A, u'Š'},
        {0x96, u'–'},
        {0x97, u'—'},
        {0x99, u'™'},
        {0x9F, u'Ÿ'},
        {0xA0, 0x00A0},
        {0xE7, u'ç'},
        {0xFF, u'ÿ'},
        // Undefined in the code page: the C1 control of the same value.
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const Caso& c : casos) {
        const QString texto = cp1252::decodificar(QByteArray(1, char(c.byte)));
        ASSERT_EQ(texto.size(), 1) << int(c.byte);
        EXPECT_EQ(texto[0].unicode(), c.esperado) << "byte " << int(c.byte);
    }
}

// Encoding writes one byte per character and '?' for anything the code page lacks. A surrogate
// pair is one character and so one '?', and a lone surrogate is also one '?'. U+0080 becomes '?'
// because byte 0x80 decodes to the euro sign, while U+0081 returns to 0x81 because that undefined
// byte decodes to it.
TEST(Cp1252, CodificaUmBytePorCaractereEInterrogacaoParaOQueFalta) {
    struct Caso {
        QString texto;
        QByteArray esperado;
    };
    // The literal is split after \xE1 because the following 'c' is a hex digit and would otherwise
    // extend the escape.
    const Caso casos[] = {
        {QStringLiteral("Farmácia São João"),
         "Farm\xE1"
         "cia S\xE3o Jo\xE3o"},
        {QStringLiteral("€ 10 – “ok” …"), "\x80 10 \x96 \x93ok\x94 \x85"},
        {QStringLiteral("a中b"), "a?b"},
        // A character beyond the BMP is a surrogate pair in QString but one character to the file.
        {QStringLiteral("x😀y"), "x?y"},
        {QStringLiteral("😀😀"), "??"},
        {QString(QChar(0xD800)) + QStringLiteral("z"), "?z"},  // lone high surrogate
        {QString(QChar(0xDC00)) + QStringLiteral("z"), "?z"},  // lone low surrogate
        {QString(QChar(0x0080)), "?"},                         // a C1 control whose byte means '€'
        {QString(QChar(0x009F)), "?"},
        {QString(QChar(0x0081)), "\x81"},  // an undefined byte's stand-in goes back
        {QStringLiteral("Ā"), "?"},
        {QString(), QByteArray()},
    };
    for (const Caso& c : casos) EXPECT_EQ(cp1252::codificar(c.texto), c.esperado) << c.texto.toStdString();
}

// Every BMP character except a surrogate encodes to exactly one byte. Each one not replaced by '?'
// must decode back to itself, so no two characters share a byte. The literal '?' is skipped along
// with the unencodable ones.
TEST(Cp1252, TodoCaractereCodificavelVoltaIgual) {
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        if (c.isSurrogate()) continue;
        const QByteArray byte = cp1252::codificar(QString(c));
        ASSERT_EQ(byte.size(), 1);
        if (byte != "?") {
            EXPECT_EQ(cp1252::decodificar(byte), QString(c)) << "U+" << std::hex << unsigned(u);
        }
    }
}

// ---------------------------------------------------------------- Money

TEST(Money, LeTextoDecimalExatamente) {
    struct Caso {
        const char* texto;
        qint64 escalado;
    };
    // Text is scaled by 10000 exactly; for example, "-12.3456" gives -123456. Past four decimals
    // the fifth decides: "-12.34565" is -123456.5 and rounds away from zero to -123457.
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

// Blanks, commas, a bare dot at either end, exponents, hex, doubled signs and non-ASCII digits all
// throw Erro, as do values beyond the 64-bit range once scaled.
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
        // Read as UTF-8 so the non-ASCII digit row reaches the parser as those characters.
        const QString t = QString::fromUtf8(texto);
        EXPECT_THROW(Money::deTexto(t), Erro) << texto;
    }
}

// The thrown Erro's text must contain the rejected input, here a value with a comma as decimal
// separator.
TEST(Money, ErroDeTextoInvalidoMostraOTexto) {
    try {
        Money::deTexto(QStringLiteral("12,50"));
        FAIL() << "no error";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("12,50"))) << e.texto().toStdString();
    }
}

// centavos is the scaled amount divided by 100, truncated toward zero: "12.345" is 123450, which
// gives 1234, and "-0.009" is -90, which gives 0.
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

// Invalid and typed-null variants read as zero, text and bytes are parsed as decimals, and
// integers are multiplied by 10000. A floating-point value is taken as its shortest decimal text,
// so -2.675 gives -26750 and 1e-7 rounds to 0.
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
        {"decimal text", QVariant(QStringLiteral("-1234.56785")), -12345679},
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

// An integer of 1000000000000000 times 10000 needs 10^19, past the 64-bit limit of about 9.22 *
// 10^18, so it throws like NaN, infinity, huge doubles, dates and unparsable text.
TEST(Money, DeVariantRecusaOQueNaoCabeOuNaoEhValor) {
    struct Caso {
        const char* nome;
        QVariant valor;
    };
    const Caso casos[] = {
        {"garbage text", QVariant(QStringLiteral("abc"))},
        {"empty text", QVariant(QStringLiteral(""))},
        {"longlong too large once scaled", QVariant(qlonglong(1000000000000000LL))},
        {"ulonglong above int64", QVariant(qulonglong(std::numeric_limits<qulonglong>::max()))},
        {"nan", QVariant(std::nan(""))},
        {"infinity", QVariant(std::numeric_limits<double>::infinity())},
        {"huge double", QVariant(1e300)},
        {"date", QVariant(QDate(2024, 1, 31))},
    };
    for (const Caso& c : casos) EXPECT_THROW(Money::deVariant(c.valor), Erro) << c.nome;
}

// formatar rounds half away from zero to the requested places: 99950 at two places is 9.995, which
// becomes 10,00. -40 is -0.004, which rounds to 0,00 without a sign, while -50 becomes -0,01.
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

// Ten additions of 0.1 give exactly 10000 scaled units, equal to 1; the last check is 15000 plus
// -22500.
TEST(Money, SomaEComparacaoSaoExatas) {
    Money soma;
    for (int i = 0; i < 10; ++i) soma += Money::deTexto(QStringLiteral("0.1"));
    EXPECT_EQ(soma, Money::deTexto(QStringLiteral("1")));
    EXPECT_LT(Money::deTexto(QStringLiteral("-0.0001")), Money());
    EXPECT_EQ(Money::deTexto(QStringLiteral("1.5")) + Money::deTexto(QStringLiteral("-2.25")),
              Money::deEscalado(-7500));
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
    // kMaximo plus kMinimo is -1 and fits; adding 1 past kMaximo or -1 past kMinimo must throw.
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
            // After the failed +=, the accumulator must still hold its first value.
            EXPECT_THROW(acumulado += Money::deEscalado(c.b), Erro);
            EXPECT_EQ(acumulado.escalado(), c.a);
            EXPECT_THROW(Money::deEscalado(c.a) + Money::deEscalado(c.b), Erro);
        }
    }
}

// Reais takes cents: it groups thousands with dots and puts a comma before the last two digits, so
// 100000 shows R$ 1.000,00.
TEST(Money, ReaisComoOBrasileiroEscreve) {
    struct Caso {
        qint64 centavos;
        QString esperado;
    };
    const Caso casos[] = {
        {0, QStringLiteral("R$ 0,00")},
        {5, QStringLiteral("R$ 0,05")},
        {-5, QStringLiteral("R$ -0,05")},
        {99999, QStringLiteral("R$ 999,99")},
        {100000, QStringLiteral("R$ 1.000,00")},
        {-123456789, QStringLiteral("R$ -1.234.567,89")},
        {std::numeric_limits<qint64>::min(), QStringLiteral("R$ -92.233.720.368.547.758,08")},
    };
    for (const Caso& c : casos) EXPECT_EQ(Reais(c.centavos), c.esperado) << c.centavos;
}

// ---------------------------------------------------------------- Text helpers

TEST(Texto, SomenteNumerosGuardaSoOsDigitosAscii) {
    // Only ASCII 0 to 9 survive; punctuation, letters, and digits from other scripts, superscripts
    // and full-width forms are dropped, and input with none gives an empty string.
    struct Caso {
        QString texto;
        QString esperado;
    };
    const Caso casos[] = {
        {QStringLiteral("12.345.678/0001-90"), QStringLiteral("12345678000190")},
        {QStringLiteral("../-"), QString()},
        {QStringLiteral("a1b2c3"), QStringLiteral("123")},
        {QStringLiteral("١٢٣ ²³ ５"), QString()},  // other scripts' digits are not "0" to "9"
        {QString(), QString()},
    };
    for (const Caso& c : casos) EXPECT_EQ(SomenteNumeros(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(Texto, ApararTiraControlesEBrancosDasPontas) {
    struct Caso {
        QString texto;
        QString esperado;
    };
    // Tabs, line breaks, spaces and low controls such as 1 and 31 are stripped from both ends
    // only. DEL and the no-break space are kept, and an all-blank string becomes empty, which
    // EmBranco reports as true.
    const Caso casos[] = {
        {QStringLiteral("  a b  "), QStringLiteral("a b")},
        {QStringLiteral("\t\r\n x \x01\x1F"), QStringLiteral("x")},
        {QStringLiteral("\x7F"
                        "x"),
         QStringLiteral("\x7F"
                        "x")},
        {QStringLiteral("\u00A0x\u00A0"), QStringLiteral("\u00A0x\u00A0")},  // no-break space is code 160
        {QStringLiteral(" \t "), QString()},
        {QString(), QString()},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Aparar(c.texto), c.esperado) << c.texto.toStdString();
        EXPECT_EQ(EmBranco(c.texto), c.esperado.isEmpty()) << c.texto.toStdString();
    }
}

TEST(Texto, ApararDeBytesTrataBytesAltosComoCaracteres) {
    struct Caso {
        QByteArray texto;
        QByteArray esperado;
    };
    // The byte version treats bytes above 127 as text and NUL as blank. Building a QByteArray with
    // a length keeps its embedded NULs.
    const Caso casos[] = {
        {" \tabc\r\n", "abc"},
        {"\xA0"
         "x"
         "\xE7 ",
         "\xA0"
         "x"
         "\xE7"},  // bytes above 127 are text, not blanks
        {"\x80\x81", "\x80\x81"},
        {QByteArray("\0 a \0", 5), "a"},
        {"   ", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(Aparar(c.texto), c.esperado) << c.texto.toHex().toStdString();
}

// ---------------------------------------------------------------- Folders

TEST(Pastas, SeparadorFinal) {
    // On Unix a trailing backslash is not a separator, so a slash is appended; on Windows either
    // slash ends the path. An empty path gets just the separator.
    const QString sep = QDir::separator();
    struct Caso {
        QString caminho;
        bool termina;
    };
    const Caso casos[] = {
        {QStringLiteral("/tmp/x/"), true},     {QStringLiteral("/tmp/x"), false},    {QString(), false},
        {QStringLiteral("pasta") + sep, true},
#ifdef Q_OS_WIN
        {QStringLiteral("C:\\Saida\\"), true}, {QStringLiteral("C:\\Saida/"), true},
#else
        {QStringLiteral("/tmp/x\\"), false},
#endif
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TerminaComSeparador(c.caminho), c.termina) << c.caminho.toStdString();
        EXPECT_EQ(ComSeparadorFinal(c.caminho), c.termina ? c.caminho : c.caminho + sep) << c.caminho.toStdString();
    }
}

// The default is the executable's folder in native form plus one separator. A set folder gains the
// separator only once.
TEST(Pastas, PastaConfiguracaoPadraoEDefinida) {
    const QString padrao = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
    EXPECT_EQ(PastaConfiguracao(), padrao);

    const QString outra = QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/quelvar"));
    DefinirPastaConfiguracao(outra);
    EXPECT_EQ(PastaConfiguracao(), outra + QDir::separator());
    DefinirPastaConfiguracao(outra + QDir::separator());
    EXPECT_EQ(PastaConfiguracao(), outra + QDir::separator());

    // Setting an empty string goes back to the default.
    DefinirPastaConfiguracao(QString());
    EXPECT_EQ(PastaConfiguracao(), padrao);
}

// The variable names the folder over the default, relative to the working folder when relative;
// a folder set by the program (the command line's --pasta) wins over the variable.
TEST(Pastas, VariavelDeAmbienteEscolheAPasta) {
    const QString sep = QDir::separator();
    const QString padrao = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + sep;
    const QString outra = QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/quelvar-variavel"));
    struct Caso {
        const char* variavel;
        QString esperada;
    };
    const Caso casos[] = {
        {"", padrao},
        {"/srv/quelvar",
         QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("/srv/quelvar"))) + sep},
        {"/srv/quelvar/",
         QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("/srv/quelvar"))) + sep},
        {"relativa/pasta",
         QDir::toNativeSeparators(QDir::current().absoluteFilePath(QStringLiteral("relativa/pasta"))) + sep},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.variavel);
        // An empty value keeps the default. A relative value is resolved against the current
        // folder, and a trailing separator is not doubled.
        qputenv(VariavelPasta, c.variavel);
        EXPECT_EQ(PastaConfiguracao(), c.esperada);
        DefinirPastaConfiguracao(outra);
        EXPECT_EQ(PastaConfiguracao(), outra + sep);
        DefinirPastaConfiguracao(QString());
    }
    // With the variable unset and no folder set, the default returns.
    qunsetenv(VariavelPasta);
    EXPECT_EQ(PastaConfiguracao(), padrao);
}

// The executable's folder unless it holds no sistema_zuv.ini and refuses new files, as /usr/bin
// does; then the user's configuration folder, made ready for the settings files. The check for
// new files leaves nothing behind in the executable's folder.
TEST(Pastas, PastaPadraoDoProgramaOuDoUsuario) {
    // Test mode makes AppConfigLocation a test-only folder, so deleting it does not touch real
    // settings.
    QStandardPaths::setTestModeEnabled(true);
    const QString usuario = ComSeparadorFinal(
        QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
    struct Caso {
        const char* nome;
        bool comSistemaZuv;
        bool protegida;
        bool doUsuario;
    };
    const Caso casos[] = {
        {"a folder of its own, no sistema_zuv.ini yet", false, false, false},
        {"beside the ERP", true, false, false},
        {"read-only but beside the ERP", true, true, false},
        {"installed: read-only, no sistema_zuv.ini", false, true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Starting each case with the user folder removed checks that PastaPadrao creates it when
        // it chooses it.
        ASSERT_TRUE(QDir(usuario).removeRecursively());
        const QTemporaryDir base;
        const QString programa = base.path();
        if (c.comSistemaZuv) {
            QFile ini(programa + QStringLiteral("/sistema_zuv.ini"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        }
        // Destroyed before base because it is declared after it, so the guard ends before the
        // temporary folder is removed.
        std::optional<PastaProtegida> protegida;
        if (c.protegida) {
            protegida.emplace(programa);
            // If writing still succeeds, the refusing case cannot be exercised, so the test skips.
            if (!protegida->recusa()) GTEST_SKIP() << "this user can write into any folder";
        }
        const QString escolhida = PastaPadrao(programa);
        EXPECT_EQ(escolhida, c.doUsuario ? usuario : QDir::toNativeSeparators(programa) + QDir::separator());
        EXPECT_TRUE(QFileInfo(escolhida).isDir());
#ifdef Q_OS_UNIX
        // It will hold the ERP's password: a folder made for it is no one else's.
        if (c.doUsuario) {
            // User bits reflect the running user and are masked out; owner read, write and execute
            // must be all that remains.
            EXPECT_EQ(QFileInfo(escolhida).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
#endif
        // The folder must hold only what the case created, so a file written to test the folder
        // must have been removed.
        EXPECT_EQ(QDir(programa).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.comSistemaZuv ? QStringList{QStringLiteral("sistema_zuv.ini")} : QStringList{});
    }
    QDir(usuario).removeRecursively();
}

// ---------------------------------------------------------------- Files

// What a file made the ordinary way gets under each umask: QFile's own new file is the measure.
TEST(Arquivos, PermissoesDeArquivoNovoSeguemAUmask) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the umask is a Unix matter";
#else
    const QTemporaryDir pasta;
    // Masks are octal, from the common 0022 to 0277, which also denies the owner write and
    // execute.
    for (const mode_t mascara : {0022, 0027, 0077, 0002, 0000, 0277}) {
        SCOPED_TRACE(testing::Message() << std::oct << mascara);
        // Named by the mask in octal, so every iteration creates a new file instead of reopening
        // one that keeps an earlier mode.
        const QString caminho = pasta.filePath(QString::number(mascara, 8));
        QFileDevice::Permissions esperadas;
        QFileDevice::Permissions calculadas;
        {
            const MascaraDeCriacao m(mascara);
            QFile arquivo(caminho);
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            calculadas = PermissoesDeArquivoNovo();
        }
        // Read after m is gone, while PermissoesDeArquivoNovo was read while the mask was in
        // force. User bits are excluded because they describe the running user.
        esperadas = QFileInfo(caminho).permissions();
        const QFileDevice::Permissions usuario = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        EXPECT_EQ(calculadas & ~usuario, esperadas & ~usuario);
    }
#endif
}

// GravarNoDisco returns a std::error_code that is false on success. The streamed message runs a
// second call only when the expectation fails.
TEST(Arquivos, GravarNoDiscoDizQuandoFalha) {
    const QTemporaryDir pasta;
    const QString existente = pasta.filePath(QStringLiteral("existente.TXT"));
    QFile arquivo(existente);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    ASSERT_EQ(arquivo.write("H\r\n"), 3);
    arquivo.close();
    EXPECT_FALSE(GravarNoDisco(existente)) << GravarNoDisco(existente).message();

    // A path that does not exist must give an error with a readable message.
    const std::error_code erro = GravarNoDisco(pasta.filePath(QStringLiteral("ausente.TXT")));
    EXPECT_TRUE(erro);
    EXPECT_FALSE(QString::fromLocal8Bit(erro.message()).isEmpty());
}

// The ERP's settings file holds its password: group or others reading it is what is warned of.
TEST(Arquivos, LegivelPorOutrosOlhaGrupoEOutros) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "permission bits are a Unix matter";
#else
    using P = QFileDevice;
    const QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("sistema_zuv.ini"));
    EXPECT_FALSE(LegivelPorOutros(caminho));  // missing
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    // Only read bits for group or others count. Write bits alone for them, or owner-only modes,
    // give false.
    const struct {
        QFileDevice::Permissions permissoes;
        bool legivel;
    } casos[] = {
        {P::ReadOwner | P::WriteOwner, false},
        {P::ReadOwner, false},
        {P::ReadOwner | P::WriteOwner | P::ReadGroup, true},
        {P::ReadOwner | P::WriteOwner | P::ReadOther, true},
        {P::ReadOwner | P::WriteOwner | P::WriteGroup | P::WriteOther, false},
        {P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther, true},
    };
    for (const auto& c : casos) {
        // setPermissions replaces the whole mode, so each row starts fresh instead of adding to
        // the last.
        ASSERT_TRUE(QFile::setPermissions(caminho, c.permissoes));
        EXPECT_EQ(LegivelPorOutros(caminho), c.legivel) << std::hex << int(c.permissoes);
    }
#endif
}

// ---------------------------------------------------------------- Errors

TEST(Erro, WhatEhOTextoEmUtf8) {
    const QString texto = QStringLiteral("Não foi possível gravar “Saída”");
    // Read through a std::exception reference, what() must return the same text as texto(),
    // encoded as UTF-8 bytes.
    const ErroBanco erro(texto);
    const std::exception& base = erro;
    EXPECT_EQ(erro.texto(), texto);
    EXPECT_STREQ(base.what(), texto.toUtf8().constData());
}

// Qt's own texts after TraduzirQt: the parser's messages, the file dialogs' captions and the
// calendar's month and day names are Brazilian Portuguese.
TEST(Traducoes, TextosDoQtEmPortugues) {
    // The translations must reach both QCoreApplication::translate and the default QLocale. Month
    // 11 is November and day 1 is Monday in QLocale's numbering.
    TraduzirQt();
    EXPECT_EQ(
        QCoreApplication::translate("QCommandLineParser", "Missing value after '%1'.").arg(QStringLiteral("--de")),
        QStringLiteral("Faltando valor após '--de'."));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Procurar em:"));
    EXPECT_EQ(QLocale().monthName(11), QStringLiteral("novembro"));
    EXPECT_EQ(QLocale().dayName(1, QLocale::ShortFormat), QStringLiteral("seg."));
}

// ---------------------------------------------------------------- Progress gauge

// The percentages a gauge shows over a whole step: from position 0 to the maximum, one at a time.
std::vector<int> percentuaisMostrados(int maximo) {
    // The position is set to 0, then advanced maximo times, so it visits 0 through maximo. Each
    // Mostrar result decides whether the current percentage is recorded.
    ContagemProgresso contagem;
    contagem.DefinirMaximo(maximo);
    contagem.DefinirPosicao(0);
    std::vector<int> mostrados;
    if (contagem.Mostrar()) mostrados.push_back(contagem.Percentual());
    for (int i = 0; i < maximo; ++i) {
        contagem.Avancar();
        if (contagem.Mostrar()) mostrados.push_back(contagem.Percentual());
    }
    return mostrados;
}

TEST(ContagemProgresso, MostraCadaPercentualUmaVezEmOrdem) {
    struct Caso {
        int maximo;
        std::vector<int> esperados;
    };
    std::vector<int> todos(101);
    std::iota(todos.begin(), todos.end(), 0);
    // The percentage is position times 100 over maximo, rounded down: for 7, position 3 gives
    // 300/7 = 42 and position 4 gives 57. With 250 or 100000 positions, each percentage 0 to 100
    // still appears exactly once.
    const Caso casos[] = {
        {1, {0, 100}},   {3, {0, 33, 66, 100}}, {7, {0, 14, 28, 42, 57, 71, 85, 100}},
        {250, todos},     // several positions per percent
        {100000, todos},  // a big month: 101 redraws, not 100,001
    };
    for (const Caso& c : casos) EXPECT_EQ(percentuaisMostrados(c.maximo), c.esperados) << "maximo " << c.maximo;
}

TEST(ContagemProgresso, NovoMaximoMostraAindaQueNoMesmoPercentual) {
    ContagemProgresso contagem;
    contagem.DefinirMaximo(10);
    contagem.DefinirPosicao(0);
    // The first Mostrar after setting returns true; a second with nothing changed returns false.
    EXPECT_TRUE(contagem.Mostrar());
    EXPECT_FALSE(contagem.Mostrar());
    // A new maximum forces a redraw even though the percentage stays 0.
    contagem.DefinirMaximo(20);
    EXPECT_TRUE(contagem.Mostrar());
    EXPECT_EQ(contagem.Percentual(), 0);
    // A position set again to where it stands changes nothing to show.
    contagem.DefinirPosicao(1);
    EXPECT_TRUE(contagem.Mostrar());
    // With maximo 20, position 1 is 5 percent and was just shown, so setting it again gives
    // nothing new.
    contagem.DefinirPosicao(1);
    EXPECT_FALSE(contagem.Mostrar());
}

// A step with nothing to do reads as complete, shown once; a count near the largest int does
// not overflow on the way to its percentage.
TEST(ContagemProgresso, ExtremosDaContagem) {
    constexpr int kMaior = std::numeric_limits<int>::max();
    struct Caso {
        int maximo;
        int posicao;
        int percentual;
    };
    // maximo 0 reads as 100 percent. For the int maximum, position 1073741823 times 100 is
    // 107374182300, past int, so the result must be computed wider: divided by 2147483647 it is
    // 49.99..., shown as 49.
    const Caso casos[] = {
        {0, 0, 100},
        {kMaior, kMaior / 2, 49},
        {kMaior, kMaior - 1, 99},
        {kMaior, kMaior, 100},
    };
    for (const Caso& c : casos) {
        ContagemProgresso contagem;
        contagem.DefinirMaximo(c.maximo);
        contagem.DefinirPosicao(c.posicao);
        EXPECT_EQ(contagem.Percentual(), c.percentual) << c.maximo << " " << c.posicao;
        // Each new gauge shows once, then stays quiet until something changes.
        EXPECT_TRUE(contagem.Mostrar());
        EXPECT_FALSE(contagem.Mostrar());
    }
}

}  // namespace
