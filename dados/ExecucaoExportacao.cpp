#include "dados/ExecucaoExportacao.h"

#include "dados/ArquivoExportacao.h"
#include "dados/CancelamentoGeracao.h"
#include "dados/ConfiguracaoFiliais.h"
#include "dados/LayoutRegistros.h"
#include "dados/Registros.h"
#include "dao/UDao.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Erro.h"
#include "plataforma/Pastas.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

#include <algorithm>
#include <limits>

namespace {

const QStringList kCriarTabela = {
    QStringLiteral(" create temporary table tmp_itens_exportacao (index numlanc(filial_id,numlanc))"),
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
    QStringLiteral("   ,lpad(cab.codigo_quelvar, 4 , \"0\") as codigo_quelvar "),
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

// --- reading columns: a NULL reads as 0, empty text or zero money ---

qint64 inteiro64(const QVariant& valor) {
    if (valor.isNull()) return 0;
    switch (valor.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return valor.toLongLong();
        default: {
            // A fractional value (a DECIMAL quantity) goes to the nearest whole number.
            const qint64 escalado = Money::deVariant(valor).escalado();
            const qint64 meio = escalado < 0 ? -5000 : 5000;
            return (escalado + meio) / 10000;
        }
    }
}

int inteiro(const QVariant& valor) {
    const qint64 v = inteiro64(valor);
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QByteArray texto(const QVariant& valor) { return cp1252::codificar(valor.toString()); }

// Column positions are looked up once per query, not once per row.
struct ColunasItem {
    explicit ColunasItem(const QSqlRecord& r)
        : filial(r.indexOf(QStringLiteral("filial_id"))),
          numlanc(r.indexOf(QStringLiteral("numlanc"))),
          classe(r.indexOf(QStringLiteral("classe_produto"))),
          produto(r.indexOf(QStringLiteral("produto_id"))),
          barras(r.indexOf(QStringLiteral("barras"))),
          descricao(r.indexOf(QStringLiteral("descricao"))),
          quantidade(r.indexOf(QStringLiteral("quantidade"))),
          valor(r.indexOf(QStringLiteral("valor_unit"))),
          crm(r.indexOf(QStringLiteral("crm"))) {}
    int filial, numlanc, classe, produto, barras, descricao, quantidade, valor, crm;
};

struct ColunasCupom {
    explicit ColunasCupom(const QSqlRecord& r)
        : filial(r.indexOf(QStringLiteral("filial_id"))),
          numlanc(r.indexOf(QStringLiteral("numlanc"))),
          total(r.indexOf(QStringLiteral("total_cupom"))),
          datahora(r.indexOf(QStringLiteral("datahora"))),
          chapa(r.indexOf(QStringLiteral("chapa_cliente"))),
          documento(r.indexOf(QStringLiteral("numero_documento_fiscal"))),
          codigo(r.indexOf(QStringLiteral("codigo_quelvar"))),
          nome(r.indexOf(QStringLiteral("nome_filial"))) {}
    int filial, numlanc, total, datahora, chapa, documento, codigo, nome;
};

// A branch without a Quelvar code (no row in quelvar_config_filial, or an empty code) goes out
// as branch 0000, which the receiver cannot tell from another: the clerk is told which ones.
bool semCodigo(const QByteArray& registroCupom) {
    return CampoCodigoFilial.Trecho(registroCupom) == CampoCodigoFilial.Ajustar(QByteArray());
}

// A select whose answer was cut on the way may still "succeed" (see TDao::RespostaCompleta).
void abrir(QSqlQuery& consulta, const QString& sql) {
    consulta.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!consulta.exec(sql)) throw ErroBanco(consulta.lastError().text());
    if (!TDao::RespostaCompleta(consulta)) throw ErroBanco(TDao::RespostaInterrompida());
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
        throw ErroBanco(QStringLiteral("O servidor de banco de dados ficou %1 segundos sem responder e a geração foi "
                                       "interrompida. Se ele estiver apenas lento, aumente o tempo limite "
                                       "(TempoLimiteSegundos em ExportacaoQuelvar.ini ou --tempo-limite na linha "
                                       "de comando).\r\nDescrição do Erro: %2")
                            .arg(QString::number(limite), erro.texto()));
    }
}

// A coupon is one sale: branch and entry number.
using Chave = std::pair<int, qint64>;

struct ItensDoCupom {
    QByteArray registros;  // I records, each followed by CR LF, in the order the table gave them
    int quantidade = 0;
};

// The I records of the run, grouped by coupon. The whole temporary table is read once: a keyed
// query per coupon costs a round trip each, ten times the server's own work on a month of a
// large company. The table's natural order is its insertion order, which is also the order a
// keyed query returns the rows of one coupon in, so each coupon keeps its items' order.
// Only the columns of the I record are fetched: the driver holds the whole result in memory.
// Lines without a sale of their own (NULL branch or entry) belong to no coupon.
//
// How a cut read shows: this driver stores every result whole when the query runs, even
// forward-only, and a connection lost on the way leaves a result without columns, which
// abrir() refuses. The rows read are also counted against the rows the server put into the
// table when it built it, so a read that stops early is an error whatever the driver makes of
// the cut (a driver reading row by row ends such a read like a complete one, with no error).
QHash<Chave, ItensDoCupom> lerItens(const QSqlDatabase& conexao, qint64 linhasNaTabela) {
    QSqlQuery consulta = NovaConsulta(conexao);
    consulta.setForwardOnly(true);
    abrir(consulta, QStringLiteral("select filial_id, numlanc, classe_produto, produto_id, barras, descricao, "
                                   "quantidade, valor_unit, crm from tmp_itens_exportacao"));
    const ColunasItem c(consulta.record());
    QHash<Chave, ItensDoCupom> itens;
    qint64 lidas = 0;
    while (consulta.next()) {
        ++lidas;
        const QVariant filial = consulta.value(c.filial);
        const QVariant numlanc = consulta.value(c.numlanc);
        if (filial.isNull() || numlanc.isNull()) continue;
        ItensDoCupom& cupom = itens[{inteiro(filial), inteiro64(numlanc)}];
        cupom.registros += RegistroItem(texto(consulta.value(c.classe)), inteiro64(consulta.value(c.produto)),
                                        texto(consulta.value(c.barras)), texto(consulta.value(c.descricao)),
                                        inteiro64(consulta.value(c.quantidade)),
                                        Money::deVariant(consulta.value(c.valor)), texto(consulta.value(c.crm)));
        cupom.registros += kFimDeRegistro;
        ++cupom.quantidade;
    }
    if (lidas != linhasNaTabela)
        throw ErroBanco(QStringLiteral("A leitura dos itens foi interrompida: %1 de %2 linhas recebidas do servidor. "
                                       "A conexão com o banco de dados pode ter caído.")
                            .arg(lidas)
                            .arg(linhasNaTabela));
    return itens;
}

// The report shows the ERP's texts with the blanks the file has in place of controls: a line
// break would hide the rest of a name on the page, a tab would shift the columns of the text
// export. Looked for first, so a clean month is not copied.
bool ehControle(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }

bool temControle(const QVariant& valor) {
    if (valor.typeId() != QMetaType::QString) return false;
    const QString texto = valor.toString();
    return std::any_of(texto.cbegin(), texto.cend(), ehControle);
}

TabelaDados cuponsSemControles(TabelaDados tabela) {
    const int colunas = int(tabela.colunas().size());
    bool sujo = false;
    for (int l = 0; l < tabela.quantidadeLinhas() && !sujo; ++l) {
        for (int c = 0; c < colunas && !sujo; ++c) sujo = temControle(tabela.valor(l, c));
    }
    if (!sujo) return tabela;
    QList<QVariantList> linhas;
    linhas.reserve(tabela.quantidadeLinhas());
    for (int l = 0; l < tabela.quantidadeLinhas(); ++l) {
        QVariantList linha;
        linha.reserve(colunas);
        for (int c = 0; c < colunas; ++c) {
            QVariant valor = tabela.valor(l, c);
            if (temControle(valor)) {
                QString texto = valor.toString();
                std::replace_if(texto.begin(), texto.end(), ehControle, u' ');
                valor = texto;
            }
            linha << valor;
        }
        linhas << linha;
    }
    return TabelaDados(tabela.colunas(), linhas);
}

}  // namespace

