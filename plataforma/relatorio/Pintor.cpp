#include "plataforma/relatorio/Pintor.h"

#include "plataforma/relatorio/Relatorio.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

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

// A text laid out in its box: wrapped at the inner width, aligned as the box says, and cut to the
// lines the box shows whole. A box clips what does not fit; what it clips is not drawn at all, or a
// line cut away by the box (the time under a date) would still be in the PDF's text, in what is
// copied from it, and in slivers under the visible line at low resolutions.
struct TextoNaCaixa {
    QTextLayout layout;
    QPointF origem;           // where the layout's lines are drawn from
    double deslocamento = 0;  // of origem below the top of the text's area, set by the vertical alignment
    int linhas = 0;           // how many of its first lines are shown
};

QRectF areaDoTexto(const QRectF& caixa) {
    return caixa.adjusted(kFolgaHorizontal, kFolgaVertical, -kFolgaHorizontal, -kFolgaVertical);
}

void dispor(TextoNaCaixa& t, const ItemPagina& item, const QFont& font) {
    QString texto = item.texto;
    texto.replace(u'\n', QChar::LineSeparator);
    const QRectF area = areaDoTexto(item.caixa);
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
        t.deslocamento = deslocamento;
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

// A box clips only where something reaches past it.
class Corte {
public:
    Corte(QPainter& pintor, const QRectF& caixa, bool cortar) : m_pintor(cortar ? &pintor : nullptr) {
        if (!m_pintor) return;
        m_pintor->save();
        m_pintor->setClipRect(caixa, Qt::IntersectClip);
    }
    ~Corte() {
        if (m_pintor) m_pintor->restore();
    }
    Corte(const Corte&) = delete;
    Corte& operator=(const Corte&) = delete;

private:
    QPainter* m_pintor;
};

// The lines shown may still reach past the box by their lower letters; only then the clip.
void desenharLinhas(QPainter& pintor, const QRectF& caixa, const TextoNaCaixa& t, QPointF origem) {
    bool cortar = false;
    for (int i = 0; i < t.linhas && !cortar; ++i)
        cortar = !caixa.contains(t.layout.lineAt(i).naturalTextRect().translated(origem));
    const Corte corte(pintor, caixa, cortar);
    for (int i = 0; i < t.linhas; ++i) t.layout.lineAt(i).draw(&pintor, origem);
}

void desenharTexto(QPainter& pintor, const ItemPagina& item, const QFont& font) {
    TextoNaCaixa t;
    dispor(t, item, font);
    desenharLinhas(pintor, item.caixa, t, t.origem);
}

void desenharRegra(QPainter& pintor, const ItemPagina& item) {
    pintor.save();
    pintor.setPen(QPen(Qt::black, 1.0, Qt::SolidLine, Qt::FlatCap));
    pintor.drawLine(item.caixa.topLeft(), item.caixa.topRight());
    pintor.restore();
}

QString mostrado(const ItemPagina& item, const QFont& font) {
    TextoNaCaixa t;
    dispor(t, item, font);
    QStringList linhas;
    for (int i = 0; i < t.linhas; ++i) {
        const QTextLine linha = t.layout.lineAt(i);
        linhas << t.layout.text().mid(linha.textStart(), linha.textLength()).trimmed();
    }
    return linhas.join(u'\n');
}

// A line's last glyph may reach past its advance, which the layout counts, by up to a tenth of
// the font's height in Arial; what the widths of characters and pairs leave out of a line's
// width (rounding) is far less than a hundredth of it.
constexpr double kAlcanceDoUltimo = 0.2;
constexpr double kArredondamento = 0.02;

// What the quick way knows of one font: the width of each character of the code page's range,
// how each pair of them draws closer or apart (kerning), and how many lines a box of a given
// height shows.
struct MedidasTexto {
    FonteRelatorio chave;
    QFont font;
    QFontMetricsF metricas;
    // Fonts whose shaping is no more than pairs of characters; any other is always laid out.
    bool conhecida = false;
    double alcanceDoUltimo = 0;
    double arredondamento = 0;
    std::array<float, 256> larguras{};  // 0: a character left to the layout
    std::vector<float> pares;           // by first * 256 + second; NaN until measured

    struct Linhas {
        double altura;
        Qt::Alignment vertical;
        int quantas;
    };
    std::vector<Linhas> linhas;

    explicit MedidasTexto(const FonteRelatorio& f)
        : chave(f), font(fonte(f)), metricas(font), pares(256 * 256, std::numeric_limits<float>::quiet_NaN()) {
        const QString familia = QFontInfo(font).family();
        conhecida = familia == u"Arial" || familia == u"Liberation Sans";
        alcanceDoUltimo = kAlcanceDoUltimo * f.alturaPixels;
        arredondamento = kArredondamento * f.alturaPixels;
        for (char16_t c = 0x20; c < 0x100; ++c) {
            // Controls break or hide; the soft hyphen shows only where a line breaks at it.
            if (c < 0x7F || (c >= 0xA0 && c != 0xAD)) larguras[c] = float(metricas.horizontalAdvance(QChar(c)));
        }
    }

    // 0 for a character the widths leave to the layout.
    float largura(char16_t c) const { return c < 0x100 ? larguras[c] : 0; }

    // Measured the first time the pair is met: a report holds few of them.
    float par(char16_t primeiro, char16_t segundo) {
        float& ajuste = pares[primeiro * 256 + segundo];
        if (std::isnan(ajuste)) {
            const QChar dois[] = {QChar(primeiro), QChar(segundo)};
            ajuste = float(metricas.horizontalAdvance(QString(dois, 2)) - larguras[primeiro] - larguras[segundo]);
        }
        return ajuste;
    }

    // Whether the widths cover every character of the text.
    bool conhece(QStringView texto) const {
        return std::all_of(texto.begin(), texto.end(), [&](QChar c) { return largura(c.unicode()) > 0; });
    }

    // A line of characters the widths know, as the widths and what each pair adds sum it up.
    double soma(QStringView linha) {
        const auto* const u = reinterpret_cast<const char16_t*>(linha.data());
        double total = 0;
        for (qsizetype i = 0; i < linha.size(); ++i) total += (i > 0 ? par(u[i - 1], u[i]) : 0.0f) + largura(u[i]);
        return total;
    }
};

// The lines a box shows depend only on the font, the box's height and the vertical alignment,
// so they are counted once for each, on as many short lines as could ever fit.
int linhasQueCabem(MedidasTexto& m, const ItemPagina& item) {
    const Qt::Alignment vertical = item.alinhamento & Qt::AlignVertical_Mask;
    for (const MedidasTexto::Linhas& l : m.linhas) {
        if (l.altura == item.caixa.height() && l.vertical == vertical) return l.quantas;
    }
    ItemPagina amostra;
    amostra.caixa = QRectF(0, 0, item.caixa.width(), item.caixa.height());
    amostra.alinhamento = item.alinhamento;
    const int muitas = int(item.caixa.height() / (QFontMetricsF(m.font).height() / 2)) + 2;
    amostra.texto = QStringList(muitas, QStringLiteral("x")).join(u'\n');
    TextoNaCaixa t;
    dispor(t, amostra, m.font);
    m.linhas.push_back({item.caixa.height(), vertical, t.linhas});
    return t.linhas;
}

// What the layout's lines depend on: the box's size, not where it stands on the page.
struct Disposicao {
    QString texto;
    int alturaPixels;
    bool negrito;
    double largura;
    double altura;
    int alinhamento;
    bool operator==(const Disposicao&) const = default;
    friend size_t qHash(const Disposicao& d, size_t semente) {
        return qHashMulti(semente, d.texto, d.alturaPixels, d.negrito, d.largura, d.altura, d.alinhamento);
    }
};

}  // namespace

