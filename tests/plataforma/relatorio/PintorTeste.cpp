#include "ApoioRelatorio.h"
#include "ImpressaoQt.h"
#include "dados/RelatoriosCupons.h"
#include "plataforma/relatorio/Pintor.h"

#include <gtest/gtest.h>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {

constexpr double kEscala = 4.0;  // pixels per unit: about 384 dpi
const double kMargem = 10 * kUnidadesPorMm;

// The inked part (darker than mid grey) of a rectangle given in report units; null when blank.
QRectF tinta(const QImage& imagem, const QRectF& area) {
    const QRect pixels = QRectF(area.topLeft() * kEscala, area.size() * kEscala).toAlignedRect() & imagem.rect();
    int esquerda = INT_MAX, direita = -1, topo = INT_MAX, base = -1;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qGray(imagem.pixel(x, y)) < 128) {
                esquerda = std::min(esquerda, x);
                direita = std::max(direita, x);
                topo = std::min(topo, y);
                base = std::max(base, y);
            }
        }
    }
    if (direita < 0) return {};
    return QRectF(esquerda / kEscala, topo / kEscala, (direita - esquerda + 1) / kEscala, (base - topo + 1) / kEscala);
}

class Pintura : public ::testing::Test {
protected:
    Pintura() {
        Relatorio relatorio(ModeloRelPromed());
        PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31),
                          TabelaCupons({
                              {QStringLiteral("123"), QStringLiteral("ANA"), QStringLiteral("0042"), 7,
                               QDateTime(QDate(2024, 5, 2), QTime(9, 15, 30)), QStringLiteral("10.5")},
                              {QStringLiteral("456"), QString(80, u'W'), QStringLiteral("0007"), 8,
                               QDateTime(QDate(2024, 5, 3), QTime(8, 0)), QStringLiteral("1")},
                          }));
        preparado = relatorio.preparado();
        pagina = preparado->paginas[0];
        imagem = Renderizar(*preparado, 0, kEscala);
    }

    const FaixaPagina& faixa(TipoBanda tipo, int indice = 0) const {
        int n = 0;
        for (const FaixaPagina& f : pagina.faixas) {
            if (f.tipo == tipo && n++ == indice) return f;
        }
        throw std::runtime_error("band not found");
    }

    std::shared_ptr<const RelatorioPreparado> preparado;
    PaginaPreparada pagina;  // the first, made once: the bands below point into it
    QImage imagem;
};

// Each text sits in its box as the layout aligns it (with the box's 2-unit inner gap).
TEST_F(Pintura, TextosSeguemOAlinhamentoDeCadaCaixa) {
    QList<ItemPagina> itens;
    for (TipoBanda tipo :
         {TipoBanda::CabecalhoPagina, TipoBanda::CabecalhoColunas, TipoBanda::Dados, TipoBanda::Rodape}) {
        for (const ItemPagina& item : faixa(tipo).itens) {
            if (item.tipo == ObjetoRelatorio::Tipo::Texto && !item.texto.isEmpty()) itens.append(item);
        }
    }
    ASSERT_EQ(itens.size(), 3 + 6 + 6 + 2);
    for (const ItemPagina& item : itens) {
        const QRectF t = tinta(imagem, item.caixa);
        ASSERT_FALSE(t.isNull()) << item.texto.toStdString();
        EXPECT_TRUE(item.caixa.contains(t)) << item.texto.toStdString();
        if (item.alinhamento & Qt::AlignRight)
            EXPECT_NEAR(t.right(), item.caixa.right() - 2, 4) << item.texto.toStdString();
        else if (item.alinhamento & Qt::AlignHCenter)
            EXPECT_NEAR(t.center().x(), item.caixa.center().x(), 2) << item.texto.toStdString();
        else
            EXPECT_NEAR(t.left(), item.caixa.left() + 2, 2) << item.texto.toStdString();
        if (item.alinhamento & Qt::AlignVCenter) {
            EXPECT_NEAR(t.center().y(), item.caixa.center().y(), 3) << item.texto.toStdString();
        }
    }
}

