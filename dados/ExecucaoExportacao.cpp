#include "dados/ExecucaoExportacao.h"

#include "dados/ArquivoExportacao.h"
#include "dados/CancelamentoGeracao.h"
#include "dados/ConfiguracaoFiliais.h"
#include "dados/LayoutRegistros.h"
#include "dados/Registros.h"
#include "dao/LeituraContinua.h"
#include "dao/UDao.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Erro.h"
#include "plataforma/Pastas.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSqlError>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace {

// The statement's own table, with the order its lines went in numbered (`linha`): a coupon's
// items go out in that order, the order of a keyed query of one coupon. Its index by coupon also
// carries the columns of an I record, so the coupon read takes a coupon's lines from the index
// alone, with no look-up in the table for each line; a server that cannot build that index (a
// text column, a row format with short keys) gets the index by coupon alone.
QString definicaoTabela(IndiceItens indice) {
    return QStringLiteral(
               " create temporary table tmp_itens_exportacao (linha int unsigned auto_increment primary key, "
               "index numlanc(%1))")
        .arg(indice == IndiceItens::ComColunasDoItem
                 ? QStringLiteral(
                       "filial_id,numlanc,classe_produto,produto_id,barras,descricao,quantidade,valor_unit,crm")
                 : QStringLiteral("filial_id,numlanc"));
}

// What the server answers when it cannot build the index with the item's columns.
bool indiceRecusado(const ErroBanco& erro) {
    constexpr int kChaveLongaDemais = 1071, kTextoSemTamanho = 1170, kColunaLongaDemais = 1709;
    return erro.numero() == kChaveLongaDemais || erro.numero() == kTextoSemTamanho ||
           erro.numero() == kColunaLongaDemais;
}

const QString kApagarTabelaItens = QStringLiteral("drop temporary table if exists tmp_itens_exportacao");

// The table made anew by `criar`; the number of lines the server put into it.
int criarTabelaItens(const QSqlDatabase& conexao, const QString& criar) {
    TDao::ExecutarSql(conexao, kApagarTabelaItens);
    return TDao::ExecutarSql(conexao, criar);
}

const QStringList kSelecaoItens = {
    QStringLiteral(" select "),
    QStringLiteral("    COALESCE(NULLIF(receber.num_ecf, 0), NULLIF(sat_cfe.num_cfe, 0), nota_fiscal.num_nota) as "
                   "numero_documento_fiscal "),
    QStringLiteral("   , movment.filial_id "),
    QStringLiteral("   , movment.numlanc "),
    QStringLiteral("   , receber.clientes_id "),
    QStringLiteral("   , receber.datahora "),
    QStringLiteral("   , produto.classe_produto "),
    QStringLiteral("   , receber.produto_id "),
    QStringLiteral("   , produto.barras "),
    QStringLiteral("   , produto.descricao "),
    QStringLiteral("   , receber.quantidade "),
    QStringLiteral("   , receber.valortotal "),
    QStringLiteral("   , receber.crm "),
    QStringLiteral("   , receber.valor as valor_unit "),
    QStringLiteral("   ,clientes.nome as nome_beneficiario "),
    QStringLiteral("   ,filial.nome as nome_filial "),
    QStringLiteral("   ,clientes.chapa as chapa_cliente "),
    QStringLiteral(" from "),
    QStringLiteral("   receber "),
    QStringLiteral(" join clientes on "),
    QStringLiteral("   (clientes.clientes_id = receber.clientes_id) "),
    QStringLiteral(" join filial on "),
    QStringLiteral("   (receber.filial_id = filial.filial_id) "),
    QStringLiteral(" join produto "),
    QStringLiteral("   on (receber.produto_id = produto.produto_id) "),
    QStringLiteral(" left join movment on "),
    QStringLiteral("   (movment.filial_id = receber.filial_id and "),
    QStringLiteral("   movment.numlanc = receber.numlanc and "),
    QStringLiteral("   movment.clientes_id = receber.clientes_id and "),
    QStringLiteral("  movment.produto_id = receber.produto_id and "),
    QStringLiteral("   movment.movment_id = receber.movment_id) "),
    QStringLiteral(" left join movment_nota_fiscal_ref on "),
    QStringLiteral("   (movment_nota_fiscal_ref.filial_id = movment.filial_id "),
    QStringLiteral("   and movment_nota_fiscal_ref.numlanc = movment.numlanc) "),
    QStringLiteral(" left join nota_fiscal on "),
    QStringLiteral("   (nota_fiscal.nota_fiscal_id = movment_nota_fiscal_ref.nota_fiscal_id "),
    QStringLiteral("   and nota_fiscal.filial_id = movment_nota_fiscal_ref.filial_id) "),
    QStringLiteral(" left join sat_cfe on "),
    QStringLiteral("   (sat_cfe.filial_id = movment.filial_id "),
    QStringLiteral("    and sat_cfe.numlanc = movment.numlanc) "),
};