QString TextoMostrado(const ItemPagina& item) { return mostrado(item, fonte(item.fonte)); }

// What a TextosMostrados keeps from one text to the next. A report repeats itself: the same
// captions on every page, and columns whose texts differ only in their letters and digits (dates,
// times, values), so what costs most is worked out once for each.
class TextosMostrados::Memoria {
public:
    MedidasTexto& medidas(const FonteRelatorio& f) {
        for (MedidasTexto& m : m_medidas) {
            if (m.chave.alturaPixels == f.alturaPixels && m.chave.negrito == f.negrito) return m;
        }
        return m_medidas.emplace_back(f);
    }

    // The layout's lines, for a text the widths alone cannot settle: a caption close to its
    // box's edge comes back on every page.
    QString disposto(const ItemPagina& item, const MedidasTexto& m) {
        const Disposicao chave{item.texto,         item.fonte.alturaPixels, item.fonte.negrito,
                               item.caixa.width(), item.caixa.height(),     int(item.alinhamento)};
        if (const auto achado = m_dispostos.constFind(chave); achado != m_dispostos.cend()) return *achado;
        limitar();
        return *m_dispostos.insert(chave, mostrado(item, m.font));
    }

    // Where the rules of line breaking allow a break before each position (the end included),
    // without the breaks after blanks. The rules go by each character's class, and the code
    // page's letters share one class as its digits share another: texts that differ only in
    // their letters and digits (dates, times, values of one column) break at the same places.
    // The last few shapes met are kept, which a column's texts find without building a key.
    void quebras(QStringView texto, QVarLengthArray<bool, 64>& quebraAntes) {
        auto achada = std::find_if(m_formas.begin(), m_formas.end(), [&](const Forma& f) {
            return f.forma.size() == size_t(texto.size()) &&
                   std::equal(texto.begin(), texto.end(), f.forma.begin(),
                              [](QChar c, char16_t u) { return classe(c) == u; });
        });
        if (achada == m_formas.end()) {
            achada = m_formas.begin() + m_proxima;
            m_proxima = (m_proxima + 1) % m_formas.size();
            achada->forma.resize(size_t(texto.size()));
            std::transform(texto.begin(), texto.end(), achada->forma.begin(), classe);
            achada->quebraAntes.assign(size_t(texto.size()) + 1, false);
            QTextBoundaryFinder regras(QTextBoundaryFinder::Line, texto);
            for (qsizetype p = regras.toNextBoundary(); p > 0; p = regras.toNextBoundary())
                achada->quebraAntes[size_t(p)] = true;
        }
        std::copy(achada->quebraAntes.begin(), achada->quebraAntes.end(), quebraAntes.begin());
    }

private:
    struct Forma {
        std::u16string forma;  // the text with each letter as 'a' and each digit as '0'
        std::vector<bool> quebraAntes;
    };

