/*
 * Tests the report's expression layer. TextoDoValor turns a value into report text under a
 * printf-style format. LiteralTexto quotes text so that AvaliarExpressao gives it back unchanged.
 * AvaliarConteudo replaces each bracketed expression in a content string, using a
 * ContextoExpressao that holds the rows, the data set's name, the template variables and the page
 * counters. The Conteudo fixture builds that context once and sets the current row and clears the
 * page flag before each evaluation; template mistakes must surface as Erro with a non-empty text.
 */
#include "ApoioRelatorio.h"
#include "plataforma/Erro.h"
#include "plataforma/relatorio/Expressao.h"

#include <gtest/gtest.h>
#include <QDateTime>

namespace {

// One case: an input value, the format it is shown with, and the exact expected text; an empty
// format means no numeric format applies.
struct CasoValor {
    QVariant valor;
    const char* formato;
    const char* esperado;
};

TEST(TextoDoValor, MostraCadaTipoComoORelatorio) {
    // Numeric strings round half away from zero on their decimal text, so "0.125" under %2.2f
    // gives "0,13" and "-1.005" gives "-1,01". Date-times at exactly midnight drop the time, while
    // one second later keeps it.
    const CasoValor casos[] = {
        {QStringLiteral("10.5000"), "%2.2f", "10,50"},
        {QStringLiteral("20"), "%2.2f", "20,00"},
        {QStringLiteral("0.25"), "%2.2f", "0,25"},
        {QStringLiteral("1234567.8900"), "%2.2f", "1234567,89"},  // no thousands separator
        {QStringLiteral("0.125"), "%2.2f", "0,13"},               // half away from zero
        {QStringLiteral("-1.005"), "%2.2f", "-1,01"},
        {QStringLiteral("5"), "%8.2f", "    5,00"},  // the width pads on the left
        {20, "%2.2f", "20,00"},
        {0.1 + 0.2, "%2.2f", "0,30"},  // a double from a driver without high precision
        {QVariant(), "%2.2f", ""},     // null shows nothing, not 0,00
        {QDateTime(QDate(2024, 5, 1), QTime(14, 30, 5)), "", "01/05/2024 14:30:05"},
        {QDateTime(QDate(2024, 5, 31), QTime(0, 0)), "", "31/05/2024"},  // midnight: no time
        {QDateTime(QDate(2024, 5, 31), QTime(0, 0, 1)), "", "31/05/2024 00:00:01"},
        {QDate(2024, 2, 29), "", "29/02/2024"},
        {QDateTime(QDate(950, 3, 4), QTime(1, 2, 3)), "", "04/03/0950 01:02:03"},
        {QDateTime(), "", ""},  // an invalid date, as a zero date of the server may come
        {QDate(), "", ""},
        {QTime(7, 8, 9), "", "07:08:09"},
        {123456, "", "123456"},
        {QStringLiteral("0012"), "", "0012"},
        {10.5, "", "10,5"},
        {QVariant(QMetaType(QMetaType::QString)), "", ""},
    };
    // The failure message carries the value and the format so a failing row of the table can be
    // found.
    for (const CasoValor& c : casos) {
        EXPECT_EQ(TextoDoValor(c.valor, QString::fromLatin1(c.formato)), QString::fromUtf8(c.esperado))
            << c.valor.toString().toStdString() << " with '" << c.formato << "'";
    }
}

TEST(TextoDoValor, RecusaFormatoDesconhecidoEValorQueNaoENumero) {
    // A format outside the printf style, such as "#,##0.00", and a non-number under %2.2f both
    // raise Erro instead of producing text.
    EXPECT_THROW(TextoDoValor(QStringLiteral("1"), QStringLiteral("#,##0.00")), Erro);
    EXPECT_THROW(TextoDoValor(QStringLiteral("abc"), QStringLiteral("%2.2f")), Erro);
}

TEST(LiteralTexto, DobraAsAspasEAvaliaDeVoltaAoMesmoTexto) {
    const char* textos[] = {"Período: 01/05/2024 até 31/05/2024", "D'Ávila", "''", "", "[Page]", "a ] b"};
    for (const char* t : textos) {
        const QString texto = QString::fromUtf8(t);
        const QString literal = LiteralTexto(texto);
        EXPECT_TRUE(literal.startsWith(u'\'') && literal.endsWith(u'\''));
        // Each quote is doubled and two enclosing quotes are added: "D'Ávila" has one quote, so
        // its literal has 1 * 2 + 2 = 4.
        EXPECT_EQ(literal.count(u'\''), texto.count(u'\'') * 2 + 2);
        ContextoExpressao contexto;
        // Evaluating with an empty context must give the original back, so "[Page]" and "a ] b"
        // inside a literal are not read as expressions.
        EXPECT_EQ(AvaliarExpressao(literal, contexto).toString(), texto) << t;
    }
    EXPECT_EQ(LiteralTexto(QStringLiteral("D'Ávila")), QStringLiteral("'D''Ávila'"));
}

class Conteudo : public ::testing::Test {
protected:
    Conteudo() {
        dados = TabelaCupons({
            {QStringLiteral("1"), QStringLiteral("ANA"), QStringLiteral("0001"), 11,
             QDateTime(QDate(2024, 5, 1), QTime(9, 0)), QStringLiteral("10.5")},
            {QStringLiteral("2"), QStringLiteral("BIA"), QVariant(), 12, QDateTime(QDate(2024, 5, 2), QTime(9, 0)),
             QStringLiteral("20")},
            {QStringLiteral("3"), QStringLiteral("CAU"), QStringLiteral("0003"), 13,
             QDateTime(QDate(2024, 5, 3), QTime(9, 0)), QStringLiteral("0.25")},
        });
        // Variables hold expression text: "periodo" is a quoted literal, "outro" names another
        // variable and so resolves through "periodo", and "ciclo" names itself and must raise an
        // error.
        variaveis.insert(QStringLiteral("periodo"), QStringLiteral("'Período: x'"));
        variaveis.insert(QStringLiteral("vazio"), QStringLiteral(""));
        variaveis.insert(QStringLiteral("outro"), QStringLiteral("periodo"));
        variaveis.insert(QStringLiteral("ciclo"), QStringLiteral("ciclo"));
        contexto.dados = &dados;
        contexto.nomeDados = QStringLiteral("dataSetRel");
        contexto.variaveis = &variaveis;
        // [Page] and [TotalPages#] render these counters, giving "Página 2 de 5".
        contexto.pagina = 2;
        contexto.totalPaginas = 5;
    }
    // A row of -1 stands for evaluation outside the data band; rows count from 0, so row 1 is
    // "BIA".
    TextoAvaliado avaliar(const QString& conteudo, int linha = -1, const QString& formato = {}) {
        contexto.linha = linha;
        // The flag is cleared so each case sees only its own use of the page counters.
        contexto.usouPagina = false;
        return AvaliarConteudo(conteudo, formato, contexto);
    }