const QStringList kCupons = {
    QStringLiteral(" select "),
    QStringLiteral("   tmp.filial_id "),
    QStringLiteral("   ,tmp.numlanc "),
    QStringLiteral("   ,sum(tmp.valortotal) as total_cupom "),
    QStringLiteral("   ,tmp.datahora "),
    QStringLiteral("   ,tmp.chapa_cliente "),
    QStringLiteral("   ,tmp.numero_documento_fiscal"),
    QStringLiteral("   ,tmp.nome_beneficiario "),
    QStringLiteral("   ,tmp.nome_filial "),
    // Padded and cut to the width of the code's field in the C record.
    QStringLiteral("   ,lpad(cab.codigo_quelvar, %1 , \"0\") as codigo_quelvar ").arg(CampoCodigoFilial.largura),
    QStringLiteral(" from "),
    QStringLiteral("   tmp_itens_exportacao tmp"),
    QStringLiteral(" left join quelvar_config_filial cab on "),
    QStringLiteral("     cab.filial_id = tmp.filial_id "),
    QStringLiteral(" group by "),
    QStringLiteral("    filial_id "),
    QStringLiteral("   ,numlanc "),
    QStringLiteral(" order by datahora "),
};

QString mensagemSemDados(bool comReceita) {
    return QStringLiteral("Arquivo \"%1\" não gerado. Dados não encontrados para a seleção.\r\n")
        .arg(NomeDoTipo(comReceita));
}

QString mensagemGerado(bool comReceita) {
    return QStringLiteral("Arquivo \"%1\" gerado com sucesso.").arg(NomeDoTipo(comReceita));
}

// The coupon rows in the coupon query's order, numbered: the items are then read coupon by
// coupon in that order, each coupon's items following its row, so a coupon is written as soon
// as it arrives and nothing of the period waits in memory. The rows are the coupon query's own,
// its text untouched; the number is the order its answer gave them in.
QString sqlCriarCupons() {
    return QStringLiteral(
               " create temporary table tmp_cupons_exportacao (ordem int unsigned auto_increment primary "
               "key)\r\n") +
           SqlCupons();
}

// Every line of a coupon, after the coupon's own columns, coupon by coupon in the coupon rows'
// order, the coupon's lines together. The server usually reads the first table by its key and
// finds each coupon's lines through the index by coupon, which gives them in the order of the
// item's columns, and the plan is the optimiser's: the writer puts each coupon's items in `linha`
// order itself. Lines without a sale of their own (NULL branch and entry) match no coupon row and do
// not come.
const QByteArray kLerItens =
    "select filial_id, numlanc, classe_produto, produto_id, barras, descricao, quantidade, valor_unit, crm, linha, "
    "c.total_cupom, c.datahora, c.chapa_cliente, c.numero_documento_fiscal, c.nome_beneficiario, c.nome_filial, "
    "c.codigo_quelvar from tmp_cupons_exportacao c join tmp_itens_exportacao using (filial_id, numlanc) "
    "order by c.ordem";

// The lines the coupon read leaves out, counted apart, so that a read cut short is told from a
// complete one by the number of its rows.
const QByteArray kLinhasSemMovimento =
    "select count(*), sum(valortotal) from tmp_itens_exportacao where filial_id is null";

