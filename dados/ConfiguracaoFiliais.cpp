/*
 * Keeps the branch codes that the export file carries and serves the settings grid that edits
 * them, all on the shared connection except FiliaisForaDaLista, which takes the caller's.
 * ConsultarFiliais reads the branches with their codes in two passes: the listed ones first, then
 * those left out, each with its reason. GravarCodigosFiliais stores the edited codes. RecusaCodigo
 * and RecusaCodigosRepetidos check codes before they are stored. Both checks and the summary's
 * names go through CodigoNoArquivo, so codes are compared as the file would write them.
 */
#include "dados/ConfiguracaoFiliais.h"

#include "dados/ConexaoCompartilhada.h"
#include "dados/LayoutRegistros.h"
#include "dao/UDao.h"
#include "plataforma/Cp1252.h"

#include <QHash>
#include <QSqlQuery>

namespace {

// The left join keeps branches with no row in the code table, and coalesce gives them an empty
// code.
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

// The branches the list above leaves out: offices and deleted branches.
const QString ForaDaLista = QStringLiteral(" (filial.escritorio = \"S\" or filial.apagado = \"S\") ");

// %1 takes ForaDaLista; escritorio is read so MotivoForaDaLista can say why each branch is left
// out.
const QString SqlFiliaisForaDaLista = QStringLiteral(
    " select filial.filial_id, concat(filial.filial_id, \" - \", filial.nome) as nome_filial, filial.cgc, "
    " coalesce(quelvar_config_filial.codigo_quelvar, \"\") as codigo_quelvar, filial.escritorio "
    " from filial left join quelvar_config_filial on filial.filial_id = quelvar_config_filial.filial_id "
    " where %1 order by filial.filial_id ");

// %1 is a comma-joined list of numeric ids and %2 is ForaDaLista, so only sent branches that the
// grid leaves out come back.
const QString SqlFiliaisEnviadasForaDaLista = QStringLiteral(
    " select concat(filial.filial_id, \" - \", filial.nome) as nome_filial, filial.escritorio, "
    " coalesce(quelvar_config_filial.codigo_quelvar, \"\") as codigo_quelvar "
    " from filial left join quelvar_config_filial on filial.filial_id = quelvar_config_filial.filial_id "
    " where filial.filial_id in (%1) and %2 order by filial.filial_id ");

// The office test comes first, so a branch that is both an office and deleted is reported as
// "escritório".
QString MotivoForaDaLista(const QSqlQuery& linha) {
    return linha.value(QStringLiteral("escritorio")).toString() == QLatin1String("S") ? QStringLiteral("escritório")
                                                                                      : QStringLiteral("apagada");
}

}  // namespace

QString SqlCriarConfigFilial() {
    return QStringLiteral(
        "CREATE TABLE if not exists `quelvar_config_filial` (  \r\n"
        "  `filial_id` INT(11) NOT NULL DEFAULT \"0\", \r\n"
        "  `codigo_quelvar` VARCHAR(20) NOT NULL DEFAULT \"\", \r\n"
        "  PRIMARY KEY (`filial_id`) ) \r\n");
}

void CriarTabelaConfigFilial() { TDao::ExecutarSql(ConexaoCompartilhada::Conexao(), SqlCriarConfigFilial()); }

QList<FilialQuelvar> ConsultarFiliais() {
    const auto consulta = TDao::AbrirConsulta(ConexaoCompartilhada::Conexao(), SqlFiliais);
    QList<FilialQuelvar> filiais;
    while (consulta->next()) {
        filiais.append({consulta->value(QStringLiteral("filial_id")).toInt(),
                        consulta->value(QStringLiteral("nome_filial")).toString(),
                        consulta->value(QStringLiteral("cgc")).toString(),
                        consulta->value(QStringLiteral("codigo_quelvar")).toString()});
    }
    // These rows take the reason as a fifth member; the first pass leaves it at the struct's empty
    // default.
    const auto fora = TDao::AbrirConsulta(ConexaoCompartilhada::Conexao(), SqlFiliaisForaDaLista.arg(ForaDaLista));
    while (fora->next()) {
        filiais.append({fora->value(QStringLiteral("filial_id")).toInt(),
                        fora->value(QStringLiteral("nome_filial")).toString(),
                        fora->value(QStringLiteral("cgc")).toString(),
                        fora->value(QStringLiteral("codigo_quelvar")).toString(), MotivoForaDaLista(*fora)});
    }
    return filiais;
}

