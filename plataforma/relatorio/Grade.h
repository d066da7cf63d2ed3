#pragma once

#include "Relatorio.h"

#include <QList>
#include <QVarLengthArray>

#include <array>

// The prepared pages laid out on the columns of the data band, for the exports that write a
// table (Excel, Word, text) rather than draw the page: each band becomes one or more rows, each
// text a cell over the columns it covers.
struct CelulaGrade {
    int primeira = 0;
    int ultima = 0;
    const ItemPagina* item = nullptr;  // in the prepared pages, which outlive the grid
};

struct LinhaGrade {
    TipoBanda tipo = TipoBanda::Dados;
    double altura = 0;  // report units
    // A rule of the band drawn above or below this row.
    bool regraAcima = false;
    bool regraAbaixo = false;
    QVarLengthArray<CelulaGrade, 8> celulas;  // in column order, not overlapping
};

// Laid out one page at a time, so no export holds a big month's grid whole.
class Grade {
public:
    explicit Grade(const RelatorioPreparado& relatorio);

    // Report units, from each column's left edge to the next one's.
    const QList<double>& larguras() const { return m_larguras; }
    int quantidadePaginas() const { return int(m_relatorio.paginas.size()); }
    QList<LinhaGrade> pagina(int indice) const;

private:
    // Every band printed from one template band has the same boxes, so its rows come out the
    // same: the last band of each kind is laid out, and its rows are reused for the next band of
    // that kind with the new band's items.
    struct Molde {
        const FaixaPagina* faixa = nullptr;
        QList<LinhaGrade> linhas;
    };

    void acrescentarLinhas(const FaixaPagina& faixa, QList<LinhaGrade>& linhas) const;

    const RelatorioPreparado& m_relatorio;
    QList<ColunaRelatorio> m_colunas;
    QList<double> m_larguras;
    mutable std::array<Molde, 4> m_moldes;  // by TipoBanda
};
