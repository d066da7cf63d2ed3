#pragma once

#include "dao/ClienteMariaDb.h"

#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

// The client library's own view of a connection, for what Qt's face does not offer: the
// server's id of the connection, the socket that carries its answers, and a statement stopped
// from a second connection.
struct ConexaoNativa {
    ParametrosConexao parametros;  // how to open another connection to the same server, TLS included
    unsigned long id = 0;          // the server's id of the connection, 0 when unknown
    qintptr soquete = -1;          // -1 when unknown
};

// The client library's handle of an open connection; null when it is closed.
st_mysql* ClienteDa(const QSqlDatabase& conexao);

// Read from an open connection, on its own thread.
ConexaoNativa IdentificarConexao(const QSqlDatabase& conexao);
qintptr SoqueteDa(const QSqlDatabase& conexao);

// Sends "KILL QUERY <id>" on a connection of its own, made with the client library alone (no Qt
// connection registry), so any thread may call it while the target's thread is blocked in a
// statement. Gives up after `limiteSegundos` of silence (connecting included). False when the
// statement could not be stopped this way (the server did not answer, or refused).
bool InterromperConsulta(const ConexaoNativa& alvo, int limiteSegundos);
