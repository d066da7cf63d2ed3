#include "Pintor.h"

#include "Relatorio.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// The inner gap a text keeps from the edges of its box.
constexpr double kFolgaHorizontal = 2.0;
constexpr double kFolgaVertical = 1.0;

QFont fonte(const FonteRelatorio& f) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(f.alturaPixels);
    font.setBold(f.negrito);
    // Unhinted outlines keep the same line breaks at every zoom and in the PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The few fonts of a page, each built and measured once rather than for every text.
class Fontes {
public:
    struct Medida {
        FonteRelatorio chave;
        QFont fonte;
        double larguraMaxima;  // of the widest character
        double altura;         // of one line
    };

    const Medida& de(const FonteRelatorio& f) {
        for (const Medida& m : m_fontes) {
            if (m.chave.alturaPixels == f.alturaPixels && m.chave.negrito == f.negrito)
                return m;
        }
        const QFont nova = fonte(f);
        const QFontMetricsF metricas(nova);
        m_fontes.append({f, nova, metricas.maxWidth(), metricas.height()});
        return m_fontes.last();
    }

private:
    QVarLengthArray<Medida, 4> m_fontes;
};

// True when the text surely stays on one line inside the area, even in its widest characters:
// then nothing reaches past its box and the clip, which costs a great deal in a PDF of a big
// month, can be left out without changing a pixel.
bool cabeSemCorte(const QString& texto, const QRectF& area, const Fontes::Medida& medida) {
    if (medida.altura > area.height() || texto.size() * medida.larguraMaxima > area.width())
        return false;
    return std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x20 || c.isSpace() && c != u' '; });
}

void desenharTexto(QPainter& pintor, const ItemPagina& item, Fontes& fontes) {
    const Fontes::Medida& medida = fontes.de(item.fonte);
    const QRectF area = item.caixa.adjusted(kFolgaHorizontal, kFolgaVertical, -kFolgaHorizontal, -kFolgaVertical);
    const bool cortar = !cabeSemCorte(item.texto, area, medida);
    if (cortar) {
        pintor.save();
        pintor.setClipRect(item.caixa, Qt::IntersectClip);
    }
    pintor.setFont(medida.fonte);
    pintor.setPen(Qt::black);
    // A trailing blank counts, so a right-aligned "Página 1 de 3 " keeps its gap at the edge.
    // The inner gap only places the text: letters may reach into it, the box alone cuts them.
    pintor.drawText(area, int(item.alinhamento) | Qt::TextWordWrap | Qt::TextIncludeTrailingSpaces | Qt::TextDontClip,
                    item.texto);
    if (cortar)
        pintor.restore();
}

void desenharRegra(QPainter& pintor, const ItemPagina& item) {
    pintor.save();
    pintor.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap));
    pintor.drawLine(item.caixa.topLeft(), item.caixa.topRight());
    pintor.restore();
}

}  // namespace

void DesenharPagina(QPainter& pintor, const PaginaPreparada& pagina) {
    Fontes fontes;
    for (const FaixaPagina& faixa : pagina.faixas) {
        for (const ItemPagina& item : faixa.itens) {
            if (item.tipo == ObjetoRelatorio::Tipo::Regra)
                desenharRegra(pintor, item);
            else
                desenharTexto(pintor, item, fontes);
        }
    }
}
