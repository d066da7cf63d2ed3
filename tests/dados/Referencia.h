#pragma once

#include <QByteArray>
#include <QSqlDatabase>

class TabelaDados;

// The export file as it is written when each coupon's items are fetched with a keyed query of
// their own ("select * from tmp_itens_exportacao where filial_id = X and numlanc = Y"), the
// straightforward way the engine's single read must agree with byte for byte.
// `cupons` are the coupon rows of a run on `conexao`, whose temporary table is still there;
// `header` is the H record of the file under comparison, since it carries the clock.
QByteArray ArquivoPorCupom(const QSqlDatabase& conexao, const TabelaDados& cupons, bool comReceita,
                           const QByteArray& header);

// The verifier's problems with an export file, one per line; empty when it verifies.
QString ProblemasDoArquivo(const QByteArray& arquivo);
