#include "ApoioRelatorio.h"
#include "ImpressaoQt.h"
#include "dados/RelatoriosCupons.h"
#include "plataforma/relatorio/Busca.h"

#include <gtest/gtest.h>

namespace {

TEST(DobrarParaBusca, TiraAcentosECaixaEFazDeCadaBrancoUmEspaco) {
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("Márcia Simões"), QStringLiteral("marcia simoes")},
        {QStringLiteral("CONCEIÇÃO MÜLLER"), QStringLiteral("conceicao muller")},
        {QStringLiteral("Ma\u0301rcia"), QStringLiteral("marcia")},             // the accent as a mark of its own
        {QStringLiteral("a\tb\nc\u00A0d\r\ne"), QStringLiteral("a b c d  e")},  // every blank and break one blank
        {QStringLiteral("Øystein Œuvre ß"),
         QStringLiteral("øystein œuvre ß")},                     // no accent to take away: only the case
        {QStringLiteral("\u01D5\u0130"), QStringLiteral("ui")},  // marks over marks; a dotted capital I
        {QStringLiteral("\U0001F600 Ágata"), QStringLiteral("\U0001F600 agata")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto& [texto, dobrado] : casos) EXPECT_EQ(DobrarParaBusca(texto), dobrado) << texto.toStdString();
}

class Busca : public ::testing::Test {
protected:
    Busca() {
        QList<Cupom> cupons;
        const QDateTime inicio(QDate(2024, 5, 1), QTime(8, 0));
        for (int i = 1; i <= 120; ++i) {
            cupons.append({QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')), QStringLiteral("BENEFICIÁRIO %1").arg(i),
                           QStringLiteral("0012"), 1000 + i, inicio.addSecs(i), QStringLiteral("1.2500")});
        }
        cupons[4].nome = QStringLiteral("Márcia Simões");
        cupons[70].nome = QStringLiteral("MARCIA SIMOES E MÁRCIA SIMÕES");
        Relatorio relatorio(ModeloRelPromed());
        PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), TabelaCupons(cupons));
        preparado = relatorio.preparado();
    }

    // The page and the text of every hit.
    QList<std::pair<int, QString>> achados(const IndiceBusca& indice, const QString& texto) const {
        QList<std::pair<int, QString>> resultado;
        for (const IndiceBusca::Achado& a : indice.procurar(texto)) {
            for (const FaixaPagina& faixa : preparado->paginas[a.pagina].faixas) {
                for (const ItemPagina& item : faixa.itens) {
                    if (item.caixa == a.caixa) resultado.append({a.pagina, item.texto});
                }
            }
        }
        return resultado;
    }

    std::shared_ptr<const RelatorioPreparado> preparado;
};

TEST_F(Busca, AchaOQueAPaginaMostraSemLigarParaAcentosECaixa) {
    const IndiceBusca indice(preparado);
    ASSERT_EQ(preparado->paginas.size(), 3);
    using A = QList<std::pair<int, QString>>;
    // One hit per text, however often the text holds it, in page order.
    const A marcia = {{0, QStringLiteral("Márcia Simões")}, {1, QStringLiteral("MARCIA SIMOES E MÁRCIA SIMÕES")}};
    EXPECT_EQ(achados(indice, QStringLiteral("marcia sim")), marcia);
    EXPECT_EQ(achados(indice, QStringLiteral("  MÁRCIA SIMÕES ")), marcia);
    EXPECT_EQ(achados(indice, QStringLiteral("beneficiário 12")),
              (A{{0, QStringLiteral("BENEFICIÁRIO 12")}, {2, QStringLiteral("BENEFICIÁRIO 120")}}));
    // A caption the page wraps onto two lines is found across the break, on every page.
    EXPECT_EQ(indice.procurar(QStringLiteral("documento fiscal")).size(), 3);
    // The box of "Data compra" shows the date and cuts the time: the time is not found.
    EXPECT_EQ(indice.procurar(QStringLiteral("01/05/2024")).size(),
              120 + 3);  // each coupon, and the period on each page
    EXPECT_TRUE(indice.procurar(QStringLiteral("08:00:01")).isEmpty());
    EXPECT_TRUE(indice.procurar(QStringLiteral("")).isEmpty());
    EXPECT_TRUE(indice.procurar(QStringLiteral("   ")).isEmpty());
    EXPECT_TRUE(indice.procurar(QStringLiteral("não existe")).isEmpty());
}

}  // namespace