// "Página 1 de 1 " keeps its trailing blank: the text ends a blank's width before the edge.
TEST_F(Pintura, BrancoFinalDoContadorContaNoAlinhamento) {
    const ItemPagina& contador = faixa(TipoBanda::CabecalhoPagina).itens[2];
    const QRectF t = tinta(imagem, contador.caixa);
    EXPECT_GT(contador.caixa.right() - 2 - t.right(), 2.0);
}

// Glyphs reach a little below the inner gap of their box; only the box itself may cut them.
TEST_F(Pintura, OTituloNaoPerdeABaseDasLetras) {
    for (double escala : {1.0, 1.25, 0.8, 4.0}) {
        const QImage tela = Renderizar(*preparado, 0, escala);
        const ItemPagina& titulo = faixa(TipoBanda::CabecalhoPagina).itens[0];
        const QRect pixels = QRectF(titulo.caixa.topLeft() * escala, titulo.caixa.size() * escala).toAlignedRect();
        int base = -1;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
            for (int x = pixels.left(); x <= pixels.right(); ++x) {
                if (qGray(tela.pixel(x, y)) < 250) base = y;
            }
        }
        // "Relatório PROMED": round letters overshoot the baseline, 1 + 17.2 units down the box.
        EXPECT_GE(base, int((titulo.caixa.top() + 1 + 17.2) * escala)) << escala;
    }
}

TEST_F(Pintura, TextoLongoECortadoNaPropriaCaixa) {
    const FaixaPagina& linha = faixa(TipoBanda::Dados, 1);
    const QRectF nome = linha.itens[1].caixa;
    const QRectF filial = linha.itens[2].caixa;
    EXPECT_FALSE(tinta(imagem, nome).isNull());
    // Between the name's right edge and where the branch code's text could begin: blank.
    const QRectF vao(nome.right() + 0.5, linha.topo, filial.left() + 2 - nome.right() - 1, linha.altura);
    EXPECT_TRUE(tinta(imagem, vao).isNull());
}

// A box shows the lines of its text that fit; the rest is not drawn, not even in part.
TEST_F(Pintura, SoAsLinhasQueCabemNaCaixaSaoDesenhadas) {
    const FaixaPagina& dados = faixa(TipoBanda::Dados);
    const ItemPagina& data = dados.itens[4];
    ASSERT_EQ(data.texto, QStringLiteral("02/05/2024 09:15:30"));
    EXPECT_EQ(TextoMostrado(data), QStringLiteral("02/05/2024"));
    // A name of one 80-letter word breaks at the box's edge and shows its first line only.
    const QString nome = TextoMostrado(faixa(TipoBanda::Dados, 1).itens[1]);
    EXPECT_GT(nome.size(), 15);
    EXPECT_LT(nome.size(), 30);
    EXPECT_EQ(nome, QString(nome.size(), u'W'));
    // A caption that wraps into the two lines its box holds keeps both.
    EXPECT_EQ(TextoMostrado(faixa(TipoBanda::CabecalhoColunas).itens[3]).split(u'\n').join(u' '),
              QStringLiteral("Número documento fiscal"));
    EXPECT_EQ(TextoMostrado(faixa(TipoBanda::CabecalhoPagina).itens[0]), QStringLiteral("Relatório PROMED"));

    // Below the date's line the box stays blank at screen resolutions too (60 to 96 dpi).
    for (double escala : {0.625, 0.8, 1.0, 4.0}) {
        const QImage tela = Renderizar(*preparado, 0, escala);
        const QRectF abaixo(data.caixa.left(), data.caixa.top() + 14, data.caixa.width(), data.caixa.height() - 14);
        const QRect pixels = QRectF(abaixo.topLeft() * escala, abaixo.size() * escala).toAlignedRect();
        int tingidos = 0;
        for (int y = pixels.top(); y <= pixels.bottom(); ++y)
            for (int x = pixels.left(); x <= pixels.right(); ++x) tingidos += qGray(tela.pixel(x, y)) < 250;
        EXPECT_EQ(tingidos, 0) << escala;
    }
}

