#pragma once

#include "plataforma/relatorio/ModeloRelatorio.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <iterator>
#include <memory>
#include <vector>

enum class TipoBanda { CabecalhoPagina, CabecalhoColunas, Dados, Rodape };

// One object of a prepared page, with its text already filled in.
// Every export makes a big month's few hundred thousand of these, a page at a time: the members are ordered so that
// what every export reads of each item (its box, text, alignment and kind) comes first, in as few of the processor's
// cache lines as it can, and so that little is lost to alignment: two bytes before fonte, and the three at the end of
// FonteRelatorio itself (128 bytes on a 64-bit build).
struct ItemPagina {
    QRectF caixa;  // in report units from the paper's top-left corner
    QString texto;
    Qt::Alignment alinhamento;
    ObjetoRelatorio::Tipo tipo = ObjetoRelatorio::Tipo::Texto;
    // Page numbers: such a text is true only on the page it was printed on.
    bool dependePagina = false;
    FonteRelatorio fonte;
    // The value behind a text that is exactly one expression, so exports can keep numbers and
    // dates as such; formato is the display format it was shown with.
    QVariant valor;
    QString formato;
};

// One printed band.
struct FaixaPagina {
    TipoBanda tipo = TipoBanda::Dados;
    double topo = 0;  // from the paper's top edge
    double altura = 0;
    QList<ItemPagina> itens;
};

struct RelatorioPreparado;

struct PaginaPreparada {
    QList<FaixaPagina> faixas;
};

// The columns of the data band, which tabular exports lay every band out on.
struct ColunaRelatorio {
    double esquerda = 0;
    double largura = 0;
};

// The pages of a prepared report. Only where each page's rows begin and end is kept; a page's
// items are made from the rows each time the page is asked for, which costs a fraction of a
// millisecond, so a year's report weighs what its rows weigh and not some hundred bytes for every
// text of every page. Copies share the rows; any thread may ask for pages.
class PaginasPreparadas {
public:
    qsizetype size() const { return qsizetype(m_paginas.size()); }
    bool isEmpty() const { return m_paginas.empty(); }
    // Made anew on each call: a caller keeps the page while it uses its items.
    PaginaPreparada operator[](qsizetype indice) const;
    PaginaPreparada at(qsizetype indice) const { return (*this)[indice]; }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PaginaPreparada;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = PaginaPreparada;

        const_iterator(const PaginasPreparadas* paginas, qsizetype indice) : m_paginas(paginas), m_indice(indice) {}
        PaginaPreparada operator*() const { return (*m_paginas)[m_indice]; }
        const_iterator& operator++() {
            ++m_indice;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        const PaginasPreparadas* m_paginas;
        qsizetype m_indice;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // The memory the report keeps for its pages: the rows and the pages' bounds.
    qsizetype bytes() const;

    // The rows of one page, and whether the footer closes it.
    struct Limites {
        int primeiraLinha;
        int linhas;
        bool rodape;
    };

private:
    friend RelatorioPreparado PrepararPaginas(const ModeloRelatorio&, TabelaDados, const QString&);
    struct Origem;

    std::shared_ptr<const Origem> m_origem;
    std::vector<Limites> m_paginas;
};

struct RelatorioPreparado {
    QString titulo;
    // Proposed base name (no extension) for an exported file.
    QString nomeArquivo;
    QSizeF papelMm;
    double margemMm = 0;
    QList<ColunaRelatorio> colunas;
    PaginasPreparadas paginas;

    QSizeF tamanhoPagina() const { return papelMm * kUnidadesPorMm; }
};

// Lays out every page of the report from the rows: headers on every page, a data band per row,
// the footer once after the last row when there is one. Errors of the templates raise Erro. The
// report keeps the rows and a copy of the template.
RelatorioPreparado PrepararPaginas(const ModeloRelatorio& modelo, TabelaDados dados, const QString& nomeArquivo);

// A report template with its last prepared pages.
class Relatorio {
public:
    explicit Relatorio(ModeloRelatorio modelo);
    Relatorio(const Relatorio&) = delete;
    Relatorio& operator=(const Relatorio&) = delete;

    ModeloRelatorio& modelo() { return m_modelo; }
    const ModeloRelatorio& modelo() const { return m_modelo; }

    // Discards the pages prepared before and builds new ones; after an error there are none.
    void Preparar(TabelaDados dados, const QString& nomeArquivo);
    // Takes pages prepared elsewhere (on another thread) from a copy of this template.
    void Adotar(std::shared_ptr<const RelatorioPreparado> preparado) { m_preparado = std::move(preparado); }
    // Null until the first preparation. Holders keep their pages even when the report is
    // prepared again.
    std::shared_ptr<const RelatorioPreparado> preparado() const { return m_preparado; }

private:
    ModeloRelatorio m_modelo;
    std::shared_ptr<const RelatorioPreparado> m_preparado;
};
