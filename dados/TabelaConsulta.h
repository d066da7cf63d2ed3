#pragma once

#include "plataforma/relatorio/TabelaDados.h"

class QSqlQuery;

// Every row of the query, from the first, as a report's rows: the report engine knows no
// database, so its rows are taken from a query here. The query stays open, positioned on its last
// row. Raises Erro for a forward-only query that has already moved on.
TabelaDados TabelaDaConsulta(QSqlQuery& consulta);
