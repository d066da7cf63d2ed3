/*
 * Splits the configured address into host and port, rejects a port the client library cannot
 * reach, then sets the five connection fields on the QSqlDatabase; time limits and TLS are left to
 * the caller.
 */
#include "dao/UConfiguraConexaoMyDac.h"

#include "plataforma/Erro.h"

void TConfiguraConexaoMyDac::Configurar(QSqlDatabase& conexao, const QString& endereco, const QString& banco,
                                        const QString& usuario, const QString& senha) {
    QString host;
    int porta = 0;
    // An address whose colon has no digits after it, as "host:abc", takes port 3306; "host:0"
    // gives 0 and is refused below.
    SepararPorta(endereco, host, porta);
    // The client library would take a larger number modulo 65536 and quietly reach another port.
    if (porta < 1 || porta > 65535)
        throw Erro(QStringLiteral("A porta %1 do endereço \"%2\" não é válida: informe uma porta de 1 a 65535.")
                       .arg(porta)
                       .arg(endereco));
    conexao.setHostName(host);
    conexao.setPort(porta);
    conexao.setDatabaseName(banco);
    conexao.setUserName(usuario);
    conexao.setPassword(senha);
}