QSqlQuery NovaConsulta(const QSqlDatabase& conexao) {
    QSqlQuery consulta(conexao);
    consulta.setNumericalPrecisionPolicy(QSql::HighPrecision);
    return consulta;
}

QString SqlCupons() { return TextoDasLinhas(kCupons); }

int PrepararItens(const QSqlDatabase& conexao, bool porLancamento, bool comReceita, QDate inicio, QDate fim,
                  int empresa) {
    const QString receita = comReceita ? QStringLiteral("  JOIN") : QStringLiteral("  LEFT JOIN");
    QString sql = TextoDasLinhas(kCriarTabela);
    sql += receita + QStringLiteral(
                         " venda_receita ON ((venda_receita.movment_id = movment.movment_id AND "
                         "venda_receita.filial_id = movment.filial_id) AND venda_receita.apagado = \"N\") ");
    sql += QStringLiteral("\r\n");
    sql += QStringLiteral(
        " where  \r\n   receber.amort < 100   and receber.valortotal > 0.00   and receber.apagado = \"N\" \r\n");
    if (!comReceita) sql += QStringLiteral(" and venda_receita.movment_id is null ");
    sql += porLancamento ? QStringLiteral("   and receber.datahora between \"")
                         : QStringLiteral("   and receber.vencimento between \"");
    sql += inicio.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00\" and \"");
    sql += fim.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59\"");
    sql += QStringLiteral(" and receber.empresa_id = ") + QString::number(empresa);

    TDao::ExecutarSql(conexao, QStringLiteral("drop temporary table if exists tmp_itens_exportacao"), true);
    return TDao::ExecutarSql(conexao, sql, true);
}