// The report's columns, as the coupon query names them, in its order.
const QStringList kColunasRelatorio = {
    QStringLiteral("filial_id"),         QStringLiteral("numlanc"),       QStringLiteral("total_cupom"),
    QStringLiteral("datahora"),          QStringLiteral("chapa_cliente"), QStringLiteral("numero_documento_fiscal"),
    QStringLiteral("nome_beneficiario"), QStringLiteral("nome_filial"),   QStringLiteral("codigo_quelvar"),
};

// A refusal names this many values, enough for one round of corrections without a box taller
// than the screen.
constexpr int kValoresListados = 100;
// Records go to the file in blocks of about this size.
constexpr qsizetype kBloco = 64 * 1024;

// Column positions are looked up once per read, not once per row.
struct Colunas {
    explicit Colunas(const LeituraContinua& l)
        : filial(l.coluna("filial_id")),
          numlanc(l.coluna("numlanc")),
          classe(l.coluna("classe_produto")),
          produto(l.coluna("produto_id")),
          barras(l.coluna("barras")),
          descricao(l.coluna("descricao")),
          quantidade(l.coluna("quantidade")),
          valor(l.coluna("valor_unit")),
          crm(l.coluna("crm")),
          linha(l.coluna("linha")),
          total(l.coluna("total_cupom")),
          datahora(l.coluna("datahora")),
          chapa(l.coluna("chapa_cliente")),
          documento(l.coluna("numero_documento_fiscal")),
          beneficiario(l.coluna("nome_beneficiario")),
          nomeFilial(l.coluna("nome_filial")),
          codigo(l.coluna("codigo_quelvar")),
          relatorio{filial, numlanc, total, datahora, chapa, documento, beneficiario, nomeFilial, codigo} {}
    int filial, numlanc, classe, produto, barras, descricao, quantidade, valor, crm, linha;
    int total, datahora, chapa, documento, beneficiario, nomeFilial, codigo;
    int relatorio[9];  // the report's columns, in kColunasRelatorio's order
};

// The report's rows, kept compactly as they come: each column of the type its values come as.
TabelaDados tabelaRelatorio(const LeituraContinua& l, const Colunas& c) {
    QList<TabelaDados::Coluna> colunas;
    for (int i = 0; i < int(std::size(c.relatorio)); ++i)
        colunas.append({kColunasRelatorio[i], TabelaDados::TipoDoValor(QVariant(l.tipoDoValor(c.relatorio[i])))});
    return TabelaDados(colunas);
}

// A branch without a Quelvar code (no row in quelvar_config_filial, or an empty code) goes out
// as branch 0000, which the receiver cannot tell from another: the clerk is told which ones.
bool semCodigo(const QByteArray& registroCupom) {
    return CampoCodigoFilial.Trecho(registroCupom) == CampoCodigoFilial.Ajustar(QByteArray());
}

// A statement of the run: a cancel can stop it, and a server silent past the connection's limit
// ends it with a text that says so, where the client library only tells of a lost connection.
template <typename Executar>
auto executarNaGeracao(const QSqlDatabase& conexao, CancelamentoGeracao* cancelamento, Executar executar)
    -> decltype(executar()) {
    QElapsedTimer relogio;
    relogio.start();
    try {
        return cancelamento ? cancelamento->Vigiar(conexao, executar) : executar();
    } catch (const ErroBanco& erro) {
        const int limite = TDao::LimiteLeitura(conexao);
        if (limite <= 0 || relogio.elapsed() < qint64(limite) * 1000) throw;
        throw ErroServidorSilencioso(limite, erro.texto());
    }
}

// The report shows the ERP's texts with the blanks the file has in place of controls: a line
// break would hide the rest of a name on the page, a tab would shift the columns of the text
// export.
QVariant semControles(const QVariant& valor) {
    return valor.typeId() == QMetaType::QString ? QVariant(SemControles(valor.toString())) : valor;
}

struct SemMovimento {
    qint64 linhas = 0;
    Money total;
};

