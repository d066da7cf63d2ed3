#include "CertificadosTeste.h"

#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace {

void escrever(const QString& caminho, const QByteArray& conteudo) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size())
        throw std::runtime_error("cannot write " + caminho.toStdString());
}

}  // namespace

CertificadosTeste::CertificadosTeste() {
    for (const QString& ca : {QStringLiteral("ca"), QStringLiteral("outra-ca")})
        openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650", "-keyout", caminho(ca + ".key"),
                 "-out", caminho(ca + ".pem"), "-subj", "/CN=Autoridade de teste " + ca});
    pedido("servidor", "127.0.0.1");
    assinar("servidor", "IP:127.0.0.1,DNS:localhost");
    pedido("outro-nome", "outro.exemplo");
    assinar("outro-nome", "DNS:outro.exemplo");
    pedido("cliente", "exportacao-quelvar");
    assinar("cliente", "DNS:exportacao-quelvar");

    // An expired certificate needs dates in the past, which only "openssl ca" lets one choose.
    pedido("vencido", "127.0.0.1");
    escrever(caminho("index.txt"), "");
    escrever(caminho("serial"), "01\n");
    escrever(caminho("nomes-vencido.cnf"), "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    escrever(caminho("ca.cnf"), ("[ca]\ndefault_ca=teste\n[teste]\ndatabase=" + caminho("index.txt") +
                                 "\nnew_certs_dir=" + m_dir.path() + "\nserial=" + caminho("serial") +
                                 "\ndefault_md=sha256\npolicy=politica\n[politica]\ncommonName=supplied\n")
                                    .toUtf8());
    openssl({"ca", "-batch", "-notext", "-config", caminho("ca.cnf"), "-cert", ca(), "-keyfile", caminho("ca.key"),
             "-in", caminho("vencido.csr"), "-out", caminho("vencido.pem"), "-startdate", "20200101000000Z", "-enddate",
             "20200102000000Z", "-extfile", caminho("nomes-vencido.cnf")});
}

QStringList CertificadosTeste::argumentosServidor(Servidor servidor) const {
    const QString nome = servidor == Servidor::Correto     ? QStringLiteral("servidor")
                         : servidor == Servidor::OutroNome ? QStringLiteral("outro-nome")
                                                           : QStringLiteral("vencido");
    return {"--ssl-ca=" + ca(), "--ssl-cert=" + caminho(nome + ".pem"), "--ssl-key=" + caminho(nome + ".key")};
}

void CertificadosTeste::openssl(const QStringList& argumentos) const {
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(QStringLiteral("openssl"), argumentos);
    if (!processo.waitForFinished(60000) || processo.exitStatus() != QProcess::NormalExit || processo.exitCode() != 0)
        throw std::runtime_error("openssl " + argumentos.join(' ').toStdString() + ": " +
                                 processo.readAll().toStdString());
}

void CertificadosTeste::pedido(const QString& nome, const QString& nomeComum) const {
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", caminho(nome + ".key"), "-out", caminho(nome + ".csr"),
             "-subj", "/CN=" + nomeComum});
}

void CertificadosTeste::assinar(const QString& nome, const QString& nomesAlternativos) const {
    escrever(caminho(nome + ".cnf"), ("subjectAltName=" + nomesAlternativos + "\n").toUtf8());
    openssl({"x509", "-req", "-in", caminho(nome + ".csr"), "-CA", ca(), "-CAkey", caminho("ca.key"), "-CAcreateserial",
             "-days", "3650", "-out", caminho(nome + ".pem"), "-extfile", caminho(nome + ".cnf")});
}
