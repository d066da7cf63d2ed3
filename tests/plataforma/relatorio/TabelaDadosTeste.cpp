#include "ApoioRelatorio.h"
#include "dados/RelatoriosCupons.h"

#include <gtest/gtest.h>

namespace {

using T = TipoBanda;
using Tipo = TabelaDados::Tipo;

// The three coupons of the query in TabelaConsultaTeste, appended as the export run appends its
// rows: one row at a time, each cell of its column's type, the texts as bytes or as text.
TabelaDados tresCuponsAcrescentados() {
    TabelaDados t({{QStringLiteral("chapa_cliente"), Tipo::Texto},
                   {QStringLiteral("nome_beneficiario"), Tipo::Texto},
                   {QStringLiteral("codigo_quelvar"), Tipo::Texto},
                   {QStringLiteral("numero_documento_fiscal"), Tipo::Inteiro},
                   {QStringLiteral("datahora"), Tipo::DataHora},
                   {QStringLiteral("total_cupom"), Tipo::Decimal}});
    t.acrescentarLinha();
    t.definirTexto(0, QByteArrayView("00012345"));
    t.definirTexto(1, QByteArrayView("MARIA D'ÁVILA"));
    t.definirTexto(2, QByteArrayView("0042"));
    t.definirInteiro(3, 555);
    t.definirDataHora(4, QDateTime(QDate(2024, 5, 2), QTime(9, 15, 30)));
    t.definirDecimal(5, Money::deTexto(u"10.5"));
    t.acrescentarLinha();  // no branch code: that cell stays null
    t.definirTexto(0, QStringView(u"00067890"));
    t.definirTexto(1, QStringView(u"JOSÉ"));
    t.definirInteiro(3, 556);
    t.definirDataHora(4, QDateTime(QDate(2024, 5, 3), QTime(0, 0)));
    t.definirDecimal(5, Money::deTexto(u"20"));
    t.acrescentarLinha();
    t.definirTexto(0, QByteArrayView("00011111"));
    t.definirTexto(1, QByteArrayView("ANA"));
    t.definirTexto(2, QByteArrayView("0007"));
    t.definirInteiro(3, 557);
    t.definirDataHora(4, QDateTime(QDate(2024, 5, 4), QTime(18, 0, 1)));
    t.definirDecimal(5, Money::deTexto(u"0.25"));
    return t;
}

TEST(TabelaDadosAcrescentada, CadaValorVoltaComoAConsultaODaria) {
    const TabelaDados t = tresCuponsAcrescentados();
    ASSERT_EQ(t.quantidadeLinhas(), 3);
    EXPECT_EQ(t.indiceColuna(QStringLiteral("TOTAL_CUPOM")), 5);
    EXPECT_EQ(t.valor(0, 1), QVariant(QStringLiteral("MARIA D'ÁVILA")));
    EXPECT_EQ(t.valor(1, 1), QVariant(QStringLiteral("JOSÉ")));
    EXPECT_TRUE(t.nulo(1, 2));
    EXPECT_FALSE(t.valor(1, 2).isValid());
    EXPECT_EQ(t.valor(2, 2), QVariant(QStringLiteral("0007")));
    EXPECT_EQ(t.valor(0, 3), QVariant(qlonglong(555)));
    EXPECT_EQ(t.valor(0, 4), QVariant(QDateTime(QDate(2024, 5, 2), QTime(9, 15, 30))));
    EXPECT_EQ(t.valor(1, 4), QVariant(QDateTime(QDate(2024, 5, 3), QTime(0, 0))));
    EXPECT_EQ(t.valor(0, 5), QVariant(QStringLiteral("10.5000")));
    EXPECT_EQ(t.decimal(2, 5), Money::deTexto(u"0.25"));
}

// Values of every type, their extremes and the ones that read as null, through the setter that
// takes what a query hands out and through the table built from such rows.
TEST(TabelaDadosAcrescentada, ValoresDeCadaTipoEOsQueLeemComoNulos) {
    struct Caso {
        const char* nome;
        QVariant entrada;
        QVariant lido;
    };
    const QDateTime fimDoDia(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    const Caso casos[] = {
        {"texto vazio", QStringLiteral(""), QStringLiteral("")},
        {"texto com controle e fora do código", QString::fromUtf16(u"a\tb\u20AC\U0001F600"),
         QString::fromUtf16(u"a\tb\u20AC\U0001F600")},
        {"inteiro negativo", qlonglong(-9000000000LL), qlonglong(-9000000000LL)},
        {"inteiro sem sinal", 42u, qlonglong(42)},
        {"real", 0.1, 0.1},
        {"data", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"data zero do servidor", QDate(), QVariant()},
        {"momento no último milissegundo", fimDoDia, fimDoDia},
        {"momento antes de Cristo", QDateTime(QDate(-44, 3, 15), QTime(12, 0)),
         QDateTime(QDate(-44, 3, 15), QTime(12, 0))},
        {"momento zero do servidor", QDateTime(), QVariant()},
        {"nulo", QVariant(), QVariant()},
    };
    for (const Caso& c : casos) {
        const TabelaDados t({QStringLiteral("v")}, {{c.entrada}});
        EXPECT_EQ(t.valor(0, 0), c.lido) << c.nome;
        EXPECT_EQ(t.nulo(0, 0), !c.lido.isValid()) << c.nome;
    }
    // A decimal column takes a decimal's text exactly, and an integer as a whole amount.
    TabelaDados decimais({{QStringLiteral("d"), Tipo::Decimal}});
    for (const QVariant& v : {QVariant(QStringLiteral("-12.3456")), QVariant(7), QVariant()}) {
        decimais.acrescentarLinha();
        decimais.definir(0, v);
    }
    EXPECT_EQ(decimais.valor(0, 0), QVariant(QStringLiteral("-12.3456")));
    EXPECT_EQ(decimais.valor(1, 0), QVariant(QStringLiteral("7.0000")));
    EXPECT_FALSE(decimais.valor(2, 0).isValid());
    EXPECT_EQ(decimais.decimal(2, 0), Money());
}

// The appended rows give the page the query's rows give, total included.
TEST(TabelaDadosAcrescentada, RelatorioIgualAoDaConsulta) {
    Relatorio relatorio(ModeloRelPromed());
    PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), tresCuponsAcrescentados());
    const PaginaPreparada pagina = relatorio.preparado()->paginas[0];
    EXPECT_EQ(TextosDasFaixas(pagina, T::Dados),
              QList<QStringList>({
                  {QStringLiteral("00012345"), QStringLiteral("MARIA D'ÁVILA"), QStringLiteral("0042"),
                   QStringLiteral("555"), QStringLiteral("02/05/2024 09:15:30"), QStringLiteral("10,50")},
                  {QStringLiteral("00067890"), QStringLiteral("JOSÉ"), QStringLiteral(""), QStringLiteral("556"),
                   QStringLiteral("03/05/2024"), QStringLiteral("20,00")},
                  {QStringLiteral("00011111"), QStringLiteral("ANA"), QStringLiteral("0007"), QStringLiteral("557"),
                   QStringLiteral("04/05/2024 18:00:01"), QStringLiteral("0,25")},
              }));
    EXPECT_EQ(TextosDasFaixas(pagina, T::Rodape),
              QList<QStringList>({{QStringLiteral("Totalização"), QStringLiteral("30,75")}}));
}

