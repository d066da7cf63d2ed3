#pragma once

#include "dados/ConfiguracaoExportacao.h"
#include "dados/IProgresso.h"
#include "dados/TipoData.h"
#include "plataforma/Money.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ArquivoExportacao;
class CancelamentoGeracao;

// One generation as the main window runs it and the command line repeats it: one export run, or
// for "Ambos" the run without prescription and then the one with it.

enum class TipoVendas { ComReceita, SemReceita, Ambos };

struct PedidoGeracao {
    int empresa = 0;
    TipoVendas vendas = TipoVendas::ComReceita;
    TipoData tipoData = TipoData::Lancamento;
    QDate de;
    QDate ate;
    QString diretorio;  // where the files go
    // Keeps each run's coupon rows for its report; a generation that makes no report spares the
    // memory.
    bool guardarCupons = true;
    // The header's head office, read by the caller with its other choices: the run reads no
    // settings file, so what was checked is what is written.
    QString cnpjMatriz{};
    QString nomeMatriz{};
    // How long the server may stay silent on the generation's connection before the run gives
    // up; a slow build of a big period's temporary table must fit in it.
    int tempoLimiteSegundos = ConfiguracaoExportacao::TempoLimitePadrao;
    // The company's name as the ERP lists it, for the history record.
    QString nomeEmpresa{};
};

// One export run of a generation.
struct ExecucaoGeracao {
    bool comReceita = false;  // PROMED (with prescription) or PROFARM
    QString mensagem;         // "Arquivo ... gerado com sucesso." or "... não gerado. ..."
    TabelaDados cupons;       // the run's coupon rows, for its report (when kept)
    // Whether the main window prepares and shows this run's report: a run that found coupons,
    // and always the second run of "Ambos" (when the rows are kept).
    bool mostrarRelatorio = false;
    // What the file holds, for the summary's details; when no file was written, an empty path
    // and zeros.
    QString arquivo;  // full path, native separators
    int quantidadeCupons = 0;
    int quantidadeItens = 0;
    Money total;
    // "<id> - <nome>" of the branches whose coupons went out with code 0000, having no Quelvar
    // code, in the order of their ids.
    QStringList filiaisSemCodigo;
    // The sale lines with no entry in the ERP's movement (no movment row): they make no coupon,
    // so neither the file nor the report holds them. Their number and the sum of their values.
    int linhasSemMovimento = 0;
    Money totalSemMovimento;
    // The ids of the branches whose coupons the file carries, ascending.
    QList<int> filiaisEnviadas;
    // Those of them the settings grid does not list (offices, deleted branches), each with the
    // code its coupons carry: see FiliaisForaDaLista.
    QStringList filiaisForaDaLista;
    // The file written and verified, waiting to take the older one's place; the generation puts
    // every run's file in place at once, and a file let go without that is removed.
    std::shared_ptr<ArquivoExportacao> pendente;
    // When the file replaced an older one: "Substituiu o arquivo gerado em ...: ..." and, when
    // that file came from another company, a sentence that says so; then the changed coupons,
    // one a line.
    QString substituicao;
    QString diferencas;
};

struct ResultadoGeracao {
    QString mensagem;                  // the summary, the runs' texts in the order shown
    QList<ExecucaoGeracao> execucoes;  // in the order they ran
};

// Runs the generation on a connection of its own, opened and released here, so it may run on any
// thread; `progresso` (may be null) is called on that thread. The output folder is held for the
// whole generation (PastaSaida): a folder another generation holds is refused at once with Erro.
// The files of all its runs take the older files' places together, once every run has written
// and verified its own: each older file goes into the history folder and each file written gets
// an entry in the history record (HistoricoGeracoes.h). An error or a cancel leaves every older
// file as it was, says so, and removes what the runs wrote. With `cancelamento`, another thread
// may stop it: it then raises ErroCancelado. `dentroDaPasta`, when given, runs once the files are
// in place and before the folder is let go, so what it writes there cannot race another
// generation.
ResultadoGeracao ExecutarGeracao(const PedidoGeracao& pedido, IProgresso* progresso,
                                 CancelamentoGeracao* cancelamento = nullptr,
                                 const std::function<void(ResultadoGeracao&)>& dentroDaPasta = {});

// For each file written: its full path, coupons, items, total in reais, and the branches that
// went out without a code. Counts and the total with thousands separators. Lines end with CR LF;
// empty when no file was written.
QString DetalhesGeracao(const ResultadoGeracao& resultado);
// What the clerk must see beside the summary, one line each, for all the files together: the
// branches sent with code 0000, and those sent that the settings grid does not list. Empty when
// there is nothing to tell.
QStringList AvisosGeracao(const ResultadoGeracao& resultado);
