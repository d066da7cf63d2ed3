#pragma once

#include <QString>

#include <memory>

class QPainter;
struct ItemPagina;
struct PaginaPreparada;

// Draws the page's objects with the painter's coordinates in report units (1/96 inch) from the
// paper's top-left corner; the caller scales and translates for its device and fills the paper.
// The preview, the PDF export and the tests all draw through here.
void DesenharPagina(QPainter& pintor, const PaginaPreparada& pagina);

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
