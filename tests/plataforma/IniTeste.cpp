/*
 * Exercises ArquivoIni through files in a fresh QTemporaryDir for each test. The fixture writes
 * exact bytes, reads them back and lists the folder, so each test sets the contents precisely and
 * compares the bytes left afterwards. Reading is checked for case-insensitive names, quoting, the
 * 2047-character cut and decimal or hex integers. Writing is checked for changing only the key's
 * line, adding keys and sections, Windows-1252 output and line ends. Refused writes must leave the
 * folder unchanged and name the full path, and files over 1 MiB are refused both ways.
 */
#include "plataforma/Erro.h"
#include "plataforma/Ini.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <limits>

namespace {

class Ini : public ::testing::Test {
protected:
    // Most tests use the default file name, so ArquivoIni, escrever and ler all meet at the same
    // path unless a name is given.
    QString caminho(const QString& nome = QStringLiteral("ExportacaoQuelvar.ini")) const {
        return m_dir.filePath(nome);
    }

    // WriteOnly truncates, so the file holds exactly these bytes. An ASSERT failing inside this
    // helper returns only from the helper, not from the calling test.
    void escrever(const QByteArray& bytes, const QString& nome = QStringLiteral("ExportacaoQuelvar.ini")) const {
        QFile f(caminho(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QByteArray ler(const QString& nome = QStringLiteral("ExportacaoQuelvar.ini")) const {
        QFile f(caminho(nome));
        // "<missing>" lets a comparison tell an absent file from an empty one. The writing test
        // uses the same marker for "no file before".
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    QStringList conteudoDaPasta() const {
        // Hidden entries are included so a temporary file left by a refused write would show up in
        // the listing.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The exact text a refused write must carry, with the path in native separators.
    static QString mensagemDeRecusa(const QString& caminho) {
        return QStringLiteral("Unable to write to ") + QDir::toNativeSeparators(caminho);
    }

    QTemporaryDir m_dir;
};

// ---------------------------------------------------------------- reading text

TEST_F(Ini, LeTextoComoOWindows) {
    // Holds a key before any section, padded names, each kind of quoting, a line without '=', a
    // duplicated key, and a second section that differs only in case.
    escrever(
        "; comment line\r\n"
        "Solta=before any section\r\n"
        "[CONFIG]\r\n"
        "Diretorio=C:\\Saida\\\r\n"
        "  cnpjmatriz  =  12345678000190  \r\n"
        "NomeMatriz=\"Farm\xE1"
        "cia Quelvar\"\r\n"
        "Simples='x'\r\n"
        "Misturadas=\"x'\r\n"
        "SoAspa=\"\r\n"
        "Vazia=\r\n"
        "SemIgual\r\n"
        "Repetida=first\r\n"
        "Repetida=second\r\n"
        "Igual=a=b\r\n"
        "\r\n"
        "  [ Outra ]  \r\n"
        "Diretorio=other section\r\n"
        "[config]\r\n"
        "Extra=in a second section of the same name\r\n");

    struct Caso {
        const char* secao;
        const char* chave;
        QString esperado;
    };
    // Names match in any case and padding is trimmed. Matching quotes are removed; a single or
    // unmatched quote stays. "Vazia=" gives an empty string, not the default, while the line
    // without '=' gives the default. The first duplicate wins and the value keeps text after its
    // first '='. Only the first same-named section is searched, so Extra falls back. Solta, before
    // any section, is never found. Byte E1 reads as á.
    const Caso casos[] = {
        {"CONFIG", "Diretorio", QStringLiteral("C:\\Saida\\")},
        {"config", "DIRETORIO", QStringLiteral("C:\\Saida\\")},
        {"CONFIG", "CNPJMatriz", QStringLiteral("12345678000190")},
        {"CONFIG", "NomeMatriz", QStringLiteral("Farmácia Quelvar")},
        {"CONFIG", "Simples", QStringLiteral("x")},
        {"CONFIG", "Misturadas", QStringLiteral("\"x'")},
        {"CONFIG", "SoAspa", QStringLiteral("\"")},
        {"CONFIG", "Vazia", QString()},
        {"CONFIG", "SemIgual", QStringLiteral("<default>")},
        {"CONFIG", "Repetida", QStringLiteral("first")},
        {"CONFIG", "Igual", QStringLiteral("a=b")},
        {"CONFIG", "Extra", QStringLiteral("<default>")},
        {"CONFIG", "Solta", QStringLiteral("<default>")},
        {"Outra", "Diretorio", QStringLiteral("other section")},
        {"Nenhuma", "Diretorio", QStringLiteral("<default>")},
    };
    const ArquivoIni ini(caminho());
    for (const Caso& c : casos) {
        EXPECT_EQ(ini.lerTexto(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave), QStringLiteral("<default>")),
                  c.esperado)
            << c.secao << "/" << c.chave;
    }
}

TEST_F(Ini, AceitaFinsDeLinhaLfECrLfEUltimaLinhaSemFim) {
    // Mixes LF and CR LF, with a last line that has no line end; all three keys must still be
    // found.
    escrever("[A]\nUm=1\r\nDois=2\nTres=3");
    const ArquivoIni ini(caminho());
    EXPECT_EQ(ini.lerTexto(QStringLiteral("A"), QStringLiteral("Um"), {}), QStringLiteral("1"));
    EXPECT_EQ(ini.lerTexto(QStringLiteral("A"), QStringLiteral("Dois"), {}), QStringLiteral("2"));
    EXPECT_EQ(ini.lerTexto(QStringLiteral("A"), QStringLiteral("Tres"), {}), QStringLiteral("3"));
}

TEST_F(Ini, ArquivoAusenteDaOsPadroes) {
    const ArquivoIni ini(caminho(QStringLiteral("nao_existe.ini")));
    EXPECT_EQ(ini.lerTexto(QStringLiteral("CONFIG"), QStringLiteral("Diretorio"), QStringLiteral("padrao")),
              QStringLiteral("padrao"));
    EXPECT_EQ(ini.lerInteiro(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), 45911), 45911);
    // Reading a missing file must not create it.
    EXPECT_FALSE(QFile::exists(caminho(QStringLiteral("nao_existe.ini"))));
}

// 3000 characters come back as the first 2047. Exactly 2047 is kept whole, and the quoted long
// value comes back as 2047 x's with no quote left.
TEST_F(Ini, ValoresSaoCortadosEm2047Caracteres) {
    const QByteArray longo(3000, 'x');
    const QByteArray exato(2047, 'y');
    escrever("[A]\r\nLongo=" + longo + "\r\nExato=" + exato + "\r\nAspas=\"" + longo + "\"\r\n");
    const ArquivoIni ini(caminho());
    EXPECT_EQ(ini.lerTexto(QStringLiteral("A"), QStringLiteral("Longo"), {}), QString(2047, u'x'));
    EXPECT_EQ(ini.lerTexto(QStringLiteral("A"), QStringLiteral("Exato"), {}), QString(2047, u'y'));
    EXPECT_EQ(ini.lerTexto(QStringLiteral("A"), QStringLiteral("Aspas"), {}), QString(2047, u'x'));
}

// ---------------------------------------------------------------- reading integers

TEST_F(Ini, LeInteirosDecimaisEHexadecimais) {
    struct Caso {
        const char* valor;
        int esperado;
    };
    constexpr int kPadrao = 45911;
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // "$" and "0x" mark hex in any case, spaces around the number are allowed, and a sign is
    // accepted only before a decimal. Hex past 0x7FFFFFFF, such as $80000000, gives the default
    // rather than a negative number. A non-ASCII digit is rejected too.
    const Caso casos[] = {
        {"31", 31},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"0", 0},
        {"  42  ", 42},
        {"$1F", 31},
        {"$1f", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$0", 0},
        {"0x7FFFFFFF", kMax},
        {"2147483647", kMax},
        {"-2147483648", kMin},
        // Anything that does not wholly convert, or does not fit, gives the default.
        {"abc", kPadrao},
        {"12abc", kPadrao},
        {"1.5", kPadrao},
        {"1 2", kPadrao},
        {"", kPadrao},
        {"-", kPadrao},
        {"$", kPadrao},
        {"0x", kPadrao},
        {"0x1G", kPadrao},
        {"$ 1F", kPadrao},
        {"-$1F", kPadrao},
        {"$-1", kPadrao},
        {"x1F", kPadrao},
        {"1F", kPadrao},
        {"0b101", kPadrao},
        {"2147483648", kPadrao},
        {"-2147483649", kPadrao},
        {"$80000000", kPadrao},
        {"$FFFFFFFF", kPadrao},
        {"99999999999999999999", kPadrao},
        {"$10000000000000000", kPadrao},
        {"٣", kPadrao},
    };
    // All cases go into one file as keys K0, K1 and so on, so one ArquivoIni reads them all.
    QByteArray conteudo = "[CONFIG]\r\n";
    for (int i = 0; i < int(std::size(casos)); ++i)
        conteudo += "K" + QByteArray::number(i) + "=" + QByteArray(casos[i].valor) + "\r\n";
    escrever(conteudo);

    const ArquivoIni ini(caminho());
    for (int i = 0; i < int(std::size(casos)); ++i)
        EXPECT_EQ(ini.lerInteiro(QStringLiteral("CONFIG"), QStringLiteral("K") + QString::number(i), kPadrao),
                  casos[i].esperado)
            << "value \"" << casos[i].valor << "\"";
    EXPECT_EQ(ini.lerInteiro(QStringLiteral("CONFIG"), QStringLiteral("Ausente"), kPadrao), kPadrao);
}

// ---------------------------------------------------------------- writing

TEST_F(Ini, GravacaoTrocaSoALinhaDaChave) {
    struct Caso {
        const char* nome;
        QByteArray antes;
        const char* secao;
        const char* chave;
        QString valor;
        QByteArray depois;
    };
    // A replaced key keeps the file's spelling but loses its padding: "  empresa = 12 " becomes
    // "empresa=45911". A new key goes after the section's last non-blank line, before its trailing
    // blank lines. A missing final line end is added before anything is appended, and a replaced
    // line keeps the end it had. Each CR and LF in a value becomes a space: "a\r\n[X]\nb" is
    // written as "a  [X] b".
    const Caso casos[] = {
        {"no file", "<missing>", "CONFIG", "Empresa", QStringLiteral("45911"), "[CONFIG]\r\nEmpresa=45911\r\n"},
        {"empty file", "", "CONFIG", "Empresa", QStringLiteral("1"), "[CONFIG]\r\nEmpresa=1\r\n"},
        {"replace, spelling of the file kept", "; top\r\n[Config]\r\n  empresa = 12 \r\nTipoData=0\r\n", "CONFIG",
         "Empresa", QStringLiteral("45911"), "; top\r\n[Config]\r\nempresa=45911\r\nTipoData=0\r\n"},
        {"only the first key of the first matching section", "[C]\r\nK=1\r\nK=2\r\n[c]\r\nK=3\r\n", "c", "k",
         QStringLiteral("9"), "[C]\r\nK=9\r\nK=2\r\n[c]\r\nK=3\r\n"},
        {"new key before the blank lines that end the section", "[CONFIG]\r\nA=1\r\n\r\n  \r\n[Outra]\r\nB=2\r\n",
         "CONFIG", "Novo", QStringLiteral("x"), "[CONFIG]\r\nA=1\r\nNovo=x\r\n\r\n  \r\n[Outra]\r\nB=2\r\n"},
        {"new key in a section with only blank lines", "[C]\r\n\r\n[D]\r\n", "C", "K", QStringLiteral("v"),
         "[C]\r\nK=v\r\n\r\n[D]\r\n"},
        {"new key after a last line without line end", "[CONFIG]\r\nA=1", "CONFIG", "B", QStringLiteral("2"),
         "[CONFIG]\r\nA=1\r\nB=2\r\n"},
        {"new key after a header without line end", "[CONFIG]", "CONFIG", "B", QStringLiteral("2"),
         "[CONFIG]\r\nB=2\r\n"},
        {"new section at the end", "[X]\r\nA=1\r\n\r\n", "CONFIG", "B", QStringLiteral("2"),
         "[X]\r\nA=1\r\n\r\n[CONFIG]\r\nB=2\r\n"},
        {"new section after a last line without line end", "[X]\r\nA=1", "CONFIG", "B", QStringLiteral("2"),
         "[X]\r\nA=1\r\n[CONFIG]\r\nB=2\r\n"},
        {"lines ending in LF keep their ends", "[C]\nK=1\nJ=2\n", "C", "K", QStringLiteral("9"), "[C]\nK=9\nJ=2\n"},
        {"last line without line end stays so when replaced", "[C]\r\nK=1", "C", "K", QStringLiteral("9"),
         "[C]\r\nK=9"},
        {"Windows-1252 text, '?' where the code page has nothing", "", "CONFIG", "NomeMatriz",
         QStringLiteral("Farmácia “Boa” € 中"),
         "[CONFIG]\r\nNomeMatriz=Farm\xE1"
         "cia \x93"
         "Boa\x94 \x80 ?\r\n"},
        {"a line break cannot add lines of its own", "[C]\r\nK=1\r\n", "C", "K", QStringLiteral("a\r\n[X]\nb"),
         "[C]\r\nK=a  [X] b\r\n"},
        {"empty value", "[C]\r\nK=1\r\n", "C", "K", QString(), "[C]\r\nK=\r\n"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts from its own file, so no case sees what an earlier one wrote.
        QFile::remove(caminho());
        if (c.antes != "<missing>") escrever(c.antes);
        ArquivoIni ini(caminho());
        ini.gravarTexto(QString::fromLatin1(c.secao), QString::fromLatin1(c.chave), c.valor);
        EXPECT_EQ(ler(), c.depois);
    }
}

// Covers a byte-order mark, bytes undefined in Windows-1252, a key outside any section and a
// trailing 0x1A byte, none of which may change.
TEST_F(Ini, GravarMantemCadaByteDasOutrasLinhas) {
    // Odd spacing, comments, mixed line ends, bytes undefined in the code page and a key outside
    // any section: none of it may change when another key is written.
    const QByteArray inicio =
        "\xEF\xBB\xBF; arquivo \x81\x8D\x8F\x90\x9D \xE7\xE3o\r\n"
        "solta = 1\n"
        "\r\n"
        "[CONFIG]   \r\n"
        "Diretorio = C:\\Sa\xED"
        "da\\  \r\n"
        "\tCNPJMatriz=12345678000190\n"
        "NomeMatriz=\"Farm\xE1"
        "cia\"\r\n"
        "texto sem igual\r\n";
    const QByteArray fim =
        "\r\n"
        "[Outra]\r\n"
        "Empresa=1\r\n"
        "\x1A";
    escrever(inicio + "Empresa=1\r\n" + fim);

    ArquivoIni ini(caminho());
    ini.gravarInteiro(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), 45911);
    EXPECT_EQ(ler(), inicio + "Empresa=45911\r\n" + fim);
    ini.gravarInteiro(QStringLiteral("CONFIG"), QStringLiteral("TipoData"), 1);
    // The new key lands after Empresa and before the blank line that ends CONFIG.
    EXPECT_EQ(ler(), inicio + "Empresa=45911\r\nTipoData=1\r\n" + fim);
}

// The same object reads back what it just wrote, with names in another case. The bytes on disk are
// checked too, including the smallest int.
TEST_F(Ini, LeituraVeOQueAUltimaGravacaoDeixou) {
    ArquivoIni ini(caminho());
    const QString nome = QStringLiteral("Drogaria São José – Matriz");
    ini.gravarTexto(QStringLiteral("CONFIG"), QStringLiteral("NomeMatriz"), nome);
    ini.gravarInteiro(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), -45911);
    ini.gravarInteiro(QStringLiteral("CONFIG"), QStringLiteral("Minimo"), std::numeric_limits<int>::min());
    EXPECT_EQ(ini.lerTexto(QStringLiteral("config"), QStringLiteral("nomematriz"), {}), nome);
    EXPECT_EQ(ini.lerInteiro(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), 0), -45911);
    EXPECT_EQ(ini.lerInteiro(QStringLiteral("CONFIG"), QStringLiteral("Minimo"), 0), std::numeric_limits<int>::min());
    EXPECT_EQ(ler(),
              "[CONFIG]\r\nNomeMatriz=Drogaria S\xE3o Jos\xE9 \x96 Matriz\r\nEmpresa=-45911\r\n"
              "Minimo=-2147483648\r\n");

    // A second write to the same key must be what the next read returns.
    ini.gravarTexto(QStringLiteral("CONFIG"), QStringLiteral("NomeMatriz"), QStringLiteral("Outra"));
    EXPECT_EQ(ini.lerTexto(QStringLiteral("CONFIG"), QStringLiteral("NomeMatriz"), {}), QStringLiteral("Outra"));
}

// ---------------------------------------------------------------- refused writes

// Refusals that hold for every user, root included: the operating system cannot make these
// paths into a file.
TEST_F(Ini, GravacaoRecusadaDeixaTudoComoEstava) {
    // A folder sits where the file would be, so the path cannot become a file.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("pasta_no_lugar.ini")));
    escrever("conteudo\r\n", QStringLiteral("arquivo.txt"));
    escrever("[CONFIG]\r\nEmpresa=1\r\n", QStringLiteral("somente_leitura.ini"));
    // Read-only for everyone; the other three cases below fail even for root.
    ASSERT_TRUE(QFile::setPermissions(caminho(QStringLiteral("somente_leitura.ini")),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    // Missing parent folder, a folder in the file's place, a parent that is a file, and a
    // read-only file.
    const QString casos[] = {
        caminho(QStringLiteral("pasta_ausente/ExportacaoQuelvar.ini")),
        caminho(QStringLiteral("pasta_no_lugar.ini")),
        caminho(QStringLiteral("arquivo.txt/ExportacaoQuelvar.ini")),
        caminho(QStringLiteral("somente_leitura.ini")),
    };
    // Taken before any attempt, so anything created or left behind by a refused write shows up as
    // a difference.
    const QStringList pastaAntes = conteudoDaPasta();
    for (const QString& alvo : casos) {
        SCOPED_TRACE(alvo.toStdString());
        ArquivoIni ini(alvo);
        try {
            ini.gravarInteiro(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), 2);
            ADD_FAILURE() << "write was not refused";
        } catch (const Erro& e) {
            EXPECT_EQ(e.texto(), mensagemDeRecusa(alvo));
        }
    }
    // Nothing created, nothing left behind (no temporary files either), nothing changed.
    EXPECT_EQ(conteudoDaPasta(), pastaAntes);
    EXPECT_TRUE(QFileInfo(caminho(QStringLiteral("pasta_no_lugar.ini"))).isDir());
    EXPECT_EQ(ler(QStringLiteral("arquivo.txt")), "conteudo\r\n");
    EXPECT_EQ(ler(QStringLiteral("somente_leitura.ini")), "[CONFIG]\r\nEmpresa=1\r\n");
    // A read-only file can still be read after the refused write.
    EXPECT_EQ(ArquivoIni(caminho(QStringLiteral("somente_leitura.ini")))
                  .lerInteiro(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), 0),
              1);
}

// A settings file is a few lines: one past 1 MiB is refused by name, for reading and for
// writing, and stays as it was; one of exactly 1 MiB is still read.
TEST_F(Ini, ArquivoAcimaDe1MiBEhRecusado) {
    constexpr qsizetype kLimite = 1024 * 1024;
    // Pads with a comment line of x's up to exactly tamanho bytes: the header and ';' take 22
    // bytes, so 1 MiB means 1048554 x's.
    const auto arquivoDe = [](qsizetype tamanho) {
        QByteArray bytes = "[CONFIG]\r\nEmpresa=7\r\n;";
        bytes += QByteArray(tamanho - bytes.size(), 'x');
        return bytes;
    };
    escrever(arquivoDe(kLimite), QStringLiteral("limite.ini"));
    EXPECT_EQ(ArquivoIni(caminho(QStringLiteral("limite.ini")))
                  .lerInteiro(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), 0),
              7);

