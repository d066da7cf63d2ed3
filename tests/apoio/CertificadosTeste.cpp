/*
 * Builds, in its own temporary folder, the keys and certificates the TLS tests need by running the
 * openssl command line, one process per step. The constructor makes two self-signed authorities,
 * then a key and request per certificate with pedido, each signed by the first authority with
 * assinar; the expired one goes through openssl ca instead. Every step throws on failure, so a
 * half-built set never reaches a test, and argumentosServidor only names files already written.
 */
#include "CertificadosTeste.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace {

// Throws unless the whole content was written; an empty content still creates an empty file.
void escrever(const QString& caminho, const QByteArray& conteudo) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
        throw std::runtime_error("cannot write " + caminho.toStdString());
}

}  // namespace

// Both authorities are self-signed with unencrypted keys valid 3650 days; outra-ca signs nothing,
// so it serves as a trust anchor that matches no server certificate.
CertificadosTeste::CertificadosTeste() {
    for (const QString& ca : {QStringLiteral("ca"), QStringLiteral("outra-ca")})
        openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                 QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("3650"), QStringLiteral("-keyout"),
                 caminho(ca + QStringLiteral(".key")), QStringLiteral("-out"), caminho(ca + QStringLiteral(".pem")),
                 QStringLiteral("-subj"), QStringLiteral("/CN=Autoridade de teste ") + ca});
    pedido(QStringLiteral("servidor"), QStringLiteral("127.0.0.1"));
    assinar(QStringLiteral("servidor"), QStringLiteral("IP:127.0.0.1,DNS:localhost"));
    pedido(QStringLiteral("outro-nome"), QStringLiteral("outro.exemplo"));
    assinar(QStringLiteral("outro-nome"), QStringLiteral("DNS:outro.exemplo"));
    pedido(QStringLiteral("cliente"), QStringLiteral("exportacao-quelvar"));
    assinar(QStringLiteral("cliente"), QStringLiteral("DNS:exportacao-quelvar"));

    // An expired certificate needs dates in the past, which only "openssl ca" lets one choose.
    pedido(QStringLiteral("vencido"), QStringLiteral("127.0.0.1"));
    // openssl ca keeps a database of issued certificates and a serial file; an empty index and
    // serial 01 give it a fresh state, and the policy asks only that a common name be supplied.
    escrever(caminho(QStringLiteral("index.txt")), "");
    escrever(caminho(QStringLiteral("serial")), "01\n");
    escrever(caminho(QStringLiteral("nomes-vencido.cnf")), "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    escrever(caminho(QStringLiteral("ca.cnf")),
             QString(QStringLiteral("[ca]\ndefault_ca=teste\n[teste]\ndatabase=") +
                     caminho(QStringLiteral("index.txt")) + QStringLiteral("\nnew_certs_dir=") + m_dir.path() +
                     QStringLiteral("\nserial=") + caminho(QStringLiteral("serial")) +
                     QStringLiteral("\ndefault_md=sha256\npolicy=politica\n[politica]\ncommonName=supplied\n"))
                 .toUtf8());
    // -batch answers the confirmation prompts; the copy that openssl ca writes into new_certs_dir
    // lands in the same temporary folder.
    openssl({QStringLiteral("ca"), QStringLiteral("-batch"), QStringLiteral("-notext"), QStringLiteral("-config"),
             caminho(QStringLiteral("ca.cnf")), QStringLiteral("-cert"), ca(), QStringLiteral("-keyfile"),
             caminho(QStringLiteral("ca.key")), QStringLiteral("-in"), caminho(QStringLiteral("vencido.csr")),
             QStringLiteral("-out"), caminho(QStringLiteral("vencido.pem")), QStringLiteral("-startdate"),
             QStringLiteral("20200101000000Z"), QStringLiteral("-enddate"), QStringLiteral("20200102000000Z"),
             QStringLiteral("-extfile"), caminho(QStringLiteral("nomes-vencido.cnf"))});
}

// Any value other than Correto and OutroNome names the expired certificate; every option set
// trusts ca.pem, the authority that signed all three.
QStringList CertificadosTeste::argumentosServidor(Servidor servidor) const {
    const QString nome = servidor == Servidor::Correto     ? QStringLiteral("servidor")
                         : servidor == Servidor::OutroNome ? QStringLiteral("outro-nome")
                                                           : QStringLiteral("vencido");
    return {QStringLiteral("--ssl-ca=") + ca(), QStringLiteral("--ssl-cert=") + caminho(nome + QStringLiteral(".pem")),
            QStringLiteral("--ssl-key=") + caminho(nome + QStringLiteral(".key"))};
}

// Output and errors are merged so the exception carries openssl's own message; a program that
// fails to start or runs past 60 seconds makes waitForFinished false and throws too.
void CertificadosTeste::openssl(const QStringList& argumentos) const {
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(QStringLiteral("openssl"), argumentos);
    if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        throw std::runtime_error("openssl " + argumentos.join(u' ').toStdString() + ": " +
                                 processo.readAll().toStdString());
}

// Writes nome.key, a new unencrypted RSA key, and nome.csr, a request whose subject is only the
// given common name.
void CertificadosTeste::pedido(const QString& nome, const QString& nomeComum) const {
    openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
             QStringLiteral("-keyout"), caminho(nome + QStringLiteral(".key")), QStringLiteral("-out"),
             caminho(nome + QStringLiteral(".csr")), QStringLiteral("-subj"), QStringLiteral("/CN=") + nomeComum});
}

// The alternative names are given through an extension file written beside the request;
// -CAcreateserial makes the serial file on the first signing.
void CertificadosTeste::assinar(const QString& nome, const QString& nomesAlternativos) const {
    escrever(caminho(nome + QStringLiteral(".cnf")),
             QString(QStringLiteral("subjectAltName=") + nomesAlternativos + u'\n').toUtf8());
    openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
             caminho(nome + QStringLiteral(".csr")), QStringLiteral("-CA"), ca(), QStringLiteral("-CAkey"),
             caminho(QStringLiteral("ca.key")), QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
             QStringLiteral("3650"), QStringLiteral("-out"), caminho(nome + QStringLiteral(".pem")),
             QStringLiteral("-extfile"), caminho(nome + QStringLiteral(".cnf"))});
}
