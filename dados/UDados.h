#pragma once

#include "IProgresso.h"
#include "Money.h"
#include "ServicoGeracao.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <memory>

class CancelamentoGeracao;

// The process-wide state (the one shared connection, the head-office branch) and the export
// engine. Never instantiated: everything is class-level.
class TDadosExportacao {
public:
    TDadosExportacao() = delete;

    // --- shared state ---
    // Opens the shared connection from section "ip" of sistema_zuv.ini; errors pass unchanged
    // and leave no connection.
    static void Conectar();
    static QSqlDatabase GetConexao();
    // Before a generation or the settings window: a shared connection that no longer answers
    // (the server went away, the network dropped it) is opened once more with the same
    // settings; if that fails too, ErroBanco says so with the client library's reason.
    static void GarantirConexao();
    // A connection of its own for a generation, with the shared one's settings but the given
    // silence limit, registered in (and only to be used from) the calling thread; the caller
    // releases it with TDao::Liberar.
    static QSqlDatabase AbrirConexaoPropria(int limiteLeituraSegundos);
    // [FilialMatriz] CodFisica of sistema_zuv.ini, cached once it is not -1.
    static int LerFilialMatriz();

    // --- queries of the main window ---
    // "select empresa_id, nome from empresa where apagado <> \"S\" order by nome"; caller owns it.
    static std::unique_ptr<QSqlQuery> ConsultarEmpresas();
    // "<id> - <nome> (<cgc>)", or "FILIAL NÃO LOCALIZADA"; database errors pass on.
    static QString DescricaoFilial(int filial);

    // --- record layout: every result has exactly its record's width, no line terminator ---
    static QByteArray RegistroHeader(const QByteArray& cnpj, const QByteArray& nome, const QDateTime& momento);
    static QByteArray RegistroCupom(const QByteArray& codigoFilial, bool comReceita, const QByteArray& chapa,
                                    int documentoFiscal, const QDateTime& datahora, Money total);
    static QByteArray RegistroItem(const QByteArray& classe, int produto, const QByteArray& barras,
                                   const QByteArray& descricao, int quantidade, Money valorUnitario,
                                   const QByteArray& crm);
    static QByteArray RegistroTrailer(int itens, int cupons, Money totalItens, Money totalCupons);
    // The width of the record whose type letter is 'H', 'C', 'I' or 'T'; -1 for any other.
    static int LarguraRegistro(char tipo);
    // A byte no record may hold, since it would split the line or shift the fields read by
    // position: the C0 controls and DEL.
    static bool EhControle(char c);

    static QByteArray PreencherEsquerda(const QByteArray& texto, int largura, char pad);
    static QByteArray PreencherDireita(const QByteArray& texto, int largura, char pad);
    static QByteArray RepetirCaractere(char c, int quantidade);

    // --- export run ---
    // Builds the file of the pedido's company, period, date kind and head office, with or
    // without prescription, on `conexao` (which holds the run's temporary table), and tells what
    // it wrote (mostrarRelatorio is the caller's). `progresso` and `cancelamento` may be null.
    // The coupon rows the run found are kept when the pedido asks (none when it found nothing).
    static ExecucaoGeracao GerarArquivo(const QSqlDatabase& conexao, const PedidoGeracao& pedido, bool comReceita,
                                        IProgresso* progresso, CancelamentoGeracao* cancelamento = nullptr);
    // Builds tmp_itens_exportacao on `conexao`; the number of lines the server put into it.
    static int PrepararItens(const QSqlDatabase& conexao, bool porLancamento, bool comReceita, QDate inicio,
                             QDate fim, int empresa);
    static QString SqlCupons();
    // Creates quelvar_config_filial when it is missing: the settings window's statement, also
    // run before a generation's coupon query.
    static QString SqlCriarConfigFilial();
    // The part of a file name that tells the kind and the month: "COM RECEITA_032024".
    static QString PeriodoDoArquivo(bool comReceita, QDate inicio);
    // Whether a file name is that of an export file being written (it is renamed once whole).
    static bool EhTemporarioDeExportacao(const QString& nome);
    static QSqlQuery NovaConsulta(const QSqlDatabase& conexao);
};