ExecucaoGeracao GerarArquivo(const QSqlDatabase& conexao, const PedidoGeracao& pedido, bool comReceita,
                             IProgresso* progresso, CancelamentoGeracao* cancelamento) {
    // Every statement runs where a cancel can reach it, and the rows are written between checks.
    const auto vigiar = [&](auto executar) { return executarNaGeracao(conexao, cancelamento, executar); };
    const auto conferir = [cancelamento] {
        if (cancelamento) cancelamento->Conferir();
    };
    ExecucaoGeracao execucao;
    execucao.comReceita = comReceita;

    if (progresso) progresso->DefinirEtapa(QStringLiteral("Consultando o banco de dados…"));
    const int linhas = vigiar([&] {
        return PrepararItens(conexao, pedido.porLancamento, comReceita, pedido.de, pedido.ate, pedido.empresa);
    });
    // The coupon query joins the branch codes, whose table the settings window makes; a run
    // before the window was ever opened makes it the same way.
    vigiar([&] { return TDao::ExecutarSql(conexao, SqlCriarConfigFilial(), true); });

    // The coupon rows are read whole into the client when the query runs (a buffered result),
    // so once abrir() has accepted it an empty result is truly empty.
    QSqlQuery consulta = NovaConsulta(conexao);
    vigiar([&] { abrir(consulta, SqlCupons()); });
    if (!consulta.first()) {
        execucao.mensagem = mensagemSemDados(comReceita);
        return execucao;
    }
    const QHash<Chave, ItensDoCupom> itens = vigiar([&] { return lerItens(conexao, linhas); });

    if (progresso)
        progresso->DefinirEtapa(comReceita ? QStringLiteral("Gravando PROMED…") : QStringLiteral("Gravando PROFARM…"));
    ArquivoExportacao arquivo(ComSeparadorFinal(pedido.diretorio) + NomeArquivoExportacao(comReceita, pedido.de));
    arquivo.escrever(RegistroHeader(cp1252::codificar(pedido.cnpjMatriz), cp1252::codificar(pedido.nomeMatriz),
                                    QDateTime::currentDateTime()));
    if (progresso) {
        progresso->DefinirMaximo(consulta.size());
        progresso->DefinirPosicao(0);
    }

    QMap<int, QString> filiaisSemCodigo;
    const ColunasCupom c(consulta.record());
    do {
        conferir();
        // A coupon without a sale of its own (NULL branch and entry) reads as branch 0, entry 0.
        const int filial = inteiro(consulta.value(c.filial));
        const auto achado = itens.constFind({filial, inteiro64(consulta.value(c.numlanc))});
        if (achado != itens.constEnd()) {
            const Money totalCupom = Money::deVariant(consulta.value(c.total));
            const QByteArray registro = RegistroCupom(
                texto(consulta.value(c.codigo)), comReceita, texto(consulta.value(c.chapa)),
                inteiro64(consulta.value(c.documento)), consulta.value(c.datahora).toDateTime(), totalCupom);
            arquivo.escrever(registro);
            if (semCodigo(registro))
                filiaisSemCodigo.insert(filial,
                                        QStringLiteral("%1 - %2").arg(filial).arg(consulta.value(c.nome).toString()));
            ++execucao.quantidadeCupons;
            execucao.total += totalCupom;
            arquivo.escreverBytes(achado->registros);
            execucao.quantidadeItens += achado->quantidade;
        }
        if (progresso) progresso->Avancar();
    } while (consulta.next());

    // The trailer carries the total twice, once beside each count; both are the sum of the
    // coupons written.
    arquivo.escrever(
        RegistroTrailer(execucao.quantidadeItens, execucao.quantidadeCupons, execucao.total, execucao.total));
    // A cancel that came while the last rows went out still keeps the older file.
    conferir();
    arquivo.concluir();
    execucao.arquivo = arquivo.caminho();
    execucao.pendente = std::make_shared<ArquivoExportacao>(std::move(arquivo));
    execucao.filiaisSemCodigo = filiaisSemCodigo.values();
    if (pedido.guardarCupons) execucao.cupons = cuponsSemControles(TabelaDados::deConsulta(consulta));
    execucao.mensagem = mensagemGerado(comReceita);
    return execucao;
}