    const QByteArray grande = arquivoDe(kLimite + 1);
    escrever(grande, QStringLiteral("grande.ini"));
    const ArquivoIni ini(caminho(QStringLiteral("grande.ini")));
    const QString esperado = QStringLiteral("O arquivo de configuração \"") +
                             QDir::toNativeSeparators(caminho(QStringLiteral("grande.ini"))) +
                             QStringLiteral("\" tem mais de 1 MiB e não foi lido");
    // Both reads and a write through a fresh object must each throw.
    const std::function<void()> operacoes[] = {
        [&] { ini.lerTexto(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), QString()); },
        [&] { ini.lerInteiro(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), 0); },
        [&] { ArquivoIni(ini.caminho()).gravarInteiro(QStringLiteral("CONFIG"), QStringLiteral("Empresa"), 8); },
    };
    for (const auto& operacao : operacoes) {
        try {
            operacao();
            ADD_FAILURE() << "a file over 1 MiB was taken";
        } catch (const Erro& e) {
            // Only the start is fixed, so the message may carry more text after it.
            EXPECT_TRUE(e.texto().startsWith(esperado)) << e.texto().toStdString();
        }
    }
    // The refused file must keep every byte.
    EXPECT_EQ(ler(QStringLiteral("grande.ini")), grande);
}

