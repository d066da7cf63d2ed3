#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

// The client library beneath a QMYSQL connection, for what Qt does not offer: the server's id of
// the connection, the socket that carries its answers, and a statement stopped from a second
// connection.
struct ConexaoNativa {
    QString host;
    int porta = 0;
    QString usuario;
    QString senha;
    unsigned long id = 0;  // the server's id of the connection, 0 when unknown
    qintptr soquete = -1;  // -1 when unknown
};

struct st_mysql;

// The client library's own handle of an open connection, for the reads Qt does not offer
// (dao/LeituraContinua.h); null when the connection is closed or not the client library's.
st_mysql* ManipuladorDa(const QSqlDatabase& conexao);
// Read from an open connection, on its own thread.
ConexaoNativa IdentificarConexao(const QSqlDatabase& conexao);
qintptr SoqueteDa(const QSqlDatabase& conexao);

// Sends "KILL QUERY <id>" on a connection of its own, made with the client library alone (no Qt
// connection registry), so any thread may call it while the target's thread is blocked in a
// statement. Gives up after `limiteSegundos` of silence (connecting included). False when the
// statement could not be stopped this way (the server did not answer, or refused).
bool InterromperConsulta(const ConexaoNativa& alvo, int limiteSegundos);
