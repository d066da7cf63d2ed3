/*
 * Lays prepared report pages out as rows and cells over the report's columns, for exports that
 * write tables. For each band, linhasDaFaixa sorts its texts by top edge and groups vertically
 * overlapping ones into rows, unless their column spans collide; it attaches each horizontal rule
 * to a row. Every band of one kind has the same shape, so moldeDa keeps the last layout per band
 * type and redoes it only when the boxes differ. paraCadaLinha then points each mold cell at the
 * item with the same index in the current band.
 */
#include "plataforma/relatorio/Grade.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {

// A text belongs to every column it covers by at least a third of the narrower of the two, so
// a centred title spans the columns under it but not one it merely touches.
std::pair<int, int> colunasDoItem(const QRectF& caixa, const QList<ColunaRelatorio>& colunas) {
    int primeira = -1;
    int ultima = -1;
    int maisProxima = 0;
    double maiorSobreposicao = -1e300;
    for (int i = 0; i < colunas.size(); ++i) {
        const ColunaRelatorio& c = colunas[i];
        const double sobreposicao =
            std::min(caixa.right(), c.esquerda + c.largura) - std::max(caixa.left(), c.esquerda);
        if (sobreposicao > maiorSobreposicao) {
            maiorSobreposicao = sobreposicao;
            maisProxima = i;
        }
        // A 60-wide text over a 100-wide column needs an overlap of at least 20.
        if (sobreposicao > 0 && sobreposicao >= std::min(c.largura, caixa.width()) / 3) {
            if (primeira < 0) primeira = i;
            ultima = i;
        }
    }
    // A text that covers no column enough goes to the one it overlaps most, or nearest, when every
    // overlap is negative.
    if (primeira < 0) return {maisProxima, maisProxima};
    return {primeira, ultima};
}

// Two column ranges meet when each starts no later than the other ends.
bool livre(const LinhaGrade& linha, int primeira, int ultima) {
    return std::none_of(linha.celulas.begin(), linha.celulas.end(),
                        [&](const CelulaGrade& c) { return c.primeira <= ultima && primeira <= c.ultima; });
}

struct LinhaEmMontagem {
    double topo;
    double base;
    LinhaGrade linha;
};

QList<LinhaGrade> linhasDaFaixa(const FaixaPagina& faixa, const QList<ColunaRelatorio>& colunas) {
    QVarLengthArray<const ItemPagina*, 16> textos;
    QVarLengthArray<double, 4> regras;
    for (const ItemPagina& item : faixa.itens) {
        if (item.tipo == ObjetoRelatorio::Tipo::Regra)
            regras.append(item.caixa.top());
        else
            textos.append(&item);
    }
    std::stable_sort(textos.begin(), textos.end(),
                     [](const ItemPagina* a, const ItemPagina* b) { return a->caixa.top() < b->caixa.top(); });

    // Texts that overlap vertically share a row, unless they would share a cell.
    QVarLengthArray<LinhaEmMontagem, 4> linhas;
    for (const ItemPagina* item : textos) {
        const auto [primeira, ultima] = colunasDoItem(item->caixa, colunas);
        // Texts arrive in top order, so only the last row needs checking. A new row starts when
        // the text begins at or below that row's bottom, or would share a column with a cell
        // already there.
        if (linhas.isEmpty() || item->caixa.top() >= linhas.last().base ||
            !livre(linhas.last().linha, primeira, ultima)) {
            linhas.append({item->caixa.top(), item->caixa.bottom(), LinhaGrade{faixa.tipo, 0, false, false, {}}});
        }
        LinhaEmMontagem& atual = linhas.last();
        // The row grows down to its tallest text, so a later text starting above that bottom still
        // joins it.
        atual.base = std::max(atual.base, item->caixa.bottom());
        atual.linha.celulas.append({primeira, ultima, item, {}});
    }
    if (linhas.isEmpty()) return {};

    // A rule goes above the first row whose top is at or below it; a rule under every row marks
    // the last row instead.
    for (double y : regras) {
        auto abaixo = std::find_if(linhas.begin(), linhas.end(), [y](const LinhaEmMontagem& l) { return l.topo >= y; });
        if (abaixo != linhas.end())
            abaixo->linha.regraAcima = true;
        else
            linhas.last().linha.regraAbaixo = true;
    }

    QList<LinhaGrade> resultado;
    for (LinhaEmMontagem& l : linhas) {
        l.linha.altura = l.base - l.topo;
        // Cells were added in top order; sorting by first column gives the column order LinhaGrade
        // expects.
        std::sort(l.linha.celulas.begin(), l.linha.celulas.end(),
                  [](const CelulaGrade& a, const CelulaGrade& b) { return a.primeira < b.primeira; });
        resultado.append(std::move(l.linha));
    }
    return resultado;
}

// Boxes are the template's moved to the band's place, so equal shapes match within rounding.
bool perto(double x, double y) { return std::abs(x - y) < 1e-6; }

bool mesmaForma(const FaixaPagina& a, const FaixaPagina& b) {
    // Tops are compared relative to each band's own top, so the band's position on the page does
    // not matter.
    if (a.tipo != b.tipo || a.itens.size() != b.itens.size()) return false;
    for (qsizetype i = 0; i < a.itens.size(); ++i) {
        const QRectF& x = a.itens[i].caixa;
        const QRectF& y = b.itens[i].caixa;
        if (a.itens[i].tipo != b.itens[i].tipo || !perto(x.left(), y.left()) || !perto(x.width(), y.width()) ||
            !perto(x.height(), y.height()) || !perto(x.top() - a.topo, y.top() - b.topo))
            return false;
    }
    return true;
}

}  // namespace

const Grade::Molde& Grade::moldeDa(const FaixaPagina& faixa) const {
    // at throws for a band type of 4 or more. A mold with no rows, such as a band without texts,
    // is laid out again each time.
    Molde& molde = m_moldes.at(size_t(faixa.tipo));
    if (molde.linhas.isEmpty() || !mesmaForma(molde.faixa, faixa)) {
        // The band is stored before the layout because the cells point at the stored band's items,
        // which paraCadaLinha uses to find each item's index.
        molde.faixa = faixa;
        molde.linhas = linhasDaFaixa(molde.faixa, m_colunas);
    }
    return molde;
}

Grade::Grade(const RelatorioPreparado& relatorio) : m_relatorio(relatorio), m_colunas(relatorio.colunas) {
    // Without columns, one column spans the page between the margins.
    if (m_colunas.isEmpty()) {
        const double margem = relatorio.margemMm * kUnidadesPorMm;
        m_colunas.append({margem, relatorio.tamanhoPagina().width() - 2 * margem});
    }
    for (int i = 0; i < m_colunas.size(); ++i) {
        const bool ultima = i + 1 == m_colunas.size();
        // Columns at 10 and 70 with widths 50 and 40 give 60 and 40: each column but the last
        // reaches to the next left edge, covering any gap.
        m_larguras.append(ultima ? m_colunas[i].largura : m_colunas[i + 1].esquerda - m_colunas[i].esquerda);
    }
}

QList<LinhaGrade> Grade::pagina(int indice) const {
    QList<LinhaGrade> linhas;
    // The rows are copied, but their cells still point into m_pagina, so they are valid only until
    // the next page is walked.
    paraCadaLinha(indice, [&](const LinhaGrade& linha) { linhas.append(linha); });
    return linhas;
}