SemMovimento lerSemMovimento(const QSqlDatabase& conexao) {
    LeituraContinua leitura(conexao, kLinhasSemMovimento);
    SemMovimento sem;
    if (leitura.proxima()) sem = {leitura.inteiro(0), leitura.dinheiro(1)};
    return sem;
}

// The coupon rows and their items as they arrive, written to the file coupon by coupon: records
// go out in blocks, the report's rows are kept when asked, and a number too wide for its field
// is noted with the sale it belongs to, nothing more being written then.
class EscritaCupons {
public:
    EscritaCupons(ArquivoExportacao& arquivo, ExecucaoGeracao& execucao, bool guardarCupons)
        : m_arquivo(arquivo), m_execucao(execucao), m_guardarCupons(guardarCupons) {
        m_bloco.reserve(kBloco + 1024);
    }

    // Reads the whole answer; `aoMudarDeCupom` runs before each coupon.
    void ler(LeituraContinua& leitura, const std::function<void()>& aoMudarDeCupom) {
        const Colunas c(leitura);
        if (m_guardarCupons) m_relatorio = tabelaRelatorio(leitura, c);
        std::optional<std::pair<int, qint64>> atual;
        while (leitura.proxima()) {
            const std::pair<int, qint64> chave{int(leitura.inteiro(c.filial)), leitura.inteiro(c.numlanc)};
            if (chave != atual) {
                if (atual) fecharCupom();
                aoMudarDeCupom();
                atual = chave;
                cupom(leitura, c);
            }
            item(leitura, c);
        }
        if (atual) fecharCupom();
        descarregar();
    }

    QStringList problemas() const { return m_problemas; }
    int quantosProblemas() const { return m_quantosProblemas; }
    QMap<int, QString> filiaisSemCodigo() const { return m_filiaisSemCodigo; }
    // Ascending.
    QList<int> filiaisEnviadas() const { return QList<int>(m_filiaisEnviadas.cbegin(), m_filiaisEnviadas.cend()); }
    TabelaDados relatorio() { return std::move(m_relatorio); }

private:
    // An I record of the coupon, where it lies in m_registrosItens.
    struct Item {
        qint64 linha;
        qsizetype inicio;
        qsizetype tamanho;
    };

    void cupom(const LeituraContinua& l, const Colunas& c) {
        const Money total = l.dinheiro(c.total);
        const bool formatado = formatar(
            [&] {
                m_cupom = RegistroCupom(l.textoCp1252(c.codigo, m_conversoes[0]), m_execucao.comReceita,
                                        l.textoCp1252(c.chapa, m_conversoes[1]), l.inteiro(c.documento),
                                        l.dataHora(c.datahora), total);
            },
            [&] { return venda(l, c); });
        if (formatado) {
            m_filiaisEnviadas.insert(int(l.inteiro(c.filial)));
            if (semCodigo(m_cupom)) {
                const int filial = int(l.inteiro(c.filial));
                m_filiaisSemCodigo.insert(filial, QStringLiteral("%1 - %2").arg(filial).arg(l.texto(c.nomeFilial)));
            }
        }
        ++m_execucao.quantidadeCupons;
        m_execucao.total += total;
        if (m_guardarCupons) {
            m_relatorio.acrescentarLinha();
            for (int i = 0; i < int(std::size(c.relatorio)); ++i)
                m_relatorio.definir(i, semControles(l.valor(c.relatorio[i])));
        }
    }

    void item(const LeituraContinua& l, const Colunas& c) {
        const qsizetype inicio = m_registrosItens.size();
        const bool formatado = formatar(
            [&] {
                AcrescentarRegistroItem(m_registrosItens, l.textoCp1252(c.classe, m_conversoes[0]),
                                        l.inteiro(c.produto), l.textoCp1252(c.barras, m_conversoes[1]),
                                        l.textoCp1252(c.descricao, m_conversoes[2]), l.inteiro(c.quantidade),
                                        l.dinheiro(c.valor), l.textoCp1252(c.crm, m_conversoes[3]));
            },
            [&] {
                return QStringLiteral("%1, produto %2 (%3)")
                    .arg(venda(l, c), l.texto(c.produto), l.texto(c.descricao).simplified());
            });
        if (formatado) {
            m_registrosItens += kFimDeRegistro;
            m_itens.push_back({l.inteiro(c.linha), inicio, m_registrosItens.size() - inicio});
        }
        ++m_execucao.quantidadeItens;
    }

