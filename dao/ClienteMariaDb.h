#pragma once

#include <QString>

struct st_mysql;

// The one place where a connection of the client library (MariaDB Connector/C) is opened: the
// program's connections, the generation's and the one that carries a KILL QUERY all connect
// here, with the same time limits, the same TLS rules and the same refusal of authentication
// that would send the password in clear.

// TLS towards the ERP's server. When on, the connection is refused before the login leaves
// unless the server speaks TLS and its certificate is signed by `ca` (and, unless told
// otherwise, carries the server's name).
struct OpcoesTls {
    bool ligado = false;
    QString ca;  // the CA's certificate, PEM
    bool verificarNome = true;
    QString certificado;  // the client's own certificate and key, PEM; both optional
    QString chave;

    bool operator==(const OpcoesTls&) const = default;
};

struct ParametrosConexao {
    QString host;
    int porta = 0;
    QString banco;
    QString usuario;
    QString senha;
    // Each 0 leaves the client library's own limit.
    int limiteConexaoSegundos = 0;
    int limiteLeituraSegundos = 0;
    OpcoesTls tls;
};

// The connect options as a QSqlDatabase keeps them (so a cloned connection keeps them too):
// the time limits under the client library's names, then the TLS settings, each value
// percent-encoded so a path may hold any character.
QString TextoOpcoes(int limiteConexaoSegundos, int limiteLeituraSegundos, const OpcoesTls& tls);
// Reads back what TextoOpcoes wrote (unknown options are ignored) into `parametros`.
void LerOpcoes(const QString& texto, ParametrosConexao& parametros);

// Connects a handle fresh from mysql_init. Empty on success; otherwise the reason, the client
// library's text as it gave it, or a Portuguese sentence naming why a secure connection was
// refused. The handle is the caller's to close either way.
QString ConectarCliente(st_mysql* mysql, const ParametrosConexao& parametros);

// "TLSv1.3" and the like for an encrypted connection, empty for one in clear.
QString VersaoTls(st_mysql* mysql);
