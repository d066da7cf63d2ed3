/*
 * Builds the coupon-differences report in two pieces that must agree on column names.
 * ModeloRelDiferencas lays out a page header with title and subtitle, then one header cell and one
 * data cell per entry of kColunas. Each data cell reads a field of the "diferencas" table by name.
 * TabelaDiferencas fills that table with one row per DiferencaCupom of a comparison.
 */
#include "dados/RelatorioDiferencas.h"

#include "plataforma/relatorio/Expressao.h"

namespace {

constexpr double kLargura = 721.89;

struct Coluna {
    double esquerda;
    double largura;
    const char16_t* titulo;
    const char16_t* campo;
    Qt::Alignment alinhamento;
    const char16_t* formato;
};

// Each `campo` must be a column name that TabelaDiferencas gives, since the data cell reads it as
// [diferencas."campo"]. Columns sit 4 apart: 0+80 ends at 80 and the next starts at 84. The last
// ends at 603+115 = 718, inside kLargura.
const Coluna kColunas[] = {
    {0, 80, u"Mudança", u"mudanca", Qt::AlignLeft, u""},
    {84, 60, u"Filial", u"filial", Qt::AlignHCenter, u""},
    {148, 100, u"Documento fiscal", u"documento", Qt::AlignRight, u""},
    {252, 80, u"Data", u"data", Qt::AlignHCenter, u""},
    {336, 70, u"Itens antes", u"itens_antes", Qt::AlignRight, u""},
    {410, 70, u"Itens depois", u"itens_depois", Qt::AlignRight, u""},
    {484, 115, u"Total antes", u"total_antes", Qt::AlignRight, u"%2.2f"},
    {603, 115, u"Total depois", u"total_depois", Qt::AlignRight, u"%2.2f"},
};

}  // namespace

// Alterado, and any value outside the three, falls through to the return after the switch.
QString NomeDaMudanca(MudancaCupom mudanca) {
    switch (mudanca) {
        case MudancaCupom::Novo: return QStringLiteral("novo");
        case MudancaCupom::Removido: return QStringLiteral("removido");
        case MudancaCupom::Alterado: break;
    }
    return QStringLiteral("alterado");
}

ModeloRelatorio ModeloRelDiferencas(const QString& subtitulo) {
    ModeloRelatorio m;
    m.titulo = QStringLiteral("Cupons alterados");
    m.nomeDados = QStringLiteral("diferencas");
    // The "[subtitulo]" text of the page header reads this variable.
    m.variaveis.insert(QStringLiteral("subtitulo"), LiteralTexto(subtitulo));
    m.cabecalhoPagina.altura = 60;
    m.cabecalhoPagina.objetos = {
        ObjetoRelatorio::texto({0, 6, kLargura, 20}, m.titulo, {17, true}, Qt::AlignHCenter | Qt::AlignTop),
        ObjetoRelatorio::texto({0, 32, kLargura, 18}, QStringLiteral("[subtitulo]"), {11, false},
                               Qt::AlignHCenter | Qt::AlignTop),
        ObjetoRelatorio::regra(0, 56, kLargura),
    };
    m.cabecalhoColunas.altura = 22;
    m.dados.altura = 17;
    for (const Coluna& c : kColunas) {
        m.cabecalhoColunas.objetos.append(ObjetoRelatorio::texto({c.esquerda, 2, c.largura, 18},
                                                                 QString::fromUtf16(c.titulo), {11, true},
                                                                 c.alinhamento | Qt::AlignVCenter));
        m.dados.objetos.append(ObjetoRelatorio::texto(
            {c.esquerda, 1, c.largura, 15}, QStringLiteral("[diferencas.\"%1\"]").arg(QString::fromUtf16(c.campo)),
            {11, false}, c.alinhamento | Qt::AlignTop, QString::fromUtf16(c.formato)));
    }
    return m;
}

TabelaDados TabelaDiferencas(const ComparacaoArquivos& comparacao) {
    QList<QVariantList> linhas;
    linhas.reserve(comparacao.diferencas.size());
    // Totals are held in cents and become a double divided by 100, which the "%2.2f" format shows
    // with two decimals: 12345 gives 123.45.
    for (const DiferencaCupom& d : comparacao.diferencas)
        linhas.append({NomeDaMudanca(d.mudanca), d.filial, d.documento, d.data.toString(QStringLiteral("dd/MM/yyyy")),
                       d.itensAntes, d.itensDepois, double(d.totalAntes) / 100, double(d.totalDepois) / 100});
    // These names are in the same order as the values of each row above.
    return TabelaDados({QStringLiteral("mudanca"), QStringLiteral("filial"), QStringLiteral("documento"),
                        QStringLiteral("data"), QStringLiteral("itens_antes"), QStringLiteral("itens_depois"),
                        QStringLiteral("total_antes"), QStringLiteral("total_depois")},
                       linhas);
}
