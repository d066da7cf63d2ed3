/*
 * Runs a private MariaDB for one test program inside a temporary directory that holds its data,
 * socket and temporary files. The constructor first builds the data directory with
 * mariadb-install-db, then starts mariadbd on a loopback port just found free. It polls with a
 * real connection until the server answers, and the destructor stops the server. Both child
 * processes get the same environment, so they share that directory as TMPDIR.
 */
#include "ServidorProprio.h"

#include "BancoTeste.h"

#include <QSqlDatabase>
#include <QTcpServer>
#include <QThread>
#include <QUuid>
#include <stdexcept>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// Port 0 lets the system pick an unused port; the probe closes on return, leaving that number for
// mariadbd to bind.
int portaLivre() {
    QTcpServer sonda;
    if (!sonda.listen(QHostAddress::LocalHost, 0)) throw std::runtime_error("no free loopback port");
    return sonda.serverPort();
}

QString usuarioDoSistema() {
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    id.waitForFinished();
    return QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
}

// The connection name is unique on each call, so a probe never reuses a registered name; the inner
// block destroys the handle before removeDatabase, which expects no copy of the connection still
// alive.
bool responde(int porta) {
    const QString nome = QStringLiteral("sonda_") + QUuid::createUuid().toString(QUuid::Id128);
    bool aberto = false;
    {
        QSqlDatabase db = ConexaoDoDriver(nome);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(porta);
        db.setUserName(QStringLiteral("root"));
        aberto = db.open();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return aberto;
}

}  // namespace

ServidorProprio::ServidorProprio(const QStringList& argumentos) {
    const QString dados = m_dir.filePath(QStringLiteral("dados"));
    // A server starting up deletes every file of its temporary folder whose name begins with
    // "#sql": in a shared /tmp, also the temporary tables of the other servers at work.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("TMPDIR"), m_dir.path());
    const QString usuario = QStringLiteral("--user=") + usuarioDoSistema();
    QProcess instalar;
    instalar.setProcessEnvironment(ambiente);
    instalar.start(
        QStringLiteral("mariadb-install-db"),
        QStringList{QStringLiteral("--no-defaults"), usuario, QStringLiteral("--datadir=") + dados,
                    QStringLiteral("--auth-root-authentication-method=normal"), QStringLiteral("--skip-test-db")});
    // Waits up to 120 s; a timeout or a nonzero exit both end construction, carrying the tool's
    // stderr.
    if (!instalar.waitForFinished(120000) || instalar.exitCode() != 0)
        throw std::runtime_error("mariadb-install-db failed: " + instalar.readAllStandardError().toStdString());

    m_porta = portaLivre();
    m_processo.setProcessChannelMode(QProcess::MergedChannels);
    m_processo.setProcessEnvironment(ambiente);
    // A test program that a sanitizer or a crash stops never runs the destructor: the server
    // goes with it instead of outliving the run, its port and data directory held.
    m_processo.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_processo.start(QStringLiteral("mariadbd"),
                     QStringList{QStringLiteral("--no-defaults"), usuario, QStringLiteral("--datadir=") + dados,
                                 QStringLiteral("--socket=") + m_dir.filePath(QStringLiteral("s.sock")),
                                 QStringLiteral("--port=%1").arg(m_porta), QStringLiteral("--bind-address=127.0.0.1"),
                                 QStringLiteral("--skip-log-bin"), QStringLiteral("--skip-grant-tables"),
                                 QStringLiteral("--character-set-server=latin1"),
                                 QStringLiteral("--collation-server=latin1_swedish_ci"),
                                 QStringLiteral("--innodb-buffer-pool-size=32M")} +
                         argumentos);
    m_processo.waitForStarted();
    // At most 300 tries 100 ms apart, about 30 s, and only while mariadbd still runs, so a server
    // that exits early fails at once with its merged output.
    for (int i = 0; i < 300 && m_processo.state() == QProcess::Running; ++i) {
        if (responde(m_porta)) return;
        QThread::msleep(100);
    }
    throw std::runtime_error("own MariaDB did not answer: " + m_processo.readAll().toStdString());
}

ServidorProprio::~ServidorProprio() {
    m_processo.terminate();
    // terminate sends SIGTERM first and kill follows after 30 s; the last wait reaps the process
    // before m_dir removes its directory.
    if (!m_processo.waitForFinished(30000)) m_processo.kill();
    m_processo.waitForFinished();
}
