#pragma once

#include "plataforma/relatorio/Pintor.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QList>
#include <QVarLengthArray>

#include <array>
#include <utility>

// The prepared pages laid out on the columns of the data band, for the exports that write a
// table (Excel, Word, text) rather than draw the page: each band becomes one or more rows, each
// text a cell over the columns it covers, holding what the page shows of it.
struct CelulaGrade {
    int primeira = 0;
    int ultima = 0;
    const ItemPagina* item = nullptr;  // in the prepared pages, which outlive the grid
    // The lines of the item's text its box shows, one per line: a cell never holds what the
    // page cuts away, which a table's row would show below or spill into the next row.
    QString texto;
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
    // The cells point at the page's items, which live until the next page is asked for.
    QList<LinhaGrade> pagina(int indice) const;
    // The same rows handed one at a time to linha(const LinhaGrade&), for an export that needs no
    // page's list; each row lives only during its call.
    template <typename Funcao>
    void paraCadaLinha(int indice, Funcao&& linha) const {
        m_pagina = m_relatorio.paginas.at(indice);
        LinhaGrade atual;
        for (const FaixaPagina& faixa : std::as_const(m_pagina.faixas)) {
            const Molde& molde = moldeDa(faixa);
            for (const LinhaGrade& doMolde : molde.linhas) {
                atual = doMolde;
                // Each cell points at the item of the same place in this band.
                for (CelulaGrade& celula : atual.celulas) {
                    celula.item = faixa.itens.constData() + (celula.item - molde.faixa.itens.constData());
                    celula.texto = m_mostrados.de(*celula.item);
                }
                linha(std::as_const(atual));
            }
        }
    }

private:
    // Every band printed from one template band has the same boxes, so its rows come out the
    // same: the last band of each kind is laid out, and its rows are reused for the next band of
    // that kind with the new band's items. The mold keeps its band (its items shared, not copied),
    // whose page is gone by then.
    struct Molde {
        FaixaPagina faixa;
        QList<LinhaGrade> linhas;
    };

    const Molde& moldeDa(const FaixaPagina& faixa) const;

    const RelatorioPreparado& m_relatorio;
    mutable PaginaPreparada m_pagina;  // the page being walked
    QList<ColunaRelatorio> m_colunas;
    QList<double> m_larguras;
    mutable std::array<Molde, 4> m_moldes;  // by TipoBanda
    mutable TextosMostrados m_mostrados;
};