    // The coupon's C record, then its I records in table order.
    void fecharCupom() {
        if (m_quantosProblemas == 0) {
            m_bloco += m_cupom;
            m_bloco += kFimDeRegistro;
            const auto antes = [](const Item& a, const Item& b) { return a.linha < b.linha; };
            if (std::is_sorted(m_itens.cbegin(), m_itens.cend(), antes)) {
                m_bloco += m_registrosItens;
            } else {
                std::sort(m_itens.begin(), m_itens.end(), antes);
                for (const Item& item : m_itens)
                    m_bloco += QByteArrayView(m_registrosItens).sliced(item.inicio, item.tamanho);
            }
            if (m_bloco.size() >= kBloco) descarregar();
        }
        // Emptied, not freed: the next coupon reuses the room.
        m_registrosItens.truncate(0);
        m_itens.clear();
    }

    // The sale as a refusal names it, from the coupon's columns, which every row of it repeats.
    static QString venda(const LeituraContinua& l, const Colunas& c) {
        const QString documento = l.nulo(c.documento) ? QStringLiteral("sem documento fiscal")
                                                      : QStringLiteral("documento fiscal ") + l.texto(c.documento);
        return QStringLiteral("Filial %1, %2, venda de %3")
            .arg(l.texto(c.filial), documento, l.dataHora(c.datahora).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    }

    // Makes one record; false when a number does not fit, which is noted with its sale.
    template <typename Formatar, typename Venda>
    bool formatar(Formatar formatar, Venda venda) {
        try {
            formatar();
            return true;
        } catch (const ErroCampoNumerico& erro) {
            if (++m_quantosProblemas <= kValoresListados)
                m_problemas << QStringLiteral("%1: %2").arg(venda(), erro.texto());
            return false;
        }
    }

    void descarregar() {
        if (m_quantosProblemas == 0) m_arquivo.escreverBytes(m_bloco);
        m_bloco.truncate(0);
    }

    ArquivoExportacao& m_arquivo;
    ExecucaoGeracao& m_execucao;
    const bool m_guardarCupons;
    QByteArray m_bloco;
    QByteArray m_cupom;           // the current coupon's C record
    QByteArray m_registrosItens;  // its I records with their line ends, in the order they came
    std::vector<Item> m_itens;    // and where each one lies
    QByteArray m_conversoes[4];   // the texts of a row that were not plain ASCII
    QStringList m_problemas;
    int m_quantosProblemas = 0;
    QMap<int, QString> m_filiaisSemCodigo;
    std::set<int> m_filiaisEnviadas;
    TabelaDados m_relatorio;
};

QString plural(qint64 n, const char* um, const char* varios) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? um : varios));
}

}  // namespace

ErroServidorSilencioso::ErroServidorSilencioso(int segundos, const QString& descricao)
    : ErroBanco(QStringLiteral("O servidor de banco de dados ficou %1 segundos sem responder e a geração foi "
                               "interrompida. Se ele estiver apenas lento, aumente o tempo limite "
                               "(TempoLimiteSegundos em ExportacaoQuelvar.ini).\r\nDescrição do Erro: %2")
                    .arg(QString::number(segundos), descricao)) {}

ErroValoresForaDoCampo::ErroValoresForaDoCampo(bool comReceita, int quantos, QStringList valores)
    : Erro(QStringLiteral("Arquivo \"%1\" não gerado: %2 no seu campo do arquivo. Corrija %3 no sistema e gere "
                          "de novo; nenhum arquivo foi alterado.")
               .arg(NomeDoTipo(comReceita),
                    quantos == 1 ? QStringLiteral("1 valor de venda não cabe")
                                 : QStringLiteral("%1 valores de venda não cabem").arg(quantos),
                    quantos == 1 ? QStringLiteral("a venda indicada") : QStringLiteral("as vendas indicadas"))),
      m_valores(std::move(valores)) {
    if (quantos > m_valores.size())
        m_valores << QStringLiteral("… e mais %1.").arg(plural(quantos - m_valores.size(), "valor", "valores"));
}

