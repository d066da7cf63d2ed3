/*
 * Tests for TabelaDaConsulta, which copies the rows of a QSqlQuery into a TabelaDados, run against
 * a database prepared by BancoTeste. The fixture creates and fills the cupons table before each
 * test. consultar() runs the six-column SELECT in the order the report's columns expect. The tests
 * check four things: the copy starts from the first row, a forward-only query that is already read
 * is refused, a prepared report stays unchanged when the query is run again, and an empty result
 * still gives a page of headers.
 */
#include "ApoioRelatorio.h"
#include "BancoTeste.h"
#include "dados/RelatoriosCupons.h"
#include "dados/TabelaConsulta.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QSqlQuery>

namespace {

using T = TipoBanda;

// The rows come from a real query on the private server, as the export run leaves them.
class TabelaDadosDoBanco : public ::testing::Test {
protected:
    // Runs before each test, so every test starts from the same three rows. Row 2 has a NULL code
    // and a midnight time, matching the in-memory table of the report tests.
    void SetUp() override {
        banco.executarScript(QStringLiteral(
            "CREATE TABLE cupons (id INT PRIMARY KEY, chapa_cliente VARCHAR(20), nome_beneficiario VARCHAR(60),\n"
            "  codigo_quelvar VARCHAR(4) NULL, numero_documento_fiscal INT, datahora DATETIME,\n"
            "  total_cupom DECIMAL(15,4));\n"
            "INSERT INTO cupons VALUES\n"
            " (1, '00012345', 'MARIA D''ÁVILA', '0042', 555, '2024-05-02 09:15:30', 10.5),\n"
            " (2, '00067890', 'JOSÉ', NULL, 556, '2024-05-03 00:00:00', 20),\n"
            " (3, '00011111', 'ANA', '0007', 557, '2024-05-04 18:00:01', 0.25);\n"));
    }

    QSqlQuery consultar() {
        QSqlQuery q(banco.conexao());
        // HighPrecision returns DECIMAL values as strings, so 10.5 reads back as "10.5000" and not
        // as a double.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        // EXPECT and not ASSERT, since gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_TRUE(q.exec(
            QStringLiteral("SELECT chapa_cliente, nome_beneficiario, codigo_quelvar, numero_documento_fiscal, datahora,"
                           " total_cupom FROM cupons ORDER BY datahora")));
        return q;
    }

    BancoTeste banco;
};

TEST_F(TabelaDadosDoBanco, CopiaTodasAsLinhasDesdeAPrimeiraEDeixaAConsultaAberta) {
    QSqlQuery q = consultar();
    q.last();  // wherever the query stands, the report reads from the first row
    const TabelaDados dados = TabelaDaConsulta(q);
    // The copy leaves the query active, so the caller can still use it afterwards.
    EXPECT_TRUE(q.isActive());
    EXPECT_EQ(dados.colunas(), QStringList({QStringLiteral("chapa_cliente"), QStringLiteral("nome_beneficiario"),
                                            QStringLiteral("codigo_quelvar"), QStringLiteral("numero_documento_fiscal"),
                                            QStringLiteral("datahora"), QStringLiteral("total_cupom")}));
    ASSERT_EQ(dados.quantidadeLinhas(), 3);
    EXPECT_EQ(dados.valor(0, 5).toString(), QStringLiteral("10.5000"));
    // The NULL column arrives as a null QVariant, which the report prints as an empty cell.
    EXPECT_TRUE(dados.valor(1, 2).isNull());
    EXPECT_EQ(dados.valor(2, 4).toDateTime(), QDateTime(QDate(2024, 5, 4), QTime(18, 0, 1)));
}

TEST_F(TabelaDadosDoBanco, ConsultaSoDeAvancoJaLidaERecusadaEmVezDeDarRelatorioVazio) {
    QSqlQuery q(banco.conexao());
    // A forward-only query cannot go back. Before any next() call, all three rows can still be
    // read.
    q.setForwardOnly(true);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT chapa_cliente FROM cupons ORDER BY id")));
    EXPECT_EQ(TabelaDaConsulta(q).quantidadeLinhas(), 3);  // not yet read: fine

    ASSERT_TRUE(q.exec(QStringLiteral("SELECT chapa_cliente FROM cupons ORDER BY id")));
    // Once the query has been read to the end, its first row cannot be reached again, and
    // TabelaDaConsulta throws Erro instead of returning an empty table.
    while (q.next()) {
    }
    EXPECT_THROW(TabelaDaConsulta(q), Erro);
}

TEST_F(TabelaDadosDoBanco, RelatorioPreparadoNaoMudaQuandoAConsultaEReaberta) {
    Relatorio relatorio(ModeloRelPromed());
    QSqlQuery q = consultar();
    PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), TabelaDaConsulta(q));
    const auto preparado = relatorio.preparado();

    // A second run refills the same query with other rows.
    banco.executar(QStringLiteral("UPDATE cupons SET total_cupom = 99, nome_beneficiario = 'OUTRO'"));
    banco.executar(QStringLiteral("DELETE FROM cupons WHERE id = 3"));
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT chapa_cliente, nome_beneficiario, codigo_quelvar, numero_documento_fiscal, datahora,"
                       " total_cupom FROM cupons")));

    // The handle is unchanged, so the report was not prepared again from the reopened query.
    EXPECT_EQ(relatorio.preparado(), preparado);
    EXPECT_EQ(TextosDasFaixas(preparado->paginas[0], T::Dados),
              QList<QStringList>({
                  {QStringLiteral("00012345"), QStringLiteral("MARIA D'ÁVILA"), QStringLiteral("0042"),
                   QStringLiteral("555"), QStringLiteral("02/05/2024 09:15:30"), QStringLiteral("10,50")},
                  {QStringLiteral("00067890"), QStringLiteral("JOSÉ"), QString(), QStringLiteral("556"),
                   QStringLiteral("03/05/2024"), QStringLiteral("20,00")},
                  {QStringLiteral("00011111"), QStringLiteral("ANA"), QStringLiteral("0007"), QStringLiteral("557"),
                   QStringLiteral("04/05/2024 18:00:01"), QStringLiteral("0,25")},
              }));
    EXPECT_EQ(TextosDasFaixas(preparado->paginas[0], T::Rodape),
              QList<QStringList>({{QStringLiteral("Totalização"), QStringLiteral("30,75")}}));
}

// WHERE id < 0 matches no row but still returns the six columns.
TEST_F(TabelaDadosDoBanco, ConsultaSemLinhasDaUmRelatorioSoComCabecalhos) {
    QSqlQuery q(banco.conexao());
    ASSERT_TRUE(q.exec(
        QStringLiteral("SELECT chapa_cliente, nome_beneficiario, codigo_quelvar, numero_documento_fiscal, datahora,"
                       " total_cupom FROM cupons WHERE id < 0")));
    Relatorio relatorio(ModeloRelProfarma());
    PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), TabelaDaConsulta(q));
    ASSERT_EQ(relatorio.preparado()->paginas.size(), 1);
    // Only the page header and column header bands appear, with no data or footer band.
    EXPECT_EQ(TiposDasFaixas(relatorio.preparado()->paginas[0]),
              QList<TipoBanda>({T::CabecalhoPagina, T::CabecalhoColunas}));
}

}  // namespace
