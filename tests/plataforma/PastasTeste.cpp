/*
 * Google Test cases for the folder helpers. They cover trailing-separator handling and the
 * configuration folder chosen by default, set by the program, or named by an environment variable.
 * They also cover the default folder picked beside the executable or in the user's configuration
 * location. Tests that set the folder or the variable clear it again before they end, so later
 * tests start from the executable's folder.
 */
#include "PastaProtegida.h"
#include "plataforma/Pastas.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <optional>

namespace {

// Only the platform's separators count. On Unix a trailing backslash is an ordinary character, so
// ComSeparadorFinal appends a slash; on Windows both slashes end a path. An empty path gets just
// the separator.
TEST(Pastas, SeparadorFinal) {
    const QString sep = QDir::separator();
    struct Caso {
        QString caminho;
        bool termina;
    };
    const Caso casos[] = {
        {u"/tmp/x/"_qs, true},     {u"/tmp/x"_qs, false},    {QString(), false}, {u"pasta"_qs + sep, true},
#ifdef Q_OS_WIN
        {u"C:\\Saida\\"_qs, true}, {u"C:\\Saida/"_qs, true},
#else
        {u"/tmp/x\\"_qs, false},
#endif
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(TerminaComSeparador(c.caminho), c.termina) << c.caminho.toStdString();
        EXPECT_EQ(ComSeparadorFinal(c.caminho), c.termina ? c.caminho : c.caminho + sep) << c.caminho.toStdString();
    }
}

// With no folder set, the default is the executable's folder in native form plus one trailing
// separator. A set folder gains the separator only once, and setting an empty string returns to
// the default.
TEST(Pastas, PastaConfiguracaoPadraoEDefinida) {
    const QString padrao = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
    EXPECT_EQ(PastaConfiguracao(), padrao);

    const QString outra = QDir::toNativeSeparators(QDir::tempPath() + u"/quelvar"_qs);
    DefinirPastaConfiguracao(outra);
    EXPECT_EQ(PastaConfiguracao(), outra + QDir::separator());
    DefinirPastaConfiguracao(outra + QDir::separator());
    EXPECT_EQ(PastaConfiguracao(), outra + QDir::separator());

    DefinirPastaConfiguracao(QString());
    EXPECT_EQ(PastaConfiguracao(), padrao);
}

// The variable names the folder over the default, relative to the working folder when relative;
// a folder set by the program (the command line's --pasta) wins over the variable.
TEST(Pastas, VariavelDeAmbienteEscolheAPasta) {
    const QString sep = QDir::separator();
    const QString padrao = QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + sep;
    const QString outra = QDir::toNativeSeparators(QDir::tempPath() + u"/quelvar-variavel"_qs);
    struct Caso {
        const char* variavel;
        QString esperada;
    };
    const Caso casos[] = {
        {"", padrao},
        {"/srv/quelvar", QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"/srv/quelvar"_qs)) + sep},
        {"/srv/quelvar/", QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"/srv/quelvar"_qs)) + sep},
        {"relativa/pasta", QDir::toNativeSeparators(QDir::current().absoluteFilePath(u"relativa/pasta"_qs)) + sep},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.variavel);
        // An empty value leaves the default in force, as the first row shows. Each row clears the
        // program's folder again so the next row tests the variable alone.
        qputenv(VariavelPasta, c.variavel);
        EXPECT_EQ(PastaConfiguracao(), c.esperada);
        DefinirPastaConfiguracao(outra);
        EXPECT_EQ(PastaConfiguracao(), outra + sep);
        DefinirPastaConfiguracao(QString());
    }
    qunsetenv(VariavelPasta);
    EXPECT_EQ(PastaConfiguracao(), padrao);
}

// The executable's folder unless it holds no sistema_zuv.ini and refuses new files, as /usr/bin
// does; then the user's configuration folder, made ready for the settings files. The check for
// new files leaves nothing behind in the executable's folder.
TEST(Pastas, PastaPadraoDoProgramaOuDoUsuario) {
    // Test mode points AppConfigLocation at a test-only folder, so removing it below leaves the
    // user's real settings alone.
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
        // Each case starts with the user folder gone, which checks that PastaPadrao creates it
        // whenever it chooses it.
        ASSERT_TRUE(QDir(usuario).removeRecursively());
        const QTemporaryDir base;
        const QString programa = base.path();
        if (c.comSistemaZuv) {
            QFile ini(programa + u"/sistema_zuv.ini"_qs);
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        }
        // Declared after base, so C++ destroys this guard before the temporary folder is deleted.
        std::optional<PastaProtegida> protegida;
        if (c.protegida) {
            protegida.emplace(programa);
            if (!protegida->recusa()) GTEST_SKIP() << "this user can write into any folder";
        }
        const QString escolhida = PastaPadrao(programa);
        EXPECT_EQ(escolhida, c.doUsuario ? usuario : QDir::toNativeSeparators(programa) + QDir::separator());
        EXPECT_TRUE(QFileInfo(escolhida).isDir());
#ifdef Q_OS_UNIX
        // It will hold the ERP's password: a folder made for it is no one else's.
        if (c.doUsuario) {
            // User bits are masked out because they describe the running user. What remains must
            // be exactly owner read, write and execute, with nothing for group or others.
            EXPECT_EQ(QFileInfo(escolhida).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
#endif
        // Only the file the case made may remain, so any file written to test the folder must have
        // been removed.
        EXPECT_EQ(QDir(programa).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.comSistemaZuv ? QStringList{u"sistema_zuv.ini"_qs} : QStringList{});
    }
    QDir(usuario).removeRecursively();
}

}  // namespace
