#include "dados/TabelaConsulta.h"

#include "plataforma/Erro.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

TabelaDados TabelaDaConsulta(QSqlQuery& consulta) {
    // Read past its start, a forward-only query would silently give an empty report.
    if (consulta.isForwardOnly() && consulta.at() != QSql::BeforeFirstRow)
        throw Erro(QStringLiteral("As linhas do relatório não podem ser relidas desde a primeira."));
    const QSqlRecord registro = consulta.record();
    QStringList nomes;
    for (int i = 0; i < registro.count(); ++i) nomes << registro.fieldName(i);

    // The types are known once the first row is read; without rows the columns are texts.
    std::optional<TabelaDados> tabela;
    for (bool ha = consulta.first(); ha; ha = consulta.next()) {
        if (!tabela) {
            QList<TabelaDados::Coluna> colunas;
            for (int i = 0; i < nomes.size(); ++i)
                colunas.append({nomes[i], TabelaDados::TipoDoValor(consulta.value(i))});
            tabela.emplace(colunas);
        }
        tabela->acrescentarLinha();
        for (int i = 0; i < nomes.size(); ++i) tabela->definir(i, consulta.value(i));
    }
    return tabela ? std::move(*tabela) : TabelaDados(nomes, {});
}
