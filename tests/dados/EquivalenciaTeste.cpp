// The engine reads each coupon's items right after its coupon row, in one answer for the whole
// run; this proves the files it writes are the ones a keyed query per coupon gives, in the
// coupon query's order, on generated databases with every kind of row the demo generator makes.

#include "BancoTeste.h"
#include "Preparo.h"
#include "Referencia.h"
#include "dados/ArquivoExportacao.h"
#include "dados/ExecucaoExportacao.h"
#include "dados/UDados.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QString scriptDemo() {
    QFile f(QStringLiteral(QUELVAR_DEMO_SQL));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

void usar(const QString& banco) {
    QSqlQuery q(TDadosExportacao::GetConexao());
    ASSERT_TRUE(q.exec(QStringLiteral("USE ") + banco));
}

int registrosDoTipo(const QByteArray& arquivo, char tipo) {
    int n = 0;
    for (const QByteArray& linha : arquivo.split('\n')) n += linha.startsWith(tipo) ? 1 : 0;
    return n;
}

// The generated company's request over the demo's first quarter, into `pasta`; each test changes
// what it asks differently.
PedidoGeracao pedidoDemo(const QString& pasta) {
    return {
        .empresa = 45911,
        .vendas = TipoVendas::ComReceita,
        .tipoData = TipoData::Lancamento,
        .de = QDate(2024, 1, 1),
        .ate = QDate(2024, 3, 31),
        .diretorio = pasta,
        .guardarCupons = true,
        .cnpjMatriz = QStringLiteral("1"),
        .nomeMatriz = QStringLiteral("Demo"),
    };
}

// Every run of both kinds of date and prescription over the generated months.
void compararTodasAsExecucoes(const QString& banco, int minimoDeCupons) {
    usar(banco);
    QTemporaryDir pasta;
    for (const TipoData tipoData : {TipoData::Lancamento, TipoData::Vencimento}) {
        for (const bool comReceita : {false, true}) {
            SCOPED_TRACE(std::string(tipoData == TipoData::Lancamento ? "entry date" : "due date") +
                         (comReceita ? ", with" : ", without"));
            PedidoGeracao pedido = pedidoDemo(pasta.path());
            pedido.tipoData = tipoData;
            const TabelaDados cupons =
                TDadosExportacao::GerarArquivo(TDadosExportacao::GetConexao(), pedido, comReceita, nullptr).cupons;
            QFile f(pasta.filePath(comReceita ? QStringLiteral("PROMED - COM RECEITA_012024.TXT")
                                              : QStringLiteral("PROFARM - SEM RECEITA_012024.TXT")));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray arquivo = f.readAll();
            EXPECT_GE(registrosDoTipo(arquivo, 'C'), minimoDeCupons);
            // The coupon query's order: ascending date and time.
            for (int linha = 1; linha < cupons.quantidadeLinhas(); ++linha) {
                const int datahora = cupons.indiceColuna(QStringLiteral("datahora"));
                ASSERT_LE(cupons.valor(linha - 1, datahora).toDateTime(), cupons.valor(linha, datahora).toDateTime())
                    << "coupon row " << linha;
            }
            EXPECT_EQ(ArquivoPorCupom(TDadosExportacao::GetConexao(), cupons, comReceita, arquivo.left(65)), arquivo);
            EXPECT_EQ(ProblemasDoArquivo(arquivo), QString());
        }
    }
}

class Equivalencia : public ::testing::TestWithParam<int> {};

TEST_P(Equivalencia, SameFileAsAKeyedQueryPerCoupon) {
    BancoTeste banco;
    banco.executar(QStringLiteral("SET @linhas = 3000, @meses = 3, @semente = %1").arg(GetParam()));
    banco.executarScript(scriptDemo());
    compararTodasAsExecucoes(banco.nome(), 100);
}

INSTANTIATE_TEST_SUITE_P(Sementes, Equivalencia, ::testing::Values(1, 7, 1234));

// The engine's table carries the columns of an I record in its index by coupon; an ERP whose
// column the server cannot index (a text description) still gets the same files, through the
// index by coupon alone.
struct CasoIndice {
    const char* nome;
    const char* alteracao;  // of the generated ERP, before the runs
    int colunasDoIndice;    // of tmp_itens_exportacao's index by coupon, after the runs
};

void PrintTo(const CasoIndice& caso, std::ostream* saida) { *saida << caso.nome; }

