// The process-wide state: the one shared connection and the head-office branch.
#include "UDados.h"

#include "Erro.h"
#include "Ini.h"
#include "UDao.h"

namespace {

// The shared connection is kept by its registered name; empty until Conectar succeeds.
QString nomeConexao;
// -1 means not read yet, or not configured, so the file is read again on the next call.
int codigoFilialMatriz = -1;

}  // namespace

void TDadosExportacao::Conectar() {
    const QSqlDatabase conexao = TDao::CriarConexao(QString(), QStringLiteral("ip"));
    nomeConexao = conexao.connectionName();
}

void TDadosExportacao::GarantirConexao() {
    QSqlDatabase conexao = GetConexao();
    QSqlQuery teste(conexao);
    if (conexao.isOpen() && teste.exec(QStringLiteral("select 1")) && TDao::RespostaCompleta(teste)) return;
    try {
        TDao::Reconectar(conexao);
    } catch (const Erro& erro) {
        throw ErroBanco(QStringLiteral("A conexão com o banco de dados foi perdida e não pôde ser refeita.\r\n"
                                       "Descrição do Erro: ") +
                        erro.texto());
    }
}

QSqlDatabase TDadosExportacao::GetConexao() {
    if (nomeConexao.isEmpty()) return QSqlDatabase();
    return QSqlDatabase::database(nomeConexao, false);
}

QSqlDatabase TDadosExportacao::AbrirConexaoPropria(int limiteLeituraSegundos) {
    return TDao::CopiarConexao(nomeConexao, limiteLeituraSegundos);
}

int TDadosExportacao::LerFilialMatriz() {
    if (codigoFilialMatriz != -1) return codigoFilialMatriz;
    const ArquivoIni ini(TDao::CaminhoConfiguracao(QString()));
    codigoFilialMatriz = ini.lerInteiro(QStringLiteral("FilialMatriz"), QStringLiteral("CodFisica"), -1);
    return codigoFilialMatriz;
}

std::unique_ptr<QSqlQuery> TDadosExportacao::ConsultarEmpresas() {
    return TDao::AbrirConsulta(GetConexao(),
                               QStringLiteral("select empresa_id, nome from empresa where apagado <> \"S\" order by nome"),
                               true);
}

QString TDadosExportacao::DescricaoFilial(int filial) {
    const QString sql =
        QStringLiteral("select concat(filial_id, \" - \",nome,\" (\",cgc,\")\") from filial where filial_id = ") +
        QString::number(filial);
    return TDao::ConsultarValor(GetConexao(), sql, QStringLiteral("FILIAL NÃO LOCALIZADA"), true).toString();
}
