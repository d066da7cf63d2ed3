/*
 * Tests for the coupon report: how the period and file name are written, how a report is prepared
 * from a table of coupons, and how the two templates are laid out. Each preparing test builds a
 * Relatorio from ModeloRelPromed or ModeloRelProfarma and passes it a period and a TabelaDados
 * through PrepararRelatorio. It then reads the result back through relatorio.preparado() and
 * compares band texts taken with TextosDasFaixas. The layout tests read the templates' bands and
 * objects directly, without preparing anything.
 */
#include "ApoioRelatorio.h"
#include "dados/RelatoriosCupons.h"

#include <gtest/gtest.h>

namespace {

using T = TipoBanda;

// The default period is the whole of May 2024; dates show as dd/MM/yyyy, so kDe prints as
// "01/05/2024".
const QDate kDe(2024, 5, 1);
const QDate kAte(2024, 5, 31);

// Columns are registration, name, code, document number, date-time and a four-decimal total. Row
// two has a null code and a midnight time, so it tests the empty cell and the date-only rendering.
// The totals 10.5 + 20 + 0.25 give the 30,75 expected in the footer.
TabelaDados tresCupons() {
    return TabelaCupons({
        {QStringLiteral("00012345"), QStringLiteral("MARIA D'ÁVILA"), QStringLiteral("0042"), 555,
         QDateTime(QDate(2024, 5, 2), QTime(9, 15, 30)), QStringLiteral("10.5000")},
        {QStringLiteral("00067890"), QStringLiteral("JOSÉ"), QVariant(), 556, QDateTime(QDate(2024, 5, 3), QTime(0, 0)),
         QStringLiteral("20.0000")},
        {QStringLiteral("00011111"), QStringLiteral("ANA"), QStringLiteral("0007"), 557,
         QDateTime(QDate(2024, 5, 4), QTime(18, 0, 1)), QStringLiteral("0.2500")},
    });
}

TEST(RelatoriosCupons, PeriodoENomeDeArquivo) {
    // The second case crosses a year boundary and checks that the day and month are zero-padded.
    EXPECT_EQ(TextoPeriodo(kDe, kAte), QStringLiteral("Período: 01/05/2024 até 31/05/2024"));
    EXPECT_EQ(TextoPeriodo(QDate(2023, 12, 9), QDate(2024, 1, 2)),
              QStringLiteral("Período: 09/12/2023 até 02/01/2024"));
    // In the file name the slashes become hyphens and " a " joins the two dates, since a name
    // cannot hold "/".
    EXPECT_EQ(NomeArquivoRelatorio(QStringLiteral("Relatório PROMED"), kDe, kAte),
              QStringLiteral("Relatório PROMED - 01-05-2024 a 31-05-2024"));
}

TEST(RelatoriosCupons, PrepararMostraPeriodoValoresETotal) {
    Relatorio relatorio(ModeloRelPromed());
    PrepararRelatorio(relatorio, kDe, kAte, tresCupons());

    // The period reaches the template as a variable whose value is wrapped in single quotes.
    EXPECT_EQ(relatorio.modelo().variaveis.value(QStringLiteral("periodo")),
              QStringLiteral("'Período: 01/05/2024 até 31/05/2024'"));
    // ASSERT_TRUE stops the test before r is dereferenced when nothing was prepared.
    const auto r = relatorio.preparado();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->nomeArquivo, QStringLiteral("Relatório PROMED - 01-05-2024 a 31-05-2024"));
    ASSERT_EQ(r->paginas.size(), 1);
    const PaginaPreparada& pagina = r->paginas[0];
    // The counter text ends with a space, as the template text "Página [Page] de [TotalPages#] "
    // does.
    EXPECT_EQ(TextosDasFaixas(pagina, T::CabecalhoPagina).value(0),
              QStringList({QStringLiteral("Relatório PROMED"), QStringLiteral("Período: 01/05/2024 até 31/05/2024"),
                           QStringLiteral("Página 1 de 1 ")}));
    // Totals print with a comma and two places, so "10.5000" becomes "10,50". A midnight time
    // drops its clock part, as in "03/05/2024", and the other rows keep "HH:mm:ss".
    EXPECT_EQ(TextosDasFaixas(pagina, T::Dados),
              QList<QStringList>({
                  {QStringLiteral("00012345"), QStringLiteral("MARIA D'ÁVILA"), QStringLiteral("0042"),
                   QStringLiteral("555"), QStringLiteral("02/05/2024 09:15:30"), QStringLiteral("10,50")},
                  {QStringLiteral("00067890"), QStringLiteral("JOSÉ"), QString(), QStringLiteral("556"),
                   QStringLiteral("03/05/2024"), QStringLiteral("20,00")},  // no branch code: empty cell
                  {QStringLiteral("00011111"), QStringLiteral("ANA"), QStringLiteral("0007"), QStringLiteral("557"),
                   QStringLiteral("04/05/2024 18:00:01"), QStringLiteral("0,25")},
              }));
    EXPECT_EQ(TextosDasFaixas(pagina, T::Rodape),
              QList<QStringList>({{QStringLiteral("Totalização"), QStringLiteral("30,75")}}));
}

