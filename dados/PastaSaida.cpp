#include "dados/PastaSaida.h"

#include "dados/ArquivoExportacao.h"
#include "plataforma/Erro.h"
#include "plataforma/Pastas.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>

PastaSaida::PastaSaida(const QString& diretorio)
    : m_diretorio(QDir::toNativeSeparators(diretorio)),
      m_trava(ComSeparadorFinal(diretorio) + QLatin1String(NomeTrava)) {
    // A generation may take longer than any fixed age, so age never makes a lock stale: only a
    // holder that is gone from this machine does.
    m_trava.setStaleLockTime(0);
    if (m_trava.tryLock(0)) {
        removerTemporariosAbandonados();
        return;
    }
    if (m_trava.error() != QLockFile::LockFailedError)
        throw Erro(QStringLiteral("Não foi possível reservar a pasta \"%1\" para a geração: o arquivo \"%2\" não pôde "
                                  "ser criado nela.")
                       .arg(m_diretorio, QLatin1String(NomeTrava)));
    qint64 processo = 0;
    QString computador;
    QString programa;
    if (!m_trava.getLockInfo(&processo, &computador, &programa))
        throw Erro(QStringLiteral("A pasta \"%1\" está ocupada por outra geração. Aguarde que ela termine e tente "
                                  "novamente.")
                       .arg(m_diretorio));
    QString texto = QStringLiteral(
                        "A pasta \"%1\" está ocupada por outra geração, em curso no computador \"%2\" "
                        "(processo %3, %4). Aguarde que ela termine e tente novamente.")
                        .arg(m_diretorio, computador, QString::number(processo), programa);
    // A holder on this machine that died was taken over above; one on another machine cannot be
    // seen from here, and its lock stays until someone there says it is gone.
    if (computador != QSysInfo::machineHostName())
        texto += QStringLiteral(
                     "\r\nSe nenhuma geração estiver em curso no computador \"%1\" (confira nele), a trava "
                     "ficou de uma geração interrompida: apague o arquivo \"%2\" e tente novamente.")
                     .arg(computador, QDir::toNativeSeparators(m_trava.fileName()));
    throw Erro(texto);
}

// A file that cannot be removed stays: it harms no export, and the next generation tries again.
void PastaSaida::removerTemporariosAbandonados() const {
    const QDir pasta(m_diretorio);
    for (const QString& nome : pasta.entryList(QDir::Files | QDir::Hidden)) {
        if (EhTemporarioDeExportacao(nome)) QFile::remove(pasta.filePath(nome));
    }
}
