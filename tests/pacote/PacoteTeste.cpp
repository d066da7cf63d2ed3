// The Debian package as a workstation gets it: built by cpack from this build tree, unpacked
// with dpkg-deb -x into a temporary root, and its command run from there against the test
// database, with the settings folder chosen as an installed program chooses it.

#include "BancoTeste.h"
#include "PastaProtegida.h"
#include "Preparo.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <iostream>
#include <stdexcept>

// Readable failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QString& texto) { return os << texto.toStdString(); }

namespace {

const QString kId = QStringLiteral(QUELVAR_ID);
const QString kComGerado = QStringLiteral("Arquivo \"COM RECEITA\" gerado com sucesso.\n");
// March of the fixture has two sale lines without a movment row, which no coupon holds.
const QString kSemGerado = QStringLiteral(
    "Arquivo \"SEM RECEITA\" gerado com sucesso. 2 linhas de venda, no total de R$ 12,00, ficaram fora do arquivo e "
    "do relatório: sem lançamento no movimento.\n");
const QString kComMarco = QStringLiteral("PROMED - COM RECEITA_032024.TXT");
const QString kSemMarco = QStringLiteral("PROFARM - SEM RECEITA_032024.TXT");
const QStringList kMarco = {QStringLiteral("--de"), QStringLiteral("2024-03-01"), QStringLiteral("--ate"),
                            QStringLiteral("2024-03-31")};
const QByteArray kIni = "[CONFIG]\r\nCNPJMatriz=12.345.678/0001-95\r\nDiretorio=%1\r\nEmpresa=10\r\n";

struct Saida {
    int codigo = -1;
    QString saida;
    QString erro;
};

Saida executar(const QString& programa, const QStringList& argumentos,
               const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) {
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.start(programa, argumentos);
    if (!processo.waitForFinished(600000)) ADD_FAILURE() << programa.toStdString() << " did not finish";
    if (processo.exitStatus() != QProcess::NormalExit) ADD_FAILURE() << programa.toStdString() << " crashed";
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
            QString::fromUtf8(processo.readAllStandardError())};
}

// The package, built and unpacked once for every test.
struct Pacote {
    QTemporaryDir pasta;
    QString deb;
    QString raiz;

    QString programa(const QString& nome) const { return raiz + QStringLiteral("/usr/bin/") + nome; }
    QString campo(const QString& nome) const {
        return executar(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, nome}).saida.trimmed();
    }
};
const Pacote* pacote = nullptr;
const BancoTeste* fixture = nullptr;  // the export fixture

// The files a workstation gets, and nothing else (no static library, no test program).
TEST(Pacote, ListaDeArquivos) {
    const Saida lista = executar(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), pacote->deb});
    ASSERT_EQ(lista.codigo, 0) << lista.erro;
    QStringList arquivos;
    for (const QString& linha : lista.saida.split(u'\n', Qt::SkipEmptyParts)) {
        if (!linha.startsWith(u'd')) arquivos << linha.section(u' ', -1);
    }
    QStringList esperados = {
        QStringLiteral("./usr/bin/ExportacaoQuelvar"),
        QStringLiteral("./usr/bin/exportacao-quelvar"),
        QStringLiteral("./usr/share/applications/") + kId + QStringLiteral(".desktop"),
        QStringLiteral("./usr/share/metainfo/") + kId + QStringLiteral(".metainfo.xml"),
        QStringLiteral("./usr/share/icons/hicolor/scalable/apps/") + kId + QStringLiteral(".svg"),
        QStringLiteral("./usr/share/man/man1/ExportacaoQuelvar.1.gz"),
        QStringLiteral("./usr/share/man/man1/exportacao-quelvar.1.gz"),
        QStringLiteral("./usr/share/doc/exportacao-quelvar/README.md"),
        QStringLiteral("./usr/share/doc/exportacao-quelvar/changelog.Debian.gz"),
        QStringLiteral("./usr/share/doc/exportacao-quelvar/copyright"),
        QStringLiteral("./usr/share/lintian/overrides/exportacao-quelvar"),
    };
    for (const int lado : {16, 22, 24, 32, 48, 64, 128, 256})
        esperados << QStringLiteral("./usr/share/icons/hicolor/%1x%1/apps/").arg(lado) + kId + QStringLiteral(".png");
    arquivos.sort();
    esperados.sort();
    EXPECT_EQ(arquivos, esperados);
}