PreparoAntecipado::PreparoAntecipado(const QSqlDatabase& conexao) : m_conexao(conexao) {}

PreparoAntecipado::~PreparoAntecipado() = default;

void PreparoAntecipado::Enviar(const PedidoGeracao& pedido, bool comReceita) {
    TDao::ExecutarSql(m_conexao, kApagarTabelaItens);
    m_pedido = pedido;
    m_comReceita = comReceita;
    m_comando = std::make_unique<ComandoEnviado>(
        m_conexao, SqlPrepararItens(pedido.tipoData, comReceita, pedido.de, pedido.ate, pedido.empresa).toUtf8());
}

int PreparoAntecipado::Aguardar() {
    const std::unique_ptr<ComandoEnviado> comando = std::move(m_comando);
    try {
        return int(comando->aguardar());
    } catch (const ErroBanco& erro) {
        if (!indiceRecusado(erro)) throw;
    }
    return criarTabelaItens(m_conexao, SqlPrepararItens(m_pedido.tipoData, m_comReceita, m_pedido.de, m_pedido.ate,
                                                        m_pedido.empresa, IndiceItens::SoCupom));
}

QString SqlCupons() { return TextoDasLinhas(kCupons); }

QString SqlPrepararItens(TipoData tipoData, bool comReceita, QDate inicio, QDate fim, int empresa, IndiceItens indice) {
    const QString receita = comReceita ? QStringLiteral("  JOIN") : QStringLiteral("  LEFT JOIN");
    QString sql = definicaoTabela(indice) + QStringLiteral("\r\n") + TextoDasLinhas(kSelecaoItens);
    sql += receita + QStringLiteral(
                         " venda_receita ON ((venda_receita.movment_id = movment.movment_id AND "
                         "venda_receita.filial_id = movment.filial_id) AND venda_receita.apagado = \"N\") ");
    sql += QStringLiteral("\r\n");
    sql += QStringLiteral(
        " where  \r\n   receber.amort < 100   and receber.valortotal > 0.00   and receber.apagado = \"N\" \r\n");
    if (!comReceita) sql += QStringLiteral(" and venda_receita.movment_id is null ");
    sql += tipoData == TipoData::Lancamento ? QStringLiteral("   and receber.datahora between \"")
                                            : QStringLiteral("   and receber.vencimento between \"");
    sql += inicio.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00\" and \"");
    sql += fim.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59\"");
    sql += QStringLiteral(" and receber.empresa_id = ") + QString::number(empresa);
    return sql;
}

int PrepararItens(const QSqlDatabase& conexao, TipoData tipoData, bool comReceita, QDate inicio, QDate fim,
                  int empresa) {
    try {
        return criarTabelaItens(conexao, SqlPrepararItens(tipoData, comReceita, inicio, fim, empresa));
    } catch (const ErroBanco& erro) {
        if (!indiceRecusado(erro)) throw;
    }
    return criarTabelaItens(conexao,
                            SqlPrepararItens(tipoData, comReceita, inicio, fim, empresa, IndiceItens::SoCupom));
}