// A year's report holds some 700,000 coupon rows: each is its cells and its texts' bytes, not a
// list of variants (some 400 bytes a row, which made a year's report cost a gigabyte).
TEST(TabelaDadosAcrescentada, LinhasOcupamSeusBytesESuasCelulas) {
    TabelaDados t({{QStringLiteral("chapa"), Tipo::Texto},
                   {QStringLiteral("nome"), Tipo::Texto},
                   {QStringLiteral("documento"), Tipo::Inteiro},
                   {QStringLiteral("datahora"), Tipo::DataHora},
                   {QStringLiteral("total"), Tipo::Decimal}});
    const int linhas = 100000;
    for (int i = 0; i < linhas; ++i) {
        t.acrescentarLinha();
        t.definirTexto(0, QByteArrayView("00012345"));
        t.definirTexto(1, QByteArrayView("MARIA DA CONCEICAO SILVA"));
        t.definirInteiro(2, i);
        t.definirDataHora(3, QDateTime(QDate(2024, 5, 2), QTime(9, 15, 30)));
        t.definirDecimal(4, Money::deEscalado(i));
    }
    // 5 cells of 8 bytes, 40 bytes of text and lengths; the blocks grow by doubling.
    EXPECT_LT(t.bytes() / linhas, 2 * (5 * 8 + 40));
    EXPECT_EQ(t.valor(linhas - 1, 2), QVariant(qlonglong(linhas - 1)));
    EXPECT_EQ(t.valor(linhas - 1, 1), QVariant(QStringLiteral("MARIA DA CONCEICAO SILVA")));
}

}  // namespace
