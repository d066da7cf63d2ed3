#pragma once

#include "dados/IProgresso.h"
#include "dados/ServicoGeracao.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

class CancelamentoGeracao;

// The export run: collects the qualifying sale lines into a temporary table, reads one row per
// coupon and writes the H, C, I and T records to the export file.

// Builds the file of the pedido's company, period, date kind and head office, with or without
// prescription, on `conexao` (which holds the run's temporary table), and tells what it wrote
// (mostrarRelatorio is the caller's). `progresso` and `cancelamento` may be null. The coupon
// rows the run found are kept when the pedido asks (none when it found nothing).
ExecucaoGeracao GerarArquivo(const QSqlDatabase& conexao, const PedidoGeracao& pedido, bool comReceita,
                             IProgresso* progresso, CancelamentoGeracao* cancelamento = nullptr);
// Builds tmp_itens_exportacao on `conexao`; the number of lines the server put into it.
int PrepararItens(const QSqlDatabase& conexao, bool porLancamento, bool comReceita, QDate inicio, QDate fim,
                  int empresa);
// One row per coupon of tmp_itens_exportacao, with its branch's Quelvar code.
QString SqlCupons();
// A query whose DECIMAL values arrive as their exact text.
QSqlQuery NovaConsulta(const QSqlDatabase& conexao);