void GravarCodigosFiliais(const QList<FilialQuelvar>& filiais) {
    TSqlMount comando(SQLMountType::Replace, QStringLiteral("quelvar_config_filial"));
    for (const FilialQuelvar& filial : filiais) {
        // Cleared for each branch so no value of the previous branch is sent again; replace
        // overwrites the row that has the same filial_id.
        comando.Clear();
        comando.AddInteger(QStringLiteral("filial_id"), filial.filial_id);
        // The column takes no NULL: a code cleared in the grid is the empty text.
        comando.AddString(QStringLiteral("codigo_quelvar"),
                          filial.codigo_quelvar.isNull() ? QStringLiteral("") : filial.codigo_quelvar);
        TDao::ExecutarSqlMount(ConexaoCompartilhada::Conexao(), comando);
    }
}

QString CodigoNoArquivo(const QString& codigo) {
    // The code goes through cp1252 and back, so padding and cutting happen on the bytes the file
    // holds.
    return cp1252::decodificar(CampoCodigoFilial.Ajustar(cp1252::codificar(codigo)));
}

QString RecusaCodigo(const QString& codigo) {
    // A code exactly as long as the field passes; the length is counted in QString characters.
    if (codigo.size() <= CampoCodigoFilial.largura) return {};
    return QStringLiteral("O arquivo leva o código Quelvar com no máximo %1 caracteres; \"%2\" tem %3.")
        .arg(CampoCodigoFilial.largura)
        .arg(codigo)
        .arg(codigo.size());
}

QString RecusaCodigosRepetidos(const QList<FilialQuelvar>& filiais) {
    // Keyed by the code's file form, holding the first branch found with it.
    QHash<QString, const FilialQuelvar*> donos;
    for (const FilialQuelvar& filial : filiais) {
        if (filial.codigo_quelvar.isEmpty()) continue;
        // Codes that differ as typed can still collide here: "1" and "01" both go out as "0001",
        // so the second branch is refused.
        const QString noArquivo = CodigoNoArquivo(filial.codigo_quelvar);
        if (const FilialQuelvar* dono = donos.value(noArquivo)) {
            return QStringLiteral(
                       "As filiais \"%1\" e \"%2\" iriam no arquivo com o mesmo código Quelvar, %3. Cada filial "
                       "precisa de um código só seu.")
                .arg(dono->nome_filial, filial.nome_filial, noArquivo);
        }
        donos.insert(noArquivo, &filial);
    }
    return {};
}

QStringList FiliaisForaDaLista(const QSqlDatabase& conexao, const QList<int>& filiais) {
    // Returning early avoids building "in ()", which the server would reject.
    if (filiais.isEmpty()) return {};
    QStringList ids;
    for (int filial : filiais) ids << QString::number(filial);
    const auto consulta =
        TDao::AbrirConsulta(conexao, SqlFiliaisEnviadasForaDaLista.arg(ids.join(QLatin1Char(',')), ForaDaLista));
    QStringList nomes;
    while (consulta->next()) {
        nomes << QStringLiteral("%1 (%2, código %3)")
                     .arg(consulta->value(QStringLiteral("nome_filial")).toString(), MotivoForaDaLista(*consulta),
                          CodigoNoArquivo(consulta->value(QStringLiteral("codigo_quelvar")).toString()));
    }
    return nomes;
}