    static char16_t classe(QChar c) {
        const char16_t u = c.unicode();
        if ((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7))
            return u'a';
        return u >= u'0' && u <= u'9' ? u'0' : u;
    }

    // A report of ever new captions keeps only the latest few thousand.
    void limitar() {
        if (m_dispostos.size() >= 4096) m_dispostos.clear();
    }

    std::vector<MedidasTexto> m_medidas;
    QHash<Disposicao, QString> m_dispostos;
    std::array<Forma, 8> m_formas;
    size_t m_proxima = 0;
};

TextosMostrados::TextosMostrados() : m_memoria(std::make_unique<Memoria>()) {}

TextosMostrados::~TextosMostrados() = default;

// Breaks the text into lines as the layout does, at the places a line may break, while each
// choice is clear by more than the margins; a text close to its box's edge, or with a character
// the widths do not cover, is laid out after all.
QString TextosMostrados::de(const ItemPagina& item) {
    const QString& texto = item.texto;
    if (texto.isEmpty()) return {};
    MedidasTexto& m = m_memoria->medidas(item.fonte);
    if (!m.conhecida || texto.front().isSpace()) return m_memoria->disposto(item, m);
    const int cabem = linhasQueCabem(m, item);
    if (cabem == 0) return {};

    // The width of the whole text first: most texts fit their box, and need no more.
    if (!m.conhece(texto)) return m_memoria->disposto(item, m);
    const double limite = areaDoTexto(item.caixa).width();
    if (m.soma(texto) + m.alcanceDoUltimo <= limite) return texto.trimmed();

    // The width of the text before each position, summed as above.
    const qsizetype tamanho = texto.size();
    const auto* const u = reinterpret_cast<const char16_t*>(texto.constData());
    // What the pair ending at i adds; a line that starts at i loses it.
    const auto ajusteEm = [&](qsizetype i) { return i > 0 ? m.par(u[i - 1], u[i]) : 0.0f; };
    QVarLengthArray<double, 64> ate(tamanho + 1);
    QVarLengthArray<float, 64> ajuste(tamanho + 1);
    ate[0] = 0;
    for (qsizetype i = 0; i < tamanho; ++i) {
        ajuste[i] = ajusteEm(i);
        ate[i + 1] = ate[i] + ajuste[i] + m.larguras[u[i]];
    }
    const auto larguraEntre = [&](qsizetype de, qsizetype para) { return ate[para] - ate[de] - ajuste[de]; };

    // Where a line may break, as the layout sees it: after a run of blanks, and wherever the
    // rules of line breaking allow it inside a word (after a hyphen, say).
    QVarLengthArray<bool, 64> quebraAntes(tamanho + 1);
    m_memoria->quebras(texto, quebraAntes);
    for (qsizetype p = 1; p < tamanho; ++p)
        quebraAntes[p] = quebraAntes[p] || (texto[p - 1] == u' ' && texto[p] != u' ');
    quebraAntes[tamanho] = true;

    QString resultado;
    int mostradas = 0;
    qsizetype inicio = 0;  // of the line being filled
    qsizetype fim = 0;     // of what it holds so far, its trailing blanks included
    auto fecharLinha = [&] {
        if (mostradas++ > 0) resultado += u'\n';
        resultado += QStringView(texto).mid(inicio, fim - inicio).trimmed();
        inicio = fim;
    };
    while (fim < tamanho) {
        qsizetype proxima = fim + 1;
        while (!quebraAntes[proxima]) ++proxima;
        // The next piece, up to where the line may break; its trailing blanks count only once
        // something follows them on the line, but the pair its last character makes with the
        // first of them does (a font kerns "A " as it kerns "AV").
        qsizetype conteudo = proxima;
        while (conteudo > fim && texto[conteudo - 1] == u' ') --conteudo;
        const double largura = larguraEntre(inicio, conteudo) + (conteudo < proxima ? ajuste[conteudo] : 0.0f);
        if (largura + m.alcanceDoUltimo <= limite) {
            fim = proxima;
            continue;
        }
        if (fim == inicio || largura - m.arredondamento <= limite)
            return m_memoria->disposto(item, m);  // a word wider than the line, or too close to call
        fecharLinha();
        if (mostradas == cabem) return resultado;
    }
    fecharLinha();
    return resultado;
}

