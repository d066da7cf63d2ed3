// The Excel and Word exports as a real office suite prints them: LibreOffice converts each to PDF,
// and the printout must keep the report's pages, each with the column titles, and each cell's
// text inside its own row.

#include "ApoioRelatorio.h"
#include "dados/RelatoriosCupons.h"
#include "plataforma/relatorio/Exportacao.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QStringList kTitulos = {"Matrícula beneficiário",  "Nome beneficiário", "Filial farmácia",
                              "Número documento fiscal", "Data compra",       "Valor compra"};

// 150 coupons fill three pages to the last row, so the footer opens a fourth page of its own.
// Some carry what an ERP may hold: a name far longer than its column, control characters, NULLs.
TabelaDados cuponsDeQuatroPaginas() {
    QList<Cupom> cupons;
    const QDateTime inicio(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 1; i <= 150; ++i) {
        cupons.append({QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')), QStringLiteral("BENEFICIÁRIO %1").arg(i),
                       QStringLiteral("0012"), 1000 + i, inicio.addSecs(60 * (i - 1)), QStringLiteral("1.2500")});
    }
    cupons[0].nome = QStringLiteral("MARIA APARECIDA DOS SANTOS ").repeated(12).trimmed();
    cupons[1].nome = QStringLiteral("JOSÉ\tDA\x01SILVA\r\nSEGUNDA LINHA");
    cupons[2].codigo = QVariant();
    cupons[60].nome = QStringLiteral("X").repeated(400);
    cupons[61].chapa = QString();
    return TabelaCupons(cupons);
}

class SuiteEscritorio : public ::testing::Test {
protected:
    SuiteEscritorio() {
        Relatorio relatorio(ModeloRelPromed());
        PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), cuponsDeQuatroPaginas());
        preparado = relatorio.preparado();
        paginasDoRelatorio = paginas(exportar(FormatoExportacao::Pdf));
    }

    QString exportar(FormatoExportacao formato) {
        const QString caminho = pasta.filePath(QStringLiteral("relatorio.") + ExtensaoArquivo(formato));
        ExportarRelatorio(*preparado, formato, caminho);
        return caminho;
    }

    // LibreOffice's PDF of the file; a profile of its own keeps parallel runs apart.
    QString imprimir(const QString& arquivo) {
        const QString saida = pasta.filePath(QFileInfo(arquivo).suffix());
        QProcess soffice;
        soffice.start("soffice", {"-env:UserInstallation=" + QUrl::fromLocalFile(pasta.filePath("perfil")).toString(),
                                  "--headless", "--convert-to", "pdf", "--outdir", saida, arquivo});
        EXPECT_TRUE(soffice.waitForFinished(180000)) << "soffice did not finish";
        EXPECT_EQ(soffice.exitCode(), 0) << soffice.readAllStandardError().toStdString();
        const QString pdf = saida + QStringLiteral("/relatorio.pdf");
        EXPECT_TRUE(QFileInfo::exists(pdf)) << soffice.readAllStandardOutput().toStdString();
        return pdf;
    }

    static int paginas(const QString& pdf) {
        const auto m = QRegularExpression("Pages: +(\\d+)\n").match(QString::fromUtf8(Executar("pdfinfo", {pdf})));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Each printed page's text with every run of blanks and line breaks as one space, so a title
    // wrapped in its cell still reads as one.
    static QStringList textosDasPaginas(const QString& pdf) {
        QStringList textos = QString::fromUtf8(Executar("pdftotext", {pdf, "-"})).split(u'\f');
        textos.removeLast();  // after the last page's form feed
        for (QString& t : textos) t = t.simplified();
        return textos;
    }

    struct Palavra {
        int pagina;
        QString texto;
        QRectF caixa;
    };

    // Every word of the printout with its box (pdftotext's word boxes, in points).
    static QList<Palavra> palavras(const QString& pdf) {
        QList<Palavra> resultado;
        QXmlStreamReader xml(Executar("pdftotext", {"-bbox", pdf, "-"}));
        int pagina = -1;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"page") {
                ++pagina;
            } else if (xml.isStartElement() && xml.name() == u"word") {
                const auto valor = [&](const char* nome) { return xml.attributes().value(nome).toDouble(); };
                const QRectF caixa(QPointF(valor("xMin"), valor("yMin")), QPointF(valor("xMax"), valor("yMax")));
                resultado.append({pagina, xml.readElementText(), caixa});
            }
        }
        return resultado;
    }

    // Two words of a page printed over each other: a text spilled out of its cell. A word's box
    // is as tall as its font, so lines that follow closely may share a sliver; a spilled line
    // covers half the other word's height or more.
    static void semSobreposicao(const QList<Palavra>& palavras) {
        for (qsizetype i = 0; i < palavras.size(); ++i) {
            for (qsizetype j = i + 1; j < palavras.size() && palavras[j].pagina == palavras[i].pagina; ++j) {
                const QRectF comum = palavras[i].caixa.intersected(palavras[j].caixa);
                const double menor = std::min(palavras[i].caixa.height(), palavras[j].caixa.height());
                EXPECT_FALSE(comum.width() > 0.5 && comum.height() > menor / 2)
                    << "page " << palavras[i].pagina + 1 << ": \"" << palavras[i].texto.toStdString() << "\" over \""
                    << palavras[j].texto.toStdString() << "\"";
            }
        }
    }

    void conferir(FormatoExportacao formato) {
        const QString pdf = imprimir(exportar(formato));
        const QStringList textos = textosDasPaginas(pdf);
        EXPECT_EQ(paginas(pdf), paginasDoRelatorio);
        ASSERT_EQ(textos.size(), paginasDoRelatorio);
        for (int p = 0; p < textos.size(); ++p) {
            for (const QString& titulo : kTitulos)
                EXPECT_TRUE(textos[p].contains(titulo)) << "page " << p + 1 << " lacks " << titulo.toStdString();
        }
        // The same rows on the same pages: each page ends with its last coupon, not the next.
        for (int p = 0; p < 3; ++p) {
            const auto chapa = [](int i) { return QStringLiteral("%1").arg(i, 8, 10, QChar(u'0')); };
            EXPECT_TRUE(textos[p].contains(chapa(50 * p + 50))) << "page " << p + 1;
            EXPECT_FALSE(textos[p].contains(chapa(50 * p + 51))) << "page " << p + 1;
        }
        EXPECT_TRUE(textos[3].contains("Totalização"));
        // The sheet's number shows with the office suite's own decimal separator.
        EXPECT_TRUE(textos[3].contains(QRegularExpression("\\b187[,.]50\\b"))) << textos[3].toStdString();

        // "Data compra" shows the date its box holds, not the time the box cuts away, and no
        // text runs into another row or cell.
        EXPECT_TRUE(textos[0].contains("01/05/2024"));
        EXPECT_FALSE(textos[0].contains("08:01:00")) << textos[0].toStdString();
        semSobreposicao(palavras(pdf));
    }

    std::shared_ptr<const RelatorioPreparado> preparado;
    QTemporaryDir pasta;
    int paginasDoRelatorio = 0;  // of our own PDF of the report, the reference
};

TEST_F(SuiteEscritorio, ExcelImpressoTemAsPaginasDoRelatorioComOsTitulosDasColunas) {
    ASSERT_EQ(paginasDoRelatorio, 4);
    conferir(FormatoExportacao::Excel);
}

TEST_F(SuiteEscritorio, WordImpressoTemAsPaginasDoRelatorioComOsTitulosDasColunas) {
    ASSERT_EQ(paginasDoRelatorio, 4);
    conferir(FormatoExportacao::Word);
}

}  // namespace