TEST_F(Ini, MensagemDeRecusaTrazOCaminhoCompleto) {
    const QString anterior = QDir::currentPath();
    // The relative path below is resolved against this folder.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    ArquivoIni ini(QStringLiteral("ausente/x.ini"));
    try {
        ini.gravarTexto(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("c"));
        ADD_FAILURE() << "write was not refused";
    } catch (const Erro& e) {
        // The message names the canonical absolute path, so it still matches when the temporary
        // folder is reached through a symbolic link.
        EXPECT_EQ(e.texto(), mensagemDeRecusa(QDir(m_dir.path()).canonicalPath() + QStringLiteral("/ausente/x.ini")));
    }
    QDir::setCurrent(anterior);
}

// A folder without write permission, and a file that cannot be read back: root passes over both,
// so these only run where the permission bits are enforced.
TEST_F(Ini, GravacaoRecusadaPorPermissoesDaPasta) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("protegida")));
    const QString pasta = caminho(QStringLiteral("protegida"));
    escrever("[CONFIG]\r\nEmpresa=1\r\n", QStringLiteral("protegida/ExportacaoQuelvar.ini"));
    escrever("[CONFIG]\r\nEmpresa=1\r\n", QStringLiteral("ilegivel.ini"));
    // Write-only for the owner: the file cannot be read back.
    ASSERT_TRUE(QFile::setPermissions(caminho(QStringLiteral("ilegivel.ini")), QFile::WriteOwner));
    ASSERT_TRUE(QFile::setPermissions(pasta, QFile::ReadOwner | QFile::ExeOwner));
    // Probe: if a file can still be created in the read-only folder, the bits are not enforced for
    // this user, so the test restores write access and skips.
    const bool permissoesValem = !QFile(pasta + QStringLiteral("/teste")).open(QIODevice::WriteOnly);
    if (!permissoesValem) {
        QFile::remove(pasta + QStringLiteral("/teste"));
        QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders (root): the refusal cannot happen here";
    }

    for (const QString& alvo :
         {QString(pasta + QStringLiteral("/ExportacaoQuelvar.ini")), caminho(QStringLiteral("ilegivel.ini"))}) {
        SCOPED_TRACE(alvo.toStdString());
        try {
            ArquivoIni(alvo).gravarInteiro(QStringLiteral("CONFIG"), QStringLiteral("TipoData"), 1);
            ADD_FAILURE() << "write was not refused";
        } catch (const Erro& e) {
            EXPECT_EQ(e.texto(), mensagemDeRecusa(alvo));
        }
    }
    // Permissions are restored before checking, so ler can read the files and the temporary folder
    // can be removed.
    QFile::setPermissions(pasta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(caminho(QStringLiteral("ilegivel.ini")), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(ler(QStringLiteral("protegida/ExportacaoQuelvar.ini")), "[CONFIG]\r\nEmpresa=1\r\n");
    // The protected folder must hold only the original file, with no temporary file left behind.
    EXPECT_EQ(QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ExportacaoQuelvar.ini")});
    EXPECT_EQ(ler(QStringLiteral("ilegivel.ini")), "[CONFIG]\r\nEmpresa=1\r\n");
}

}  // namespace
