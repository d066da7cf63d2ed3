/*
 * Test helpers. They build coupon tables through TabelaDados's row constructor, pull the texts and
 * band kinds out of a prepared page, draw a page onto an image with DesenharPagina, and run an
 * outside program while checking how it ended.
 */
#include "ApoioRelatorio.h"

#include "plataforma/relatorio/Pintor.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QProcess>

TabelaDados TabelaCupons(const QList<Cupom>& cupons) {
    QList<QVariantList> linhas;
    // Each row's values follow the order of the column names below. Because a column's type comes
    // from its first non-null value, total stays text, and a codigo that is null in every row
    // gives a text column.
    for (const Cupom& c : cupons)
        linhas.append(QVariantList{c.chapa, c.nome, c.codigo, c.documento, c.datahora, c.total});
    return TabelaDados(
        {QStringLiteral("chapa_cliente"), QStringLiteral("nome_beneficiario"), QStringLiteral("codigo_quelvar"),
         QStringLiteral("numero_documento_fiscal"), QStringLiteral("datahora"), QStringLiteral("total_cupom")},
        linhas);
}

TabelaDados CuponsNumerados(int n) {
    QList<Cupom> cupons;
    const QDateTime inicio(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 1; i <= n; ++i) {
        // Coupon i gets an 8-digit zero-padded number (7 becomes "00000007"), document 1000 + i,
        // and a time one minute after the previous coupon.
        cupons.append({QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')), QStringLiteral("BENEFICIÁRIO %1").arg(i),
                       QStringLiteral("0012"), 1000 + i, inicio.addSecs(60 * (i - 1)), QStringLiteral("1.2500")});
    }
    return TabelaCupons(cupons);
}

QList<QStringList> TextosDasFaixas(const PaginaPreparada& pagina, TipoBanda tipo) {
    QList<QStringList> resultado;
    for (const FaixaPagina& faixa : pagina.faixas) {
        if (faixa.tipo != tipo) continue;
        QStringList textos;
        for (const ItemPagina& item : faixa.itens) {
            if (item.tipo == ObjetoRelatorio::Tipo::Texto) textos << item.texto;
        }
        resultado << textos;
    }
    return resultado;
}

QList<TipoBanda> TiposDasFaixas(const PaginaPreparada& pagina) {
    QList<TipoBanda> tipos;
    for (const FaixaPagina& faixa : pagina.faixas) tipos << faixa.tipo;
    return tipos;
}

QImage Renderizar(const RelatorioPreparado& relatorio, int pagina, double pixelsPorUnidade) {
    // The image is the paper size in report units times the scale, rounded to whole pixels.
    // Scaling the painter the same way lets DesenharPagina draw in report units.
    const QSizeF tamanho = relatorio.tamanhoPagina() * pixelsPorUnidade;
    QImage imagem(tamanho.toSize(), QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    pintor.scale(pixelsPorUnidade, pixelsPorUnidade);
    DesenharPagina(pintor, relatorio.paginas.at(pagina));
    return imagem;
}

QByteArray Executar(const QString& programa, const QStringList& argumentos) {
    QProcess processo;
    processo.start(programa, argumentos);
    // Waits up to 60 seconds. A timeout, a crash or a non-zero exit records a non-fatal failure
    // along with the program's error output, and whatever output was read is still returned.
    const bool terminou = processo.waitForFinished(60000);
    EXPECT_TRUE(terminou && processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0)
        << programa.toStdString() << " failed: " << processo.readAllStandardError().toStdString();
    return processo.readAllStandardOutput();
}