ExecucaoGeracao GerarArquivo(const QSqlDatabase& conexao, const PedidoGeracao& pedido, bool comReceita,
                             IProgresso* progresso, CancelamentoGeracao* cancelamento,
                             const EncadeamentoExecucao& encadeamento) {
    // Every statement runs where a cancel can reach it, and the rows are written between checks.
    const auto vigiar = [&](auto executar) { return executarNaGeracao(conexao, cancelamento, executar); };
    const auto conferir = [cancelamento] {
        if (cancelamento) cancelamento->Conferir();
    };
    // What follows on the connection runs where a cancel can reach it, as the run's own statements.
    const auto liberarConexao = [&] {
        if (encadeamento.aoLiberarConexao)
            vigiar([&] {
                encadeamento.aoLiberarConexao();
                return 0;
            });
    };
    ExecucaoGeracao execucao;
    execucao.comReceita = comReceita;

    if (progresso) progresso->DefinirEtapa(QStringLiteral("Consultando o banco de dados…"));
    PreparoAntecipado* antecipado =
        encadeamento.preparo && encadeamento.preparo->Enviado() ? encadeamento.preparo : nullptr;
    const int linhas = vigiar([&] {
        return antecipado ? antecipado->Aguardar()
                          : PrepararItens(conexao, pedido.tipoData, comReceita, pedido.de, pedido.ate, pedido.empresa);
    });
    // The coupon query joins the branch codes, whose table the settings window makes; a run
    // before the window was ever opened makes it the same way.
    vigiar([&] { return TDao::ExecutarSql(conexao, SqlCriarConfigFilial()); });
    const int cupons = vigiar([&] {
        TDao::ExecutarSql(conexao, QStringLiteral("drop temporary table if exists tmp_cupons_exportacao"));
        return TDao::ExecutarSql(conexao, sqlCriarCupons());
    });
    if (cupons == 0) {
        liberarConexao();
        execucao.mensagem = mensagemSemDados(comReceita);
        return execucao;
    }
    const SemMovimento semMovimento = vigiar([&] { return lerSemMovimento(conexao); });

    if (progresso)
        progresso->DefinirEtapa(comReceita ? QStringLiteral("Gravando PROMED…") : QStringLiteral("Gravando PROFARM…"));
    ArquivoExportacao arquivo(ComSeparadorFinal(pedido.diretorio) + NomeArquivoExportacao(comReceita, pedido.de));
    arquivo.escrever(RegistroHeader(cp1252::codificar(pedido.cnpjMatriz), cp1252::codificar(pedido.nomeMatriz),
                                    QDateTime::currentDateTime()));
    if (progresso) {
        progresso->DefinirMaximo(cupons);
        progresso->DefinirPosicao(0);
    }

    EscritaCupons escrita(arquivo, execucao, pedido.guardarCupons);
    int cuponsLidos = 0;
    const qint64 linhasLidas = vigiar([&] {
        LeituraContinua leitura(conexao, kLerItens);
        escrita.ler(leitura, [&] {
            conferir();
            if (progresso) progresso->Avancar();
            ++cuponsLidos;
        });
        return leitura.linhasLidas();
    });
    if (linhasLidas != linhas - semMovimento.linhas)
        throw ErroBanco(QStringLiteral("A leitura dos itens foi interrompida: %1 de %2 linhas recebidas do servidor. "
                                       "A conexão com o banco de dados pode ter caído.")
                            .arg(linhasLidas)
                            .arg(linhas - semMovimento.linhas));
    liberarConexao();
    // The coupon row of the lines without movement is not read, but was a coupon row all the same.
    if (progresso) {
        for (int i = cuponsLidos; i < cupons; ++i) progresso->Avancar();
    }
    if (escrita.quantosProblemas() > 0)
        throw ErroValoresForaDoCampo(comReceita, escrita.quantosProblemas(), escrita.problemas());

    // The trailer carries the total twice, once beside each count; both are the sum of the
    // coupons written.
    arquivo.escrever(
        RegistroTrailer(execucao.quantidadeItens, execucao.quantidadeCupons, execucao.total, execucao.total));
    // A cancel that came while the last rows went out still keeps the older file.
    conferir();
    arquivo.concluir();
    execucao.arquivo = arquivo.caminho();
    execucao.pendente = std::make_shared<ArquivoExportacao>(std::move(arquivo));
    execucao.filiaisSemCodigo = escrita.filiaisSemCodigo().values();
    execucao.filiaisEnviadas = escrita.filiaisEnviadas();
    execucao.linhasSemMovimento = int(semMovimento.linhas);
    execucao.totalSemMovimento = semMovimento.total;
    if (pedido.guardarCupons) execucao.cupons = escrita.relatorio();
    execucao.mensagem = mensagemGerado(comReceita);
    return execucao;
}