void DesenharPagina(QPainter& pintor, const PaginaPreparada& pagina) {
    pintor.setPen(Qt::black);
    // The few fonts of a page, each built once rather than for every text.
    QVarLengthArray<std::pair<FonteRelatorio, QFont>, 4> fontes;
    const auto fonteDe = [&](const FonteRelatorio& f) -> const QFont& {
        for (const auto& [chave, font] : fontes) {
            if (chave.alturaPixels == f.alturaPixels && chave.negrito == f.negrito) return font;
        }
        fontes.append({f, fonte(f)});
        return fontes.last().second;
    };
    for (const FaixaPagina& faixa : pagina.faixas) {
        for (const ItemPagina& item : faixa.itens) {
            if (item.tipo == ObjetoRelatorio::Tipo::Regra)
                desenharRegra(pintor, item);
            else
                desenharTexto(pintor, item, fonteDe(item.fonte));
        }
    }
}

namespace {

// Where the layout puts the one line of a text in a box of this height and vertical alignment:
// it depends on the font, not on the text, so it is worked out once from a sample.
struct UmaLinha {
    double alturaCaixa;
    Qt::Alignment vertical;
    bool mostrada;        // whether the box shows a line at all
    double deslocamento;  // of the line's top below the top of the text's area
    double base;          // of the baseline below the line's top
    double altura;        // of the line
};

UmaLinha medirUmaLinha(const MedidasTexto& m, const ItemPagina& item) {
    ItemPagina amostra;
    amostra.caixa = QRectF(0, 0, item.caixa.width(), item.caixa.height());
    amostra.alinhamento = item.alinhamento;
    amostra.texto = QStringLiteral("x");
    TextoNaCaixa t;
    dispor(t, amostra, m.font);
    const QTextLine linha = t.layout.lineAt(0);
    return {item.caixa.height(), item.alinhamento & Qt::AlignVertical_Mask,
            t.linhas > 0,        t.deslocamento,
            linha.ascent(),      linha.height()};
}

// The layout works in units of 1/64 and cuts what it is given to them.
int sessentaQuatroAvos(double valor) { return int(valor * 64); }

// How far right of the area's left a line of the given width starts, as the layout aligns it, in
// 1/64: the area's width cut to them, half of what is left cut again.
int recuo(const QRectF& area, double largura, Qt::Alignment alinhamento) {
    const int sobra = sessentaQuatroAvos(area.width()) - int(std::lround(largura * 64));
    if (alinhamento & Qt::AlignRight) return sobra;
    if (alinhamento & Qt::AlignHCenter) return sobra / 2;
    return 0;
}

}  // namespace

