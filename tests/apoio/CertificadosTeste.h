#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A small PKI of one test program's own, made with openssl in a temporary folder: a CA, a second
// CA that signed nothing of the server's, the server's certificates (for 127.0.0.1; for another
// name; an expired one) and a client certificate. Throws std::runtime_error when openssl fails.
class CertificadosTeste {
public:
    enum class Servidor { Correto, OutroNome, Vencido };

    CertificadosTeste();

    QString ca() const { return caminho(QStringLiteral("ca.pem")); }
    QString outraCa() const { return caminho(QStringLiteral("outra-ca.pem")); }
    QString certificadoCliente() const { return caminho(QStringLiteral("cliente.pem")); }
    QString chaveCliente() const { return caminho(QStringLiteral("cliente.key")); }
    // mariadbd's options for serving that certificate.
    QStringList argumentosServidor(Servidor servidor) const;

private:
    QString caminho(const QString& nome) const { return m_dir.filePath(nome); }
    void openssl(const QStringList& argumentos) const;
    void pedido(const QString& nome, const QString& nomeComum) const;
    void assinar(const QString& nome, const QString& nomesAlternativos) const;

    QTemporaryDir m_dir;
};
