/*
 * Only the shared connection's registered name is kept here, and every call looks the connection
 * up by that name. Garantir and AplicarTls hand that same registered connection to
 * TDao::Reconectar rather than making a new one.
 */
#include "dados/ConexaoCompartilhada.h"

#include "dados/ConfiguracaoExportacao.h"
#include "dao/UDao.h"
#include "plataforma/Erro.h"

#include <QSqlQuery>

namespace {

// Kept by its registered name; empty until Conectar succeeds.
QString nomeConexao;

}  // namespace

void ConexaoCompartilhada::Conectar() {
    const QSqlDatabase conexao = TDao::CriarConexao(QString(), QStringLiteral("ip"), ConfiguracaoExportacao::LerTls());
    nomeConexao = conexao.connectionName();
}

void ConexaoCompartilhada::Garantir() {
    QSqlDatabase conexao = Conexao();
    QSqlQuery teste(conexao);
    // The connection is kept only when it is open and a trivial query both runs and gets its full
    // answer; anything else leads to one reconnect attempt.
    if (conexao.isOpen() && teste.exec(QStringLiteral("select 1")) && TDao::RespostaCompleta(teste)) return;
    try {
        TDao::Reconectar(conexao);
    } catch (const Erro& erro) {
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados foi perdida e não pôde ser refeita.\r\n"
                                       "Descrição do Erro: ") +
                        erro.texto());
    }
}

QSqlDatabase ConexaoCompartilhada::Conexao() {
    if (nomeConexao.isEmpty()) return QSqlDatabase();
    return QSqlDatabase::database(nomeConexao, false);
}

void ConexaoCompartilhada::AplicarTls(const OpcoesTls& tls) {
    QSqlDatabase conexao = Conexao();
    // Nothing is done before Conectar, or when the settings equal the current ones.
    if (!conexao.isValid() || TDao::Tls(conexao) == tls) return;
    TDao::DefinirTls(conexao, tls);
    TDao::Reconectar(conexao);
}

QString ConexaoCompartilhada::DescricaoCriptografia() {
    const QString versao = TDao::DescricaoTls(Conexao());
    return versao.isEmpty() ? QString() : QStringLiteral("conexão criptografada (%1)").arg(versao);
}

QSqlDatabase ConexaoCompartilhada::AbrirPropria(int limiteLeituraSegundos) {
    return TDao::CopiarConexao(nomeConexao, limiteLeituraSegundos);
}
