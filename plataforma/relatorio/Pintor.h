#pragma once

#include <QString>

class QPainter;
struct ItemPagina;
struct PaginaPreparada;

// Draws the page's objects with the painter's coordinates in report units (1/96 inch) from the
// paper's top-left corner; the caller scales and translates for its device and fills the paper.
// The preview, the PDF export and the tests all draw through here.
void DesenharPagina(QPainter& pintor, const PaginaPreparada& pagina);

// The part of a text item the page shows: the lines of its wrapped text that fit its box, one per
// line. Lines the box would cut away are not drawn, so a search on the page looks here.
QString TextoMostrado(const ItemPagina& item);