class PintorPaginas::Memoria {
public:
    void desenharTexto(QPainter& pintor, const ItemPagina& item) {
        MedidasTexto& m = medidas(item.fonte);
        if (emUmaLinha(pintor, item, m) || soAPrimeiraLinha(pintor, item, m)) return;
        const TextoNaCaixa& t = disposto(item, m);
        const QRectF area = areaDoTexto(item.caixa);
        desenharLinhas(pintor, item.caixa, t, QPointF(area.left(), area.top() + t.deslocamento));
    }

private:
    MedidasTexto& medidas(const FonteRelatorio& f) {
        for (MedidasTexto& m : m_medidas) {
            if (m.chave.alturaPixels == f.alturaPixels && m.chave.negrito == f.negrito) return m;
        }
        return m_medidas.emplace_back(f);
    }

    // A text whose widths leave it on one line with room to spare, no blank at either end and no
    // character the widths do not cover: drawn where the layout would draw its one line.
    bool emUmaLinha(QPainter& pintor, const ItemPagina& item, MedidasTexto& m) {
        const QString& texto = item.texto;
        if (!m.conhecida || texto.isEmpty() || texto.front() == u' ' || texto.back() == u' ') return false;
        if (!m.conhece(texto)) return false;
        const double total = m.soma(texto);
        if (total + m.alcanceDoUltimo > areaDoTexto(item.caixa).width()) return false;
        desenharLinha(pintor, item, m, texto, alinhada(m, item, texto, total));
        return true;
    }

    // The width the layout aligns a line of these characters by, given the sum of their widths
    // and pairs. Digits, signs and blanks take no shaping beyond pairs in the fonts the widths
    // know, so the sum is the layout's own width to its 1/64; a line with a letter is measured
    // by the layout's shaping (ligatures join letters), unless it starts on the left, at the
    // same place whatever its width, with room to spare in its box.
    static double alinhada(const MedidasTexto& m, const ItemPagina& item, const QString& linha, double soma) {
        const bool aEsquerda = !(item.alinhamento & (Qt::AlignRight | Qt::AlignHCenter));
        const bool folgada = soma + m.alcanceDoUltimo <= areaDoTexto(item.caixa).width();
        if ((aEsquerda && folgada) || std::none_of(linha.cbegin(), linha.cend(), [](QChar c) { return c.isLetter(); }))
            return soma;
        return m.metricas.horizontalAdvance(linha);
    }

