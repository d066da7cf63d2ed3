#pragma once

#include <QString>

#include <memory>

class QPainter;
struct ItemPagina;
struct PaginaPreparada;

// Draws the page's objects with the painter's coordinates in report units (1/96 inch) from the
// paper's top-left corner; the caller scales and translates for its device and fills the paper.
// Every text is laid out in its box: the preview draws its page so, and the tests measure the
// quicker PintorPaginas below against it.
void DesenharPagina(QPainter& pintor, const PaginaPreparada& pagina);

// DesenharPagina for page after page, keeping what it learnt from one page to the next: each
// font's measures, and the texts it laid out. A text that surely stays on one line of its box is
// drawn as it stands, at the place the layout would give it; only the others are laid out, each
// distinct one once (a caption comes back on every page). One per thread.
class PintorPaginas {
public:
    PintorPaginas();
    ~PintorPaginas();
    PintorPaginas(const PintorPaginas&) = delete;
    PintorPaginas& operator=(const PintorPaginas&) = delete;

    void desenhar(QPainter& pintor, const PaginaPreparada& pagina);

private:
    class Memoria;
    std::unique_ptr<Memoria> m_memoria;
};

// The part of a text item the page shows: the lines of its wrapped text that fit its box, one per
// line, each without its outer blanks. Lines the box would cut away are not drawn, so the search
// and every export look here.
QString TextoMostrado(const ItemPagina& item);

// TextoMostrado for the many items of a report. Laying out every text costs seconds on a big
// month; most texts are seen to fit, or where their lines break, from the widths of their
// characters alone, and only the ones close to their box's edge are laid out. One per thread:
// it keeps each font's measures, where texts of each shape may break, and the texts it laid out.
class TextosMostrados {
public:
    TextosMostrados();
    ~TextosMostrados();
    TextosMostrados(const TextosMostrados&) = delete;
    TextosMostrados& operator=(const TextosMostrados&) = delete;

    QString de(const ItemPagina& item);

private:
    class Memoria;
    std::unique_ptr<Memoria> m_memoria;
};
