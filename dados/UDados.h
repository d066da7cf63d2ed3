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
#include <span>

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
    // A text longer than its field is cut; a number longer than its field would reach the
    // receiver without its last digits, so it raises Erro naming the field, the value and the
    // width.
    static QByteArray RegistroHeader(const QByteArray& cnpj, const QByteArray& nome, const QDateTime& momento);
    static QByteArray RegistroCupom(const QByteArray& codigoFilial, bool comReceita, const QByteArray& chapa,
                                    qint64 documentoFiscal, const QDateTime& datahora, Money total);
    static QByteArray RegistroItem(const QByteArray& classe, qint64 produto, const QByteArray& barras,
                                   const QByteArray& descricao, qint64 quantidade, Money valorUnitario,
                                   const QByteArray& crm);
    static QByteArray RegistroTrailer(qint64 itens, qint64 cupons, Money totalItens, Money totalCupons);
    // The width of the record whose type letter is 'H', 'C', 'I' or 'T'; -1 for any other.
    static int LarguraRegistro(char tipo);
    // The width of the longest record, the most a line of the file holds before its CR LF.
    static int MaiorRegistro();
    // A byte no record may hold, since it would split the line or shift the fields read by
    // position: the C0 controls and DEL.
    static bool EhControle(char c);

    // A field that holds a number in decimal, zeros in front; a negative number keeps its minus
    // sign behind the zeros. Money is written as whole cents.
    struct CampoNumerico {
        char registro;  // the type letter of its record
        int posicao;    // 1-based, as the layout counts
        int largura;
        const char* nome;  // UTF-8, as messages name it
        // Whether the number's decimal text, sign included, fits the field.
        bool Cabe(qint64 valor) const;
        // The field's bytes in a record of its type.
        QByteArray Trecho(const QByteArray& registro) const;
    };
    static constexpr CampoNumerico CampoDataGeracao{'H', 2, 12, "data e hora da geração"};
    static constexpr CampoNumerico CampoCnpj{'H', 14, 14, "CNPJ"};
    static constexpr CampoNumerico CampoDocumentoFiscal{'C', 23, 7, "documento fiscal"};
    static constexpr CampoNumerico CampoDataVenda{'C', 30, 8, "data da venda"};
    static constexpr CampoNumerico CampoTotalCupom{'C', 38, 13, "total do cupom"};
    static constexpr CampoNumerico CampoProduto{'I', 3, 10, "código do produto"};
    static constexpr CampoNumerico CampoQuantidade{'I', 71, 5, "quantidade"};
    static constexpr CampoNumerico CampoValorUnitario{'I', 76, 13, "valor unitário"};
    static constexpr CampoNumerico CampoItens{'T', 2, 6, "quantidade de itens"};
    static constexpr CampoNumerico CampoTotalItens{'T', 8, 13, "total"};
    static constexpr CampoNumerico CampoCupons{'T', 21, 6, "quantidade de cupons"};
    static constexpr CampoNumerico CampoTotalCupons{'T', 27, 13, "total"};
    // The numeric fields of the record whose type letter is given, in their order; none for
    // any other letter.
    static std::span<const CampoNumerico> CamposNumericos(char tipo);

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