    // A text whose box shows its first line alone, as a date whose time wraps below it, or one
    // line too close to the box's edge for the widths alone: the box places that line as it
    // would a text of one line, so it is drawn the same way. Which line that is comes from the
    // texts' own reckoning (TextosMostrados), which lays out only a text it cannot settle; the
    // line's width is the one the layout aligns.
    bool soAPrimeiraLinha(QPainter& pintor, const ItemPagina& item, MedidasTexto& m) {
        const QString& texto = item.texto;
        if (!m.conhecida || texto.isEmpty() || texto.front().isSpace()) return false;
        const QString mostrado = m_mostrados.de(item);
        if (mostrado.isEmpty() || !texto.startsWith(mostrado)) return false;
        // Only characters the widths know, up to a plain blank where the line broke, or the end.
        if (!m.conhece(mostrado)) return false;
        qsizetype fim = mostrado.size();
        if (fim < texto.size() && texto[fim] != u' ') return false;
        while (fim < texto.size() && texto[fim] == u' ') ++fim;
        // A line the text goes on after is aligned without its blanks, but its last letter keeps
        // what the blank after it adds to its advance (kerning).
        const QString linha = fim == texto.size() ? texto : texto.left(mostrado.size() + 1);
        const double soma = m.soma(linha);
        const double largura = alinhada(m, item, linha, soma) - (fim == texto.size() ? 0 : m.larguras[u' ']);
        desenharLinha(pintor, item, m, mostrado, largura);
        return true;
    }

    // One line at the place the layout gives the one line of a box; `largura` is the line's as
    // the layout aligns it.
    void desenharLinha(QPainter& pintor, const ItemPagina& item, MedidasTexto& m, const QString& texto,
                       double largura) {
        const UmaLinha& linha = umaLinha(m, item);
        if (!linha.mostrada) return;
        const QRectF area = areaDoTexto(item.caixa);
        const QPointF origem(area.left(), area.top() + linha.deslocamento);
        const int dx = recuo(area, largura, item.alinhamento);
        const QRectF ocupada(origem + QPointF(dx / 64.0, 0), QSizeF(largura, linha.altura));
        const Corte corte(pintor, item.caixa, !item.caixa.contains(ocupada));
        pintor.setFont(m.font);
        // The layout draws from its origin cut to 1/64, its glyphs on the line's baseline.
        pintor.drawText(QPointF((sessentaQuatroAvos(origem.x()) + dx) / 64.0,
                                (sessentaQuatroAvos(origem.y()) + std::lround(linha.base * 64)) / 64.0),
                        texto);
    }

    const UmaLinha& umaLinha(const MedidasTexto& m, const ItemPagina& item) {
        const Qt::Alignment vertical = item.alinhamento & Qt::AlignVertical_Mask;
        for (const auto& [fonte, l] : m_linhas) {
            if (fonte == &m && l.alturaCaixa == item.caixa.height() && l.vertical == vertical) return l;
        }
        return m_linhas.emplace_back(&m, medirUmaLinha(m, item)).second;
    }

    // The texts laid out, each distinct one once: the layout is drawn again at each box of the
    // same size. A report of ever new texts keeps only the latest few thousand.
    const TextoNaCaixa& disposto(const ItemPagina& item, const MedidasTexto& m) {
        const Disposicao chave{item.texto,         item.fonte.alturaPixels, item.fonte.negrito,
                               item.caixa.width(), item.caixa.height(),     int(item.alinhamento)};
        if (const auto achado = m_dispostos.constFind(chave); achado != m_dispostos.cend()) return **achado;
        if (m_dispostos.size() >= 4096) m_dispostos.clear();
        auto t = std::make_shared<TextoNaCaixa>();
        dispor(*t, item, m.font);
        return **m_dispostos.insert(chave, std::move(t));
    }

    std::deque<MedidasTexto> m_medidas;  // stays where it is: m_linhas points into it
    TextosMostrados m_mostrados;
    std::vector<std::pair<const MedidasTexto*, UmaLinha>> m_linhas;
    QHash<Disposicao, std::shared_ptr<TextoNaCaixa>> m_dispostos;
};

PintorPaginas::PintorPaginas() : m_memoria(std::make_unique<Memoria>()) {}

PintorPaginas::~PintorPaginas() = default;

void PintorPaginas::desenhar(QPainter& pintor, const PaginaPreparada& pagina) {
    pintor.setPen(Qt::black);
    for (const FaixaPagina& faixa : pagina.faixas) {
        for (const ItemPagina& item : faixa.itens) {
            if (item.tipo == ObjetoRelatorio::Tipo::Regra)
                desenharRegra(pintor, item);
            else
                m_memoria->desenharTexto(pintor, item);
        }
    }
}
