#include "dao/ConexaoNativa.h"

#include "dao/DriverMariaDb.h"

#include <mysql.h>

st_mysql* ClienteDa(const QSqlDatabase& conexao) {
    const auto* driver = dynamic_cast<const DriverMariaDb*>(conexao.driver());
    return driver && conexao.isOpen() ? driver->cliente() : nullptr;
}

ConexaoNativa IdentificarConexao(const QSqlDatabase& conexao) {
    ConexaoNativa nativa;
    LerOpcoes(conexao.connectOptions(), nativa.parametros);
    nativa.parametros.host = conexao.hostName();
    nativa.parametros.porta = conexao.port();
    nativa.parametros.usuario = conexao.userName();
    nativa.parametros.senha = conexao.password();
    if (MYSQL* mysql = ClienteDa(conexao)) nativa.id = mysql_thread_id(mysql);
    nativa.soquete = SoqueteDa(conexao);
    return nativa;
}

qintptr SoqueteDa(const QSqlDatabase& conexao) {
    MYSQL* mysql = ClienteDa(conexao);
    return mysql ? qintptr(mysql_get_socket(mysql)) : -1;
}

bool InterromperConsulta(const ConexaoNativa& alvo, int limiteSegundos) {
    if (alvo.id == 0) return false;
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql) return false;
    ParametrosConexao parametros = alvo.parametros;
    parametros.banco.clear();
    parametros.limiteConexaoSegundos = limiteSegundos;
    parametros.limiteLeituraSegundos = limiteSegundos;
    bool interrompida = false;
    if (ConectarCliente(mysql, parametros).isEmpty()) {
        const QByteArray comando = "KILL QUERY " + QByteArray::number(qulonglong(alvo.id));
        interrompida = mysql_real_query(mysql, comando.constData(), comando.size()) == 0;
    }
    mysql_close(mysql);
    return interrompida;
}
