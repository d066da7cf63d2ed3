#include "Pintor.h"

#include "Relatorio.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <QTextLayout>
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
    return std::none_of(texto.begin(), texto.end(), [](QChar c) { return c.unicode() < 0x20 || (c.isSpace() && c != u' '); });
}

// A text laid out in its box: wrapped at the inner width, aligned as the box says, and cut to the
// lines the box shows whole. A box clips what does not fit; what it clips is not drawn at all, or a
// line cut away by the box (the time under a date) would still be in the PDF's text, in what is
// copied from it, and in slivers under the visible line at low resolutions.
struct TextoNaCaixa {
    QTextLayout layout;
    QPointF origem;  // where the layout's lines are drawn from
    int linhas = 0;  // how many of its first lines are shown
};

void dispor(TextoNaCaixa& t, const ItemPagina& item, const QFont& font) {
    QString texto = item.texto;
    texto.replace(u'\n', QChar::LineSeparator);
    const QRectF area = item.caixa.adjusted(kFolgaHorizontal, kFolgaVertical, -kFolgaHorizontal, -kFolgaVertical);
    QTextOption opcao(item.alinhamento & Qt::AlignHorizontal_Mask);
    // A word wider than the box breaks where the box ends instead of running out of it.
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A trailing blank counts, so a right-aligned "Página 1 de 3 " keeps its gap at the edge.
    opcao.setFlags(QTextOption::IncludeTrailingSpaces);
    t.layout.setText(texto);
    t.layout.setFont(font);
    t.layout.setTextOption(opcao);
    t.layout.beginLayout();
    double y = 0;
    for (QTextLine linha = t.layout.createLine(); linha.isValid(); linha = t.layout.createLine()) {
        linha.setLeadingIncluded(true);
        linha.setLineWidth(area.width());
        linha.setPosition(QPointF(0, y));
        y += linha.height();
    }
    t.layout.endLayout();

    // The most first lines that, placed as a block by the vertical alignment, the box shows: each
    // with its baseline inside the box and at least the upper half of its letters too. The inner
    // gap only places the text: letters may reach into it, the box alone cuts them.
    for (int n = t.layout.lineCount(); n >= 0; --n) {
        const double altura = n ? t.layout.lineAt(n - 1).rect().bottom() : 0;
        double deslocamento = 0;
        if (item.alinhamento & Qt::AlignVCenter)
            deslocamento = (area.height() - altura) / 2;
        else if (item.alinhamento & Qt::AlignBottom)
            deslocamento = area.height() - altura;
        t.origem = QPointF(area.left(), area.top() + deslocamento);
        if (n == 0) {
            t.linhas = 0;
            return;
        }
        const QTextLine primeira = t.layout.lineAt(0);
        const QTextLine ultima = t.layout.lineAt(n - 1);
        const double topo = t.origem.y() + primeira.y() + primeira.ascent() / 2;
        const double base = t.origem.y() + ultima.y() + ultima.ascent();
        if (topo >= item.caixa.top() - 0.01 && base <= item.caixa.bottom() + 0.01) {
            t.linhas = n;
            return;
        }
    }
}

void desenharTexto(QPainter& pintor, const ItemPagina& item, Fontes& fontes) {
    const Fontes::Medida& medida = fontes.de(item.fonte);
    pintor.setPen(Qt::black);
    const QRectF area = item.caixa.adjusted(kFolgaHorizontal, kFolgaVertical, -kFolgaHorizontal, -kFolgaVertical);
    if (cabeSemCorte(item.texto, area, medida)) {
        // A trailing blank counts, so a right-aligned "Página 1 de 3 " keeps its gap at the edge.
        pintor.setFont(medida.fonte);
        pintor.drawText(area, int(item.alinhamento) | Qt::TextWordWrap | Qt::TextIncludeTrailingSpaces | Qt::TextDontClip,
                        item.texto);
        return;
    }
    TextoNaCaixa t;
    dispor(t, item, medida.fonte);
    // The lines shown may still reach past the box by their lower letters; only then the clip.
    bool cortar = false;
    for (int i = 0; i < t.linhas && !cortar; ++i)
        cortar = !item.caixa.contains(t.layout.lineAt(i).naturalTextRect().translated(t.origem));
    if (cortar) {
        pintor.save();
        pintor.setClipRect(item.caixa, Qt::IntersectClip);
    }
    for (int i = 0; i < t.linhas; ++i)
        t.layout.lineAt(i).draw(&pintor, t.origem);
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

QString TextoMostrado(const ItemPagina& item) {
    TextoNaCaixa t;
    dispor(t, item, fonte(item.fonte));
    QStringList linhas;
    for (int i = 0; i < t.linhas; ++i) {
        const QTextLine linha = t.layout.lineAt(i);
        linhas << t.layout.text().mid(linha.textStart(), linha.textLength()).trimmed();
    }
    return linhas.join(u'\n');
}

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