class IndiceDaTabela : public ::testing::TestWithParam<CasoIndice> {};

TEST_P(IndiceDaTabela, SameFilesWhicheverIndexTheServerBuilds) {
    BancoTeste banco;
    banco.executar(QStringLiteral("SET @linhas = 1500, @meses = 3"));
    banco.executarScript(scriptDemo());
    if (*GetParam().alteracao) banco.executar(QString::fromLatin1(GetParam().alteracao));
    compararTodasAsExecucoes(banco.nome(), 50);
    QSqlQuery indice(TDadosExportacao::GetConexao());
    ASSERT_TRUE(indice.exec(QStringLiteral("show index from tmp_itens_exportacao where key_name = 'numlanc'")));
    EXPECT_EQ(indice.size(), GetParam().colunasDoIndice);

    // The second run of "Ambos" sends its table's statement ahead, and takes a refusal of the
    // index as its answer.
    QTemporaryDir pasta;
    PedidoGeracao pedido = pedidoDemo(pasta.path());
    pedido.vendas = TipoVendas::Ambos;
    PreparoAntecipado preparo(TDadosExportacao::GetConexao());
    preparo.Enviar(pedido, true);
    const ExecucaoGeracao execucao =
        GerarArquivo(TDadosExportacao::GetConexao(), pedido, true, nullptr, nullptr, {&preparo, {}});
    execucao.pendente->substituir();
    QFile f(execucao.arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray arquivo = f.readAll();
    EXPECT_EQ(ArquivoPorCupom(TDadosExportacao::GetConexao(), execucao.cupons, true, arquivo.left(65)), arquivo);
}

INSTANTIATE_TEST_SUITE_P(Erps, IndiceDaTabela,
                         ::testing::Values(CasoIndice{"AsGenerated", "", 9},
                                           CasoIndice{"TextDescription",
                                                      "ALTER TABLE produto MODIFY descricao TEXT NOT NULL", 2}),
                         [](const auto& caso) { return std::string(caso.param.nome); });

// Lines without a movment row make a coupon row with NULL branch and entry, which is no coupon
// of the file: it must not take the items of a real sale 0 of a branch 0 as its own, and its
// NULL lines belong to no coupon.
TEST(EquivalenciaFilialZero, SaleZeroOfBranchZeroWrittenOnceUnderItsOwnCoupon) {
    BancoTeste banco;
    banco.executar(QStringLiteral("SET @linhas = 600, @meses = 1"));
    banco.executarScript(scriptDemo());
    banco.executarScript(QStringLiteral(
        "INSERT INTO filial (filial_id, nome) VALUES (0, 'Filial Zero');\n"
        "INSERT INTO produto (produto_id, classe_produto, descricao) VALUES (999999, 'Z', 'Venda zero');\n"
        "INSERT INTO movment (movment_id, filial_id, numlanc, clientes_id, produto_id) VALUES (900001, 0, 0, 1, "
        "999999);\n"
        "INSERT INTO receber (filial_id, numlanc, movment_id, clientes_id, produto_id, empresa_id, datahora,\n"
        "  vencimento, quantidade, valor, valortotal) VALUES\n"
        "  (0, 0, 900001, 1, 999999, 45911, '2024-01-15 10:00:00', '2024-01-15', 1, 9.99, 9.99);\n"));
    ASSERT_NE(
        banco.valor(QStringLiteral("SELECT count(*) FROM receber r LEFT JOIN movment m ON m.movment_id = r.movment_id "
                                   "WHERE m.movment_id IS NULL AND r.empresa_id = 45911")),
        QStringLiteral("0"));
    compararTodasAsExecucoes(banco.nome(), 20);

    // Its item stands under its own coupon alone.
    QTemporaryDir pasta;
    PedidoGeracao pedido = pedidoDemo(pasta.path());
    pedido.vendas = TipoVendas::SemReceita;
    pedido.ate = QDate(2024, 1, 31);
    pedido.guardarCupons = false;
    TDadosExportacao::GerarArquivo(TDadosExportacao::GetConexao(), pedido, false, nullptr);
    QFile f(pasta.filePath(QStringLiteral("PROFARM - SEM RECEITA_012024.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().count("\r\nIZ0000999999"), 1);
}

}  // namespace

namespace {

// The shared connection; each test generates its own database and switches to it.
struct Preparacao {
    ErpConectado erp;
    Preparacao() { erp.conectar(); }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
