/*
 * Reaches the client library's handle beneath an open Qt connection and uses it for what
 * QSqlDatabase does not expose. ManipuladorDa is the single way to that handle; IdentificarConexao
 * and SoqueteDa both go through it. The ConexaoNativa that IdentificarConexao fills is what
 * InterromperConsulta needs to stop a running statement from a second, separately opened client
 * connection.
 */
#include "dao/ConexaoNativa.h"

#include <QSqlDriver>
#include <QVariant>

#include <mysql.h>

// The driver hands its handle out under the client library's type name, which is MYSQL* or, as
// Qt 6 spells the struct, st_mysql*.
MYSQL* ManipuladorDa(const QSqlDatabase& conexao) {
    if (!conexao.isOpen() || !conexao.driver()) return nullptr;
    const QVariant handle = conexao.driver()->handle();
    const QByteArray tipo = handle.typeName();
    // A driver whose handle is of another type, or a connection already closed, yields null rather
    // than a wrong cast.
    if (!handle.isValid() || (tipo != "MYSQL*" && tipo != "st_mysql*")) return nullptr;
    // The QVariant stores the pointer itself, so its data is a MYSQL* to read once more.
    return *static_cast<MYSQL* const*>(handle.constData());
}

ConexaoNativa IdentificarConexao(const QSqlDatabase& conexao) {
    ConexaoNativa nativa{conexao.hostName(), conexao.port(), conexao.userName(), conexao.password()};
    if (MYSQL* mysql = ManipuladorDa(conexao)) nativa.id = mysql_thread_id(mysql);
    nativa.soquete = SoqueteDa(conexao);
    return nativa;
}

qintptr SoqueteDa(const QSqlDatabase& conexao) {
    MYSQL* mysql = ManipuladorDa(conexao);
    return mysql ? qintptr(mysql_get_socket(mysql)) : -1;
}

bool InterromperConsulta(const ConexaoNativa& alvo, int limiteSegundos) {
    // An id of 0 names no server thread, so nothing is sent.
    if (alvo.id == 0) return false;
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql) return false;
    const unsigned int limite = unsigned(limiteSegundos);
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &limite);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &limite);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &limite);
    const QByteArray host = alvo.host.toUtf8();
    const QByteArray usuario = alvo.usuario.toUtf8();
    const QByteArray senha = alvo.senha.toUtf8();
    bool interrompida = false;
    // An empty host goes as null, which the client library takes as the local host; a negative
    // port goes as 0, its default port.
    if (mysql_real_connect(mysql, host.isEmpty() ? nullptr : host.constData(), usuario.constData(), senha.constData(),
                           nullptr, unsigned(qMax(alvo.porta, 0)), nullptr, 0)) {
        const QByteArray comando = "KILL QUERY " + QByteArray::number(qulonglong(alvo.id));
        interrompida = mysql_real_query(mysql, comando.constData(), comando.size()) == 0;
    }
    // The handle from mysql_init is closed whether or not the connect succeeded.
    mysql_close(mysql);
    return interrompida;
}
