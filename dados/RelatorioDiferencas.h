#pragma once

#include "dados/ComparacaoArquivos.h"
#include "plataforma/relatorio/ModeloRelatorio.h"
#include "plataforma/relatorio/TabelaDados.h"

// The list of changed coupons between two export files as a report, so the Histórico window
// exports it in every format the previews know.

// "Cupons alterados", with `subtitulo` (which files were compared) under the title.
ModeloRelatorio ModeloRelDiferencas(const QString& subtitulo);
// One row per changed coupon: mudanca, filial, documento, data, itens_antes, itens_depois,
// total_antes, total_depois (reais).
TabelaDados TabelaDiferencas(const ComparacaoArquivos& comparacao);
// "novo", "removido" or "alterado".
QString NomeDaMudanca(MudancaCupom mudanca);
