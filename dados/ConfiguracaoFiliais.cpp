#include "dados/ConfiguracaoFiliais.h"

#include "dados/ConexaoCompartilhada.h"
#include "dao/UDao.h"

namespace {

const QString SqlFiliais = QStringLiteral(
    " select \r\n"
    "  filial.filial_id,  \r\n"
    "  concat(filial.filial_id, \" - \", filial.nome) as nome_filial,  \r\n"
    "  filial.cgc,  \r\n"
    "  coalesce(quelvar_config_filial.codigo_quelvar, \"\") as codigo_quelvar  \r\n"
    " from  \r\n"
    "  filial  \r\n"
    " left join quelvar_config_filial on  \r\n"
    "   filial.filial_id = quelvar_config_filial.filial_id \r\n"
    " where \r\n"
    "   filial.escritorio <> \"S\" and  \r\n"
    "   filial.apagado <> \"S\"  \r\n");

}  // namespace

QString SqlCriarConfigFilial() {
    return QStringLiteral(
        "CREATE TABLE if not exists `quelvar_config_filial` (  \r\n"
        "  `filial_id` INT(11) NOT NULL DEFAULT \"0\", \r\n"
        "  `codigo_quelvar` VARCHAR(20) NOT NULL DEFAULT \"\", \r\n"
        "  PRIMARY KEY (`filial_id`) ) \r\n");
}

void CriarTabelaConfigFilial() { TDao::ExecutarSql(ConexaoCompartilhada::Conexao(), SqlCriarConfigFilial(), true); }

QList<FilialQuelvar> ConsultarFiliais() {
    const auto consulta = TDao::AbrirConsulta(ConexaoCompartilhada::Conexao(), SqlFiliais, true);
    QList<FilialQuelvar> filiais;
    while (consulta->next()) {
        filiais.append({consulta->value(QStringLiteral("filial_id")).toInt(),
                        consulta->value(QStringLiteral("nome_filial")).toString(),
                        consulta->value(QStringLiteral("cgc")).toString(),
                        consulta->value(QStringLiteral("codigo_quelvar")).toString()});
    }
    return filiais;
}

void GravarCodigosFiliais(const QList<FilialQuelvar>& filiais) {
    TSqlMount comando(smReplace, QStringLiteral("quelvar_config_filial"));
    for (const FilialQuelvar& filial : filiais) {
        comando.Clear();
        comando.AddInteger(QStringLiteral("filial_id"), filial.filial_id);
        comando.AddString(QStringLiteral("codigo_quelvar"), filial.codigo_quelvar);
        TDao::ExecutarSqlMount(ConexaoCompartilhada::Conexao(), comando, true);
    }
}