// The menu entry starts an installed program and shows an installed icon.
TEST(Pacote, EntradaDoMenu) {
    QFile arquivo(pacote->raiz + QStringLiteral("/usr/share/applications/") + kId + QStringLiteral(".desktop"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    QMap<QString, QString> chaves;
    for (const QString& linha : QString::fromUtf8(arquivo.readAll()).split(u'\n'))
        chaves.insert(linha.section(u'=', 0, 0), linha.section(u'=', 1));
    EXPECT_EQ(chaves.value(QStringLiteral("Exec")), QStringLiteral("ExportacaoQuelvar"));
    EXPECT_TRUE(QFileInfo(pacote->programa(chaves.value(QStringLiteral("Exec")))).isExecutable());
    EXPECT_EQ(chaves.value(QStringLiteral("Icon")), kId);
    EXPECT_TRUE(chaves.value(QStringLiteral("Categories")).split(u';').contains(QStringLiteral("Office")))
        << chaves.value(QStringLiteral("Categories"));
    EXPECT_EQ(chaves.value(QStringLiteral("Name")), QStringLiteral("Exportação Quelvar"));
}

TEST(Pacote, CamposDeControle) {
    EXPECT_EQ(pacote->campo(QStringLiteral("Package")), QStringLiteral("exportacao-quelvar"));
    EXPECT_EQ(pacote->campo(QStringLiteral("Version")), QStringLiteral(QUELVAR_VERSAO_PACOTE));
    EXPECT_EQ(pacote->campo(QStringLiteral("Architecture")),
              executar(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).saida.trimmed());
    // Named by hand: what Qt loads at run time. Found by dpkg-shlibdeps: what the programs link.
    const QString depende = pacote->campo(QStringLiteral("Depends"));
    for (const char* nome :
         {"libmariadb3", "qt6-translations-l10n", "libqt6widgets6", "libqt6sql6", "libxlsxwriter", "libzip4", "libc6"})
        EXPECT_TRUE(depende.contains(QLatin1String(nome))) << nome << " in " << depende.toStdString();
}

// What the distribution's own checkers say: errors are faults; lintian's warnings are shown.
TEST(Pacote, VerificadoresDaDistribuicao) {
    const Saida entrada =
        executar(QStringLiteral("desktop-file-validate"),
                 {pacote->raiz + QStringLiteral("/usr/share/applications/") + kId + QStringLiteral(".desktop")});
    EXPECT_EQ(entrada.codigo, 0) << entrada.saida << entrada.erro;
    EXPECT_TRUE(entrada.saida.isEmpty()) << entrada.saida;
    const Saida metadados =
        executar(QStringLiteral("appstreamcli"),
                 {QStringLiteral("validate"), QStringLiteral("--no-net"),
                  pacote->raiz + QStringLiteral("/usr/share/metainfo/") + kId + QStringLiteral(".metainfo.xml")});
    EXPECT_EQ(metadados.codigo, 0) << metadados.saida << metadados.erro;
    const Saida lintian =
        executar(QStringLiteral("lintian"), {QStringLiteral("--tag-display-limit"), QStringLiteral("0"), pacote->deb});
    std::cout << "lintian:\n" << lintian.saida.toStdString();
    EXPECT_FALSE(
        lintian.saida.contains(QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)))
        << lintian.saida;
    EXPECT_EQ(lintian.codigo, 0) << lintian.erro;  // 2 on an error
}

TEST(Instalado, AjudaDoComando) {
    const Saida ajuda = executar(pacote->programa(QStringLiteral("exportacao-quelvar")), {QStringLiteral("--help")});
    EXPECT_EQ(ajuda.codigo, 0);
    EXPECT_TRUE(ajuda.saida.startsWith(QStringLiteral("Uso: exportacao-quelvar gerar"))) << ajuda.saida;
    EXPECT_TRUE(ajuda.saida.contains(QStringLiteral("QUELVAR_PASTA"))) << ajuda.saida;
    EXPECT_TRUE(ajuda.erro.isEmpty()) << ajuda.erro;
}

// A folder of settings for the test database, and an empty output folder named in it.
struct Configuracao {
    PastaConfiguracaoTeste pasta;
    QTemporaryDir saida;
    explicit Configuracao(const BancoTeste& banco) {
        pasta.escreverSistemaZuv(banco.nome());
        const QString ini = QString::fromUtf8(kIni).arg(QDir::toNativeSeparators(saida.path()));
        pasta.escreverArquivo(QStringLiteral("ExportacaoQuelvar.ini"), ini.toLatin1());
    }
    QStringList arquivosGerados() const { return QDir(saida.path()).entryList(QDir::Files, QDir::Name); }
};

QStringList arquivosEm(const QString& pasta) {
    return QDir(pasta).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The variable names the settings folder of the unpacked command; the reports prove that Qt's
// platform plugin and fonts are found from the installed path. Nothing lands beside /usr/bin.
TEST(Instalado, GeraComAPastaDaVariavel) {
    const Configuracao configuracao(*fixture);

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QUELVAR_PASTA"), configuracao.pasta.caminho());
    const Saida s = executar(pacote->programa(QStringLiteral("exportacao-quelvar")),
                             QStringList{QStringLiteral("gerar"), QStringLiteral("--vendas"), QStringLiteral("ambos"),
                                         QStringLiteral("--relatorio"), QStringLiteral("pdf")} +
                                 kMarco,
                             ambiente);
    ASSERT_EQ(s.codigo, 0) << s.erro;
    EXPECT_TRUE(s.saida.startsWith(kComGerado + kSemGerado)) << s.saida;
    EXPECT_EQ(configuracao.arquivosGerados(),
              (QStringList{kSemMarco, kComMarco, QStringLiteral("Relatório PROFARM - SEM RECEITA_032024.pdf"),
                           QStringLiteral("Relatório PROMED - COM RECEITA_032024.pdf")}));
    EXPECT_EQ(arquivosEm(pacote->raiz + QStringLiteral("/usr/bin")),
              (QStringList{QStringLiteral("ExportacaoQuelvar"), QStringLiteral("exportacao-quelvar")}));
}

// Installed for real, /usr/bin refuses new files and holds no sistema_zuv.ini: without the
// variable the command reads the user's configuration folder, the one the window program uses.
TEST(Instalado, PastaDoUsuarioQuandoAPastaDoProgramaRecusa) {
    const Configuracao configuracao(*fixture);
    const QTemporaryDir casa;
    const QString doUsuario = casa.path() + QStringLiteral("/.config/ExportacaoQuelvar");
    ASSERT_TRUE(QDir().mkpath(doUsuario));
    for (const char* nome : {"sistema_zuv.ini", "ExportacaoQuelvar.ini"})
        ASSERT_TRUE(QFile::copy(configuracao.pasta.caminho() + QLatin1String(nome),
                                doUsuario + QStringLiteral("/") + QLatin1String(nome)));

    const PastaProtegida protegida(pacote->raiz + QStringLiteral("/usr/bin"));
    if (!protegida.recusa()) GTEST_SKIP() << "this user can write into any folder";
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.remove(QStringLiteral("QUELVAR_PASTA"));
    ambiente.remove(QStringLiteral("XDG_CONFIG_HOME"));
    ambiente.insert(QStringLiteral("HOME"), casa.path());
    const Saida s = executar(pacote->programa(QStringLiteral("exportacao-quelvar")),
                             QStringList{QStringLiteral("gerar")} + kMarco, ambiente);
    EXPECT_EQ(s.codigo, 0) << s.erro;
    EXPECT_EQ(s.saida, kComGerado);
    EXPECT_EQ(configuracao.arquivosGerados(), QStringList{kComMarco});
}

// cpack into a folder of its own (its staging tree included), then the unpacked root.
bool construir(Pacote& p) {
    const Saida cpack = executar(QStringLiteral(QUELVAR_CPACK),
                                 {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                  QStringLiteral(QUELVAR_CPACK_CONFIG), QStringLiteral("-B"), p.pasta.path()});
    if (cpack.codigo != 0) {
        std::cerr << "cpack failed:\n" << cpack.saida.toStdString() << cpack.erro.toStdString();
        return false;
    }
    const QStringList debs = QDir(p.pasta.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    if (debs.size() != 1) {
        std::cerr << "cpack made " << debs.join(u' ').toStdString() << "\n";
        return false;
    }
    p.deb = p.pasta.filePath(debs.first());
    p.raiz = p.pasta.filePath(QStringLiteral("raiz"));
    const Saida x = executar(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), p.deb, p.raiz});
    if (x.codigo != 0) std::cerr << "dpkg-deb -x failed:\n" << x.erro.toStdString();
    return x.codigo == 0;
}

}  // namespace

namespace {

// The package, built and unpacked once, and the export fixture.
struct Preparacao {
    Pacote construido;
    BancoTeste banco;
    Preparacao() {
        if (!construir(construido)) throw std::runtime_error("the package could not be built");
        pacote = &construido;
        banco.executarArquivo(QStringLiteral(QUELVAR_FIXTURES_DIR "/dados/fixture.sql"));
        fixture = &banco;
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