// The first result must survive the second call. preparado() has to hand out a new result each
// time and not rewrite the one already delivered.
TEST(RelatoriosCupons, PrepararDeNovoDescartaAsPaginasAnterioresSemMexerNasJaEntregues) {
    Relatorio relatorio(ModeloRelProfarma());
    PrepararRelatorio(relatorio, kDe, kAte, CuponsNumerados(101));
    const auto primeira = relatorio.preparado();
    PrepararRelatorio(relatorio, QDate(2024, 6, 1), QDate(2024, 6, 30), CuponsNumerados(0));
    const auto segunda = relatorio.preparado();

    // 101 numbered coupons fill three pages with this template.
    EXPECT_EQ(primeira->paginas.size(), 3);
    EXPECT_EQ(TextosDasFaixas(primeira->paginas[0], T::CabecalhoPagina)[0][1],
              QStringLiteral("Período: 01/05/2024 até 31/05/2024"));
    ASSERT_EQ(segunda->paginas.size(), 1);
    EXPECT_EQ(TextosDasFaixas(segunda->paginas[0], T::CabecalhoPagina)[0],
              QStringList({QStringLiteral("Relatório PROFARM"), QStringLiteral("Período: 01/06/2024 até 30/06/2024"),
                           QStringLiteral("Página 1 de 1 ")}));
    // Zero rows still give one page, with headers but no data bands.
    EXPECT_TRUE(TextosDasFaixas(segunda->paginas[0], T::Dados).isEmpty());
}

// Only the font's height and bold flag are compared; other font properties are ignored.
bool iguais(const ObjetoRelatorio& a, const ObjetoRelatorio& b) {
    return a.tipo == b.tipo && a.caixa == b.caixa && a.conteudo == b.conteudo &&
           a.fonte.alturaPixels == b.fonte.alturaPixels && a.fonte.negrito == b.fonte.negrito &&
           a.alinhamento == b.alinhamento && a.formato == b.formato;
}

// The two templates share one layout; only the title and the page counter's position differ.
TEST(RelatoriosCupons, OsDoisModelosDiferemSoNoTituloENoContador) {
    const ModeloRelatorio promed = ModeloRelPromed();
    const ModeloRelatorio profarm = ModeloRelProfarma();
    // With member pointers, one loop can walk the same four bands of both templates in the same
    // order.
    const Banda ModeloRelatorio::*bandas[] = {&ModeloRelatorio::cabecalhoPagina, &ModeloRelatorio::cabecalhoColunas,
                                              &ModeloRelatorio::dados, &ModeloRelatorio::rodape};
    QStringList diferencas;
    for (auto banda : bandas) {
        const Banda& a = promed.*banda;
        const Banda& b = profarm.*banda;
        EXPECT_EQ(a.altura, b.altura);
        // ASSERT rather than EXPECT, because the index loop below would read past b's objects if
        // the counts differed.
        ASSERT_EQ(a.objetos.size(), b.objetos.size());
        for (int i = 0; i < a.objetos.size(); ++i) {
            if (!iguais(a.objetos[i], b.objetos[i]))
                diferencas << a.objetos[i].conteudo + QStringLiteral(" / ") + b.objetos[i].conteudo;
        }
    }
    // The counter shows up although both texts match: its box differs, as the left edges compared
    // below confirm.
    EXPECT_EQ(diferencas,
              QStringList({QStringLiteral("Relatório PROMED / Relatório PROFARM"),
                           QStringLiteral("Página [Page] de [TotalPages#]  / Página [Page] de [TotalPages#] ")}));
    // Object 2 is the third in the page header: title, period, counter.
    EXPECT_EQ(promed.cabecalhoPagina.objetos[2].caixa.left(), 581.83);
    EXPECT_EQ(profarm.cabecalhoPagina.objetos[2].caixa.left(), 577.49);
}

// The total sits under the value column, right edges aligned, as does its caption.
TEST(RelatoriosCupons, TotalAlinhadoComAColunaDeValor) {
    const ModeloRelatorio m = ModeloRelPromed();
    const double direitaValor = m.dados.objetos.last().caixa.right();
    EXPECT_NEAR(direitaValor, 714.33, 1e-9);
    // A tolerance is used because right() is left plus width, which is computed in floating point.
    EXPECT_NEAR(m.rodape.objetos.last().caixa.right(), direitaValor, 1e-9);
    EXPECT_NEAR(m.cabecalhoColunas.objetos.last().caixa.right(), direitaValor, 1e-9);
    // Each data column must match the column header at the same index, so both bands have to list
    // their objects in the same column order.
    for (int i = 0; i < m.dados.objetos.size(); ++i) {
        EXPECT_EQ(m.dados.objetos[i].caixa.left(), m.cabecalhoColunas.objetos[i].caixa.left());
        EXPECT_EQ(m.dados.objetos[i].caixa.width(), m.cabecalhoColunas.objetos[i].caixa.width());
    }
}

}  // namespace