    TabelaDados dados;
    QMap<QString, QString> variaveis;
    ContextoExpressao contexto;
};

TEST_F(Conteudo, SubstituiCadaExpressaoEntreColchetes) {
    struct Caso {
        const char* conteudo;
        int linha;
        const char* formato;
        const char* texto;
        bool temValor;
        bool usouPagina;
    };
    // temValor holds only when the content is a single expression with a non-null result;
    // surrounding text, as in "Total: ...", leaves no value. The sum is 10.5 + 20 + 0.25 = 30.75
    // whatever the current row.
    const Caso casos[] = {
        {"Página [Page] de [TotalPages#] ", -1, "", "Página 2 de 5 ", false, true},
        {"[dataSetRel.\"nome_beneficiario\"]", 1, "", "BIA", true, false},
        {"[DATASETREL.\"NOME_BENEFICIARIO\"]", 2, "", "CAU", true, false},  // names ignore case
        {"[dataSetRel.\"codigo_quelvar\"]", 1, "", "", false, false},       // null code: empty
        {"[dataSetRel.\"total_cupom\"]", 0, "%2.2f", "10,50", true, false},
        {"[SUM(<dataSetRel.\"total_cupom\">,0,0)]", 2, "%2.2f", "30,75", true, false},
        {"[SUM(<dataSetRel.\"total_cupom\">)]", -1, "%2.2f", "30,75", true, false},
        {"Total: [SUM(<dataSetRel.\"total_cupom\">,0,0)]", -1, "%2.2f", "Total: 30,75", false, false},
        {"[periodo]", -1, "", "Período: x", true, false},
        {"[outro]", -1, "", "Período: x", true, false},
        {"[vazio]", -1, "", "", false, false},
        {"[dataSetRel.\"chapa_cliente\"]", -1, "", "", false, false},  // outside the data band
        {"Totalização", -1, "", "Totalização", false, false},
        {"[ 'a]b' ]", -1, "", "a]b", true, false},
    };
    for (const Caso& c : casos) {
        const TextoAvaliado r = avaliar(QString::fromUtf8(c.conteudo), c.linha, QString::fromLatin1(c.formato));
        EXPECT_EQ(r.texto, QString::fromUtf8(c.texto)) << c.conteudo;
        EXPECT_EQ(r.valor.isValid() && !r.valor.isNull(), c.temValor) << c.conteudo;
        EXPECT_EQ(contexto.usouPagina, c.usouPagina) << c.conteudo;
    }
}

TEST_F(Conteudo, SomaEExataEGuardaOValorParaAsExportacoes) {
    const TextoAvaliado r =
        avaliar(QStringLiteral("[SUM(<dataSetRel.\"total_cupom\">,0,0)]"), -1, QStringLiteral("%2.2f"));
    // The sum is kept as decimal text with four places, so exports receive 30.75 exactly rather
    // than a double.
    EXPECT_EQ(r.valor.toString(), QStringLiteral("30.7500"));
}

TEST_F(Conteudo, ErrosDoModeloSaoRelatadosComOTextoDaExpressao) {
    const char* invalidos[] = {
        "[dataSetRel.\"inexistente\"]",
        "[outroDataSet.\"total_cupom\"]",
        "[SUM(<dataSetRel.\"inexistente\">,0,0)]",
        "[naoDeclarada]",
        "[ciclo]",
        "[Página sem fim",
        "['aberto]",
        "['a'b']",
    };
    // Each content must throw; reaching ADD_FAILURE means it evaluated without an error.
    for (const char* conteudo : invalidos) {
        try {
            avaliar(QString::fromUtf8(conteudo), 0);
            ADD_FAILURE() << "no error for " << conteudo;
        } catch (const Erro& e) {
            EXPECT_FALSE(e.texto().isEmpty());
        }
    }
}

}  // namespace
