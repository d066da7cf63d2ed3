#pragma once

#include "dados/IProgresso.h"
#include "dados/ServicoGeracao.h"

#include "plataforma/Erro.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CancelamentoGeracao;
class ComandoEnviado;

// The export run: collects the qualifying sale lines into a temporary table, reads one row per
// coupon and writes the H, C, I and T records to the export file.

// A run refused because numbers of its sales do not fit their fields: nothing was written and
// the older file stays. The text says so; `valores` names each value and its sale, one a line,
// the first ones up to a limit, then how many more.
class ErroValoresForaDoCampo : public Erro {
public:
    ErroValoresForaDoCampo(bool comReceita, int quantos, QStringList valores);
    const QStringList& valores() const { return m_valores; }

private:
    QStringList m_valores;
};

// The server stayed silent past the generation's limit (PedidoGeracao::tempoLimiteSegundos) and
// the run was given up. The text says so and names the settings file's key for the limit; a front
// end with a way of its own to set it tells of that itself.
class ErroServidorSilencioso : public ErroBanco {
public:
    ErroServidorSilencioso(int segundos, const QString& descricao);
};

// The table of the next run, built by the server while the program finishes the run before:
// "Ambos" sends the second run's statement once the first run has read its last row, and the
// second run takes the answer. Dropped unanswered, the statement is stopped (ComandoEnviado).
class PreparoAntecipado {
public:
    explicit PreparoAntecipado(const QSqlDatabase& conexao);
    ~PreparoAntecipado();
    PreparoAntecipado(const PreparoAntecipado&) = delete;
    PreparoAntecipado& operator=(const PreparoAntecipado&) = delete;

    // Drops the last run's table and sends the statement of the pedido's table, with or without
    // prescription, without waiting for it.
    void Enviar(const PedidoGeracao& pedido, bool comReceita);
    bool Enviado() const { return m_comando != nullptr; }
    // Waits for the table: the number of lines the server put into it.
    int Aguardar();

private:
    QSqlDatabase m_conexao;
    std::unique_ptr<ComandoEnviado> m_comando;
    PedidoGeracao m_pedido;  // what was sent, should the server refuse its index
    bool m_comReceita = false;
};

// How a run meets the runs beside it in one generation.
struct EncadeamentoExecucao {
    // Where this run's table was sent ahead, when it was; null or unsent: the run builds it.
    PreparoAntecipado* preparo = nullptr;
    // Called once the run needs the connection no more, before its file is finished.
    std::function<void()> aoLiberarConexao;
};

// Builds the file of the pedido's company, period, date kind and head office, with or without
// prescription, on `conexao` (which holds the run's temporary table), and tells what it wrote
// (mostrarRelatorio is the caller's). `progresso` and `cancelamento` may be null. The coupon
// rows the run found are kept when the pedido asks (none when it found nothing).
ExecucaoGeracao GerarArquivo(const QSqlDatabase& conexao, const PedidoGeracao& pedido, bool comReceita,
                             IProgresso* progresso, CancelamentoGeracao* cancelamento = nullptr,
                             const EncadeamentoExecucao& encadeamento = {});
// The index of tmp_itens_exportacao by coupon: with the columns of an I record, or, where the
// server cannot build that one, the coupon's alone.
enum class IndiceItens { ComColunasDoItem, SoCupom };
// The statement that builds tmp_itens_exportacao.
QString SqlPrepararItens(TipoData tipoData, bool comReceita, QDate inicio, QDate fim, int empresa,
                         IndiceItens indice = IndiceItens::ComColunasDoItem);
// Builds tmp_itens_exportacao on `conexao`, with the index the server can build; the number of
// lines the server put into it.
int PrepararItens(const QSqlDatabase& conexao, TipoData tipoData, bool comReceita, QDate inicio, QDate fim,
                  int empresa);
// One row per coupon of tmp_itens_exportacao, with its branch's Quelvar code.
QString SqlCupons();