TEST_F(Pintura, RegrasAtravessamAPagina) {
    for (TipoBanda tipo : {TipoBanda::CabecalhoPagina, TipoBanda::Rodape}) {
        const FaixaPagina& f = faixa(tipo);
        const auto regra = std::find_if(f.itens.begin(), f.itens.end(),
                                        [](const ItemPagina& i) { return i.tipo == ObjetoRelatorio::Tipo::Regra; });
        ASSERT_NE(regra, f.itens.end());
        const QRectF t = tinta(imagem, regra->caixa.adjusted(-1, -1, 1, 1));
        EXPECT_NEAR(t.left(), kMargem, 0.5);
        EXPECT_NEAR(t.right(), kMargem + 721.89, 0.5);
        EXPECT_LE(t.height(), 1.5);
    }
}

}  // namespace

// The quick way to the shown text agrees with the layout's on texts that fit, wrap, break in a
// word, sit close to their box's edge, kern, or hold blanks, controls and soft hyphens, over many
// box widths and heights, each vertical alignment and the report's fonts.
TEST(TextosMostrados, ConcordamComOLayoutDaPagina) {
    const QStringList textos = {
        QStringLiteral("02/05/2024 09:15:30"),
        QStringLiteral("31/12/2024"),
        QStringLiteral("Márcia Simões"),
        QStringLiteral("Antônio Magalhães Assunção da Silva"),
        QStringLiteral("MARIA D'ÁVILA & CONCEIÇÃO <1>"),
        QStringLiteral("Página 1 de 3 "),
        QStringLiteral("Número documento fiscal"),
        QStringLiteral("AVAVAVAVAV TATATA YAYAYA"),
        QStringLiteral("ANA-MARIA SILVA/SOUZA"),
        QStringLiteral("palavra-muito-comprida-sem-espaços-nenhum"),
        QStringLiteral("dois  brancos   e três"),
        QStringLiteral(" começa com branco"),
        QStringLiteral("com\u00A0espaço\u00A0rígido junto"),
        QStringLiteral("com\u00ADhífen\u00ADoculto aqui"),
        QStringLiteral("linha\numa\nde cada vez"),
        QStringLiteral("tab\taqui"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWW"),
        QStringLiteral("x"),
        QStringLiteral("1.234.567,89"),
        QStringLiteral("  "),
        QStringLiteral("Conceição Müller Damião Brandão Pereira Gonçalves Araújo"),
    };
    const FonteRelatorio fontes[] = {{11, false}, {11, true}, {13, true}, {19, true}};
    const double alturas[] = {15.12, 26.46, 40};
    const Qt::Alignment verticais[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    TextosMostrados mostrados;
    int casos = 0;
    for (const FonteRelatorio& fonte : fontes) {
        for (double altura : alturas) {
            for (Qt::Alignment vertical : verticais) {
                for (double largura = 8; largura < 420; largura += 6.37) {
                    for (const QString& texto : textos) {
                        ItemPagina item;
                        item.caixa = QRectF(10, 20, largura, altura);
                        item.texto = texto;
                        item.fonte = fonte;
                        item.alinhamento = Qt::AlignHCenter | vertical;
                        ASSERT_EQ(mostrados.de(item), TextoMostrado(item))
                            << texto.toStdString() << " in " << largura << " x " << altura << ", font "
                            << fonte.alturaPixels << (fonte.negrito ? " bold" : "") << ", vertical " << int(vertical);
                        ++casos;
                    }
                }
            }
        }
    }
    EXPECT_GT(casos, 40000);
}

// Texts alike but for their letters and digits break at the same places, which the quick way
// keeps from one text to the next: one column's dates, names or values in turn, letters of
// every width, interleaved with shapes that differ in one character only (a letter where a
// digit was, a slash, a hyphen, a blank), each agreeing with the layout. The captions it lays
// out come back unchanged after the others, as a page's header does, in either alignment.
TEST(TextosMostrados, TextosDaMesmaFormaEDeCadaPaginaComoOLayout) {
    const QStringList formas = {
        QStringLiteral("00/00/0000 00:00:00"),  QStringLiteral("aa/aa/aaaa aa:aa:aa"),
        QStringLiteral("00/00/0000 00-00-00"),  QStringLiteral("0000/0000 aaaa/aaaa"),
        QStringLiteral("aaaa-aaaa aaa/aaaa"),   QStringLiteral("aaaa aaaa aaa aaaaaaaaaaaa"),
        QStringLiteral("a.a. (00) aaaa, aaaa"), QStringLiteral("aaa'aa & aa <0> aaaa"),
        QStringLiteral("0.000.000,00"),         QStringLiteral("00.000.000/0000-00"),
        QStringLiteral("aaaa-0000 0000-aaaa"),  QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"),
    };
    const QStringList legendas = {QStringLiteral("Matrícula beneficiário"), QStringLiteral("Número documento fiscal"),
                                  QStringLiteral(" começa com branco"), QStringLiteral("linha\numa\nde cada vez")};
    const QString letras = QStringLiteral("iIlWMmÁçéõÿÀjfrtTyVAwßÑ");
    const QString digitos = QStringLiteral("0123456789");
    struct Caso {
        QString texto;
        Qt::Alignment alinhamento;
    };
    TextosMostrados mostrados;
    int casos = 0;
    for (int variante = 0; variante < 12; ++variante) {
        QList<Caso> textos;
        for (qsizetype f = 0; f < formas.size(); ++f) {
            QString texto = formas[f];
            for (qsizetype i = 0; i < texto.size(); ++i) {
                const qsizetype n = variante * 7 + i * 3 + f;
                if (texto[i] == u'a')
                    texto[i] = letras[n % letras.size()];
                else if (texto[i] == u'0')
                    texto[i] = digitos[n % digitos.size()];
            }
            textos.append({texto, Qt::AlignLeft | Qt::AlignTop});
        }
        for (const QString& legenda : legendas) {
            textos.append({legenda, Qt::AlignLeft | Qt::AlignTop});
            textos.append({legenda, Qt::AlignRight | Qt::AlignBottom});
        }
        for (const FonteRelatorio& fonte : {FonteRelatorio{11, false}, FonteRelatorio{11, true}}) {
            for (double altura : {15.12, 26.46}) {
                for (double largura = 20; largura < 200; largura += 7.3) {
                    for (const Caso& caso : textos) {
                        ItemPagina item;
                        item.caixa = QRectF(10, 20, largura, altura);
                        item.texto = caso.texto;
                        item.fonte = fonte;
                        item.alinhamento = caso.alinhamento;
                        ASSERT_EQ(mostrados.de(item), TextoMostrado(item))
                            << caso.texto.toStdString() << " in " << largura << " x " << altura << ", font "
                            << fonte.alturaPixels << (fonte.negrito ? " bold" : "") << ", alignment "
                            << int(caso.alinhamento);
                        ++casos;
                    }
                }
            }
        }
    }
    EXPECT_GT(casos, 20000);
}

namespace {

QImage pintar(QSizeF tamanho, const std::function<void(QPainter&)>& desenhar) {
    QImage imagem((tamanho * kEscala).toSize(), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    pintor.scale(kEscala, kEscala);
    desenhar(pintor);
    return imagem;
}

}  // namespace

// The PDF's painter draws a text that surely fits one line as it stands, and a text whose box
// shows its first line alone, at the place it works out, and lays out each other text once:
// what it draws is what the layout draws, pixel for pixel, in every alignment, at fractional
// places, in boxes that clip the line, with texts that fit, wrap, kern, break inside a word or
// hold blanks and controls, and again on a second page from what it kept of the first.
TEST(PintorPaginas, DesenhaComoOLayoutDaPagina) {
    const QStringList textos = {
        QStringLiteral("02/05/2024 09:15:30"),
        QStringLiteral("31/12/2024"),
        QStringLiteral("Márcia Simões"),
        QStringLiteral("Antônio Magalhães Assunção da Silva"),
        QStringLiteral("MARIA D'ÁVILA & CONCEIÇÃO <1>"),
        QStringLiteral("Página 1 de 3 "),
        QStringLiteral("Número documento fiscal"),
        QStringLiteral("AVAVAVAVAV TATATA YAYAYA"),
        QStringLiteral("palavra-muito-comprida-sem-espaços"),
        QStringLiteral(" começa com branco"),
        QStringLiteral("linha\numa"),
        QStringLiteral("tab\taqui"),
        QStringLiteral("WWWWWWWWWWWWWWWW"),
        QStringLiteral("x"),
        QStringLiteral("1.234.567,89"),
        QStringLiteral("0042"),
        // Digits and signs alone, whose width comes from the pairs, not from the layout.
        QStringLiteral("-7.777,11 (47) 3333-4444"),
        QStringLiteral("11/11/1111 11:11:11"),
        QStringLiteral("1/2 % 3+4=7 * #@ [0]"),
        QStringLiteral("Totalização"),
    };
    const FonteRelatorio fontes[] = {{11, false}, {11, true}, {13, true}, {19, true}};
    const Qt::Alignment alinhamentos[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    const Qt::Alignment verticais[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    const QSizeF folha(720, 1100);
    PintorPaginas pintorPaginas;
    for (const FonteRelatorio& fonte : fontes) {
        for (double altura : {12.0, 15.12, 26.46}) {
            // Every text in every alignment, side by side in boxes of many widths.
            FaixaPagina faixa;
            QPointF canto(3.37, 2.61);
            int n = 0;
            for (const QString& texto : textos) {
                for (Qt::Alignment horizontal : alinhamentos) {
                    for (Qt::Alignment vertical : verticais) {
                        const double largura = 24 + std::fmod(++n * 23.73, 200);
                        if (canto.x() + largura > folha.width())
                            canto = QPointF(3.37 + std::fmod(n * 0.29, 1), canto.y() + altura + 3.13);
                        ItemPagina item;
                        item.caixa = QRectF(canto, QSizeF(largura, altura));
                        item.texto = texto;
                        item.fonte = fonte;
                        item.alinhamento = horizontal | vertical;
                        faixa.itens.append(item);
                        canto.rx() += largura + 4.71;
                    }
                }
            }
            ASSERT_LT(canto.y() + altura, folha.height());
            const PaginaPreparada pagina{{faixa}};
            const QImage layout = pintar(folha, [&](QPainter& p) { DesenharPagina(p, pagina); });
            for (int vez = 1; vez <= 2; ++vez) {
                const QImage rapido = pintar(folha, [&](QPainter& p) { pintorPaginas.desenhar(p, pagina); });
                for (const ItemPagina& item : std::as_const(faixa.itens)) {
                    const QRect area = QRectF(item.caixa.topLeft() * kEscala, item.caixa.size() * kEscala)
                                           .toAlignedRect()
                                           .adjusted(-8, -8, 8, 8);
                    EXPECT_TRUE(rapido.copy(area) == layout.copy(area))
                        << item.texto.toStdString() << " in " << item.caixa.width() << " x " << item.caixa.height()
                        << ", font " << fonte.alturaPixels << (fonte.negrito ? " bold" : "") << ", alignment "
                        << int(item.alinhamento) << ", page " << vez;
                }
            }
        }
    }
}
