#pragma once

#include "IProgresso.h"
#include "TabelaDados.h"

#include <QDate>
#include <QList>
#include <QString>

// One generation as the main window runs it and the command line repeats it: one export run, or
// for "Ambos" the run without prescription and then the one with it.

enum class TipoVendas { ComReceita, SemReceita, Ambos };

struct PedidoGeracao {
    int empresa = 0;
    TipoVendas vendas = TipoVendas::ComReceita;
    bool porLancamento = true;  // the period filters the entry date, else the due date
    QDate de;
    QDate ate;
    QString diretorio;  // where the files go
    // Keeps each run's coupon rows for its report; a generation that makes no report spares the
    // memory.
    bool guardarCupons = true;
};

// One export run of a generation.
struct ExecucaoGeracao {
    bool comReceita = false;  // PROMED (with prescription) or PROFARM
    TabelaDados cupons;       // the run's coupon rows, for its report (when kept)
    // Whether the main window prepares and shows this run's report: a run that found coupons,
    // and always the second run of "Ambos" (when the rows are kept).
    bool mostrarRelatorio = false;
};

struct ResultadoGeracao {
    QString mensagem;                  // the summary, the runs' texts in the order shown
    QList<ExecucaoGeracao> execucoes;  // in the order they ran
};

// Runs the generation on a connection of its own, opened and released here, so it may run on any
// thread; `progresso` (may be null) is called on that thread. Errors pass unchanged; the files of
// the runs that ended before stay written.
ResultadoGeracao ExecutarGeracao(const PedidoGeracao& pedido, IProgresso* progresso);
