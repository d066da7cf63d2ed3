#include "plataforma/Pastas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString& pastaDefinida() {
    static QString pasta;
    return pasta;
}

QString nativaComSeparador(const QString& pasta) {
    return ComSeparadorFinal(QDir::toNativeSeparators(QFileInfo(pasta).absoluteFilePath()));
}

// Creating a file is the one test that agrees with every way a folder can refuse one: rights,
// ACLs, a read-only mount, an immutable flag, and root's exceptions to all but the last two.
bool aceitaArquivos(const QString& pasta) {
    QTemporaryFile teste(pasta + QStringLiteral(".gravavel-XXXXXX"));
    return teste.open();
}

}  // namespace

QString PastaConfiguracao() {
    const QString& definida = pastaDefinida();
    if (!definida.isEmpty()) return definida;
    if (const QString variavel = qEnvironmentVariable(VariavelPasta); !variavel.isEmpty())
        return nativaComSeparador(variavel);
    static const QString padrao = PastaPadrao(QCoreApplication::applicationDirPath());
    return padrao;
}

void DefinirPastaConfiguracao(const QString& pasta) {
    pastaDefinida() = pasta.isEmpty() ? QString() : ComSeparadorFinal(pasta);
}

QString PastaPadrao(const QString& pastaPrograma) {
    const QString programa = nativaComSeparador(pastaPrograma);
    if (QFileInfo::exists(programa + QLatin1String(ArquivoSistema)) || aceitaArquivos(programa)) return programa;
    const QString usuario = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    // The user is told to put sistema_zuv.ini here, with the ERP's password, and
    // ExportacaoQuelvar.ini is written here: a folder made for them is its owner's alone. One
    // that exists already keeps the rights its owner gave it.
    if (!QFileInfo::exists(usuario)) {
        QDir().mkpath(QFileInfo(usuario).absolutePath());
        QDir().mkdir(usuario, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return nativaComSeparador(usuario);
}

QString DescricaoPastaConfiguracao() {
    return QStringLiteral("Pasta de %1 e ExportacaoQuelvar.ini:\n%2")
        .arg(QLatin1String(ArquivoSistema), PastaConfiguracao());
}

bool TerminaComSeparador(const QString& caminho) {
    if (caminho.isEmpty()) return false;
    const QChar ultimo = caminho.back();
#ifdef Q_OS_WIN
    return ultimo == u'\\' || ultimo == u'/';
#else
    return ultimo == u'/';
#endif
}

QString ComSeparadorFinal(const QString& caminho) {
    return TerminaComSeparador(caminho) ? caminho : caminho + QDir::separator();
}
