/*
 * Looks up the companies for the main window, and one branch's description, on the shared
 * connection, returning plain values.
 */
#include "dados/ConsultasErp.h"

#include "dados/ConexaoCompartilhada.h"
#include "dao/UDao.h"

QList<Empresa> ConsultasErp::Empresas() {
    const auto consulta = TDao::AbrirConsulta(
        ConexaoCompartilhada::Conexao(),
        QStringLiteral("select empresa_id, nome from empresa where apagado <> \"S\" order by nome"));
    QList<Empresa> empresas;
    while (consulta->next())
        empresas.append({consulta->value(QStringLiteral("empresa_id")).toInt(),
                         consulta->value(QStringLiteral("nome")).toString()});
    return empresas;
}

QString ConsultasErp::DescricaoFilial(int filial) {
    // The id is formatted as a number into the statement; the given fallback text stands in when
    // no branch matches.
    const QString sql =
        QStringLiteral("select concat(filial_id, \" - \",nome,\" (\",cgc,\")\") from filial where filial_id = ") +
        QString::number(filial);
    return TDao::ConsultarValor(ConexaoCompartilhada::Conexao(), sql, QStringLiteral("FILIAL NÃO LOCALIZADA"))
        .toString();
}
