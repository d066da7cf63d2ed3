// The Excel and Word exports as a real office suite prints them: LibreOffice converts each to PDF,
// and the printout must keep the report's pages, each with the column titles, and each cell's
// text inside its own row. The data sheet as a real office suite uses it: LibreOffice opens it
// and sorts it by the total.

#include "ApoioRelatorio.h"
#include "dados/RelatoriosCupons.h"
#include "plataforma/relatorio/Exportacao.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QStringList kTitulos = {
    QStringLiteral("Matrícula beneficiário"),  QStringLiteral("Nome beneficiário"), QStringLiteral("Filial farmácia"),
    QStringLiteral("Número documento fiscal"), QStringLiteral("Data compra"),       QStringLiteral("Valor compra")};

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
        soffice.start(QStringLiteral("soffice"),
                      {QStringLiteral("-env:UserInstallation=") +
                           QUrl::fromLocalFile(pasta.filePath(QStringLiteral("perfil"))).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                       QStringLiteral("--outdir"), saida, arquivo});
        EXPECT_TRUE(soffice.waitForFinished(180000)) << "soffice did not finish";
        EXPECT_EQ(soffice.exitCode(), 0) << soffice.readAllStandardError().toStdString();
        const QString pdf = saida + QStringLiteral("/relatorio.pdf");
        EXPECT_TRUE(QFileInfo::exists(pdf)) << soffice.readAllStandardOutput().toStdString();
        return pdf;
    }

    static int paginas(const QString& pdf) {
        const auto m = QRegularExpression(QStringLiteral("Pages: +(\\d+)\n"))
                           .match(QString::fromUtf8(Executar(QStringLiteral("pdfinfo"), {pdf})));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

    // Each printed page's text with every run of blanks and line breaks as one space, so a title
    // wrapped in its cell still reads as one.
    static QStringList textosDasPaginas(const QString& pdf) {
        QStringList textos =
            QString::fromUtf8(Executar(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})).split(u'\f');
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
        QXmlStreamReader xml(
            Executar(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
        int pagina = -1;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"page") {
                ++pagina;
            } else if (xml.isStartElement() && xml.name() == u"word") {
                const auto valor = [&](const char* nome) {
                    return xml.attributes().value(QLatin1String(nome)).toDouble();
                };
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
        EXPECT_TRUE(textos[3].contains(QStringLiteral("Totalização")));
        // The sheet's number shows with the office suite's own decimal separator.
        EXPECT_TRUE(textos[3].contains(QRegularExpression(QStringLiteral("\\b187[,.]50\\b"))))
            << textos[3].toStdString();

        // "Data compra" shows the date its box holds, not the time the box cuts away, and no
        // text runs into another row or cell.
        EXPECT_TRUE(textos[0].contains(QStringLiteral("01/05/2024")));
        EXPECT_FALSE(textos[0].contains(QStringLiteral("08:01:00"))) << textos[0].toStdString();
        semSobreposicao(palavras(pdf));
    }

    std::shared_ptr<const RelatorioPreparado> preparado;
    QTemporaryDir pasta;
    int paginasDoRelatorio = 0;  // of our own PDF of the report, the reference
};

// A Basic module that opens a sheet hidden, sorts its rows under the header by one column,
// biggest first, and writes every row, a tab between cells: a number as "#<value>|<as shown>",
// anything else as shown. The first line tells whether the header row is frozen. A macro named
// in soffice's command line takes one text: "<sheet>|<column>|<output>".
const char* const kModuloOrdenar = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE script:module PUBLIC "-//OpenOffice.org//DTD OfficeDocument 1.0//EN" "module.dtd">
<script:module xmlns:script="http://openoffice.org/2000/script" script:name="Module1" script:language="StarBasic">
Sub Ordenar(pedido As String)
  partes = Split(pedido, &quot;|&quot;)
  entrada = partes(0)
  coluna = CInt(partes(1))
  saida = partes(2)
  Dim abrir(0) As New com.sun.star.beans.PropertyValue
  abrir(0).Name = &quot;Hidden&quot;
  abrir(0).Value = True
  doc = StarDesktop.loadComponentFromURL(ConvertToURL(entrada), &quot;_blank&quot;, 0, abrir())
  folha = doc.Sheets.getByIndex(0)
  cursor = folha.createCursor()
  cursor.gotoEndOfUsedArea(False)
  ultimaLinha = cursor.RangeAddress.EndRow
  ultimaColuna = cursor.RangeAddress.EndColumn
  Dim campos(0) As New com.sun.star.table.TableSortField
  campos(0).Field = coluna
  campos(0).IsAscending = False
  Dim ordem(1) As New com.sun.star.beans.PropertyValue
  ordem(0).Name = &quot;SortFields&quot;
  ordem(0).Value = campos()
  ordem(1).Name = &quot;ContainsHeader&quot;
  ordem(1).Value = True
  folha.getCellRangeByPosition(0, 0, ultimaColuna, ultimaLinha).sort(ordem())
  n = FreeFile()
  Open saida For Output As #n
  Print #n, &quot;congelado=&quot; &amp; CStr(doc.CurrentController.hasFrozenPanes())
  For l = 0 To ultimaLinha
    linha = &quot;&quot;
    For c = 0 To ultimaColuna
      celula = folha.getCellByPosition(c, l)
      If c &gt; 0 Then linha = linha &amp; Chr(9)
      If celula.Type = com.sun.star.table.CellContentType.VALUE Then
        linha = linha &amp; &quot;#&quot; &amp; Str(celula.Value) &amp; &quot;|&quot; &amp; celula.String
      Else
        linha = linha &amp; celula.String
      End If
    Next c
    Print #n, linha
  Next l
  Close #n
  doc.close(True)
End Sub
</script:module>
)";

// LibreOffice opens the data sheet, the header row frozen, and sorts it by the total as numbers
// (a total kept as text would sort 99 above 1,234.50); each row moves whole, and the totals show
// with thousands separators. The page's title, period and page numbers are not among the rows.
TEST_F(SuiteEscritorio, PlanilhaDeDadosOrdenadaPeloLibreOffice) {
    const QDateTime inicio(QDate(2024, 5, 1), QTime(8, 0));
    const QList<Cupom> cupons = {
        {QStringLiteral("A"), QStringLiteral("ANA"), QStringLiteral("0012"), 1, inicio, QStringLiteral("99.0000")},
        {QStringLiteral("B"), QStringLiteral("BRUNO"), QStringLiteral("0012"), 2, inicio.addSecs(60),
         QStringLiteral("1234.5000")},
        {QStringLiteral("C"), QStringLiteral("CARLA"), QStringLiteral("00ab"), 3, inicio.addSecs(120),
         QStringLiteral("10.0000")},
        {QStringLiteral("D"), QStringLiteral("DAVI"), QVariant(), 4, inicio.addSecs(180), QStringLiteral("2.5000")},
        {QStringLiteral("E"), QStringLiteral("EVA"), QStringLiteral("0007"), 5, inicio.addSecs(3600),
         QStringLiteral("100000.0000")},
    };
    Relatorio relatorio(ModeloRelPromed());
    PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), TabelaCupons(cupons));
    const QString planilha = pasta.filePath(QStringLiteral("dados.xlsx"));
    ExportarRelatorio(*relatorio.preparado(), FormatoExportacao::PlanilhaDados, planilha);

    // A profile of its own, made by a first start; the module then goes where that start put the
    // user's own macros.
    const QString perfil = pasta.filePath(QStringLiteral("perfil-macro"));
    const QString ambiente = QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(perfil).toString();
    const auto soffice = [&](const QStringList& argumentos) {
        QProcess processo;
        processo.start(QStringLiteral("soffice"),
                       QStringList{ambiente, QStringLiteral("--headless"), QStringLiteral("--norestore")} + argumentos);
        EXPECT_TRUE(processo.waitForFinished(180000)) << "soffice did not finish";
        EXPECT_EQ(processo.exitCode(), 0) << processo.readAllStandardError().toStdString();
    };
    soffice({QStringLiteral("--terminate_after_init")});
    QFile modulo(perfil + QStringLiteral("/user/basic/Standard/Module1.xba"));
    ASSERT_TRUE(modulo.open(QIODevice::WriteOnly | QIODevice::Truncate)) << modulo.errorString().toStdString();
    modulo.write(kModuloOrdenar);
    modulo.close();
    const QString saida = pasta.filePath(QStringLiteral("ordenada.txt"));
    soffice({QStringLiteral("macro:///Standard.Module1.Ordenar(\"%1|5|%2\")").arg(planilha, saida)});

    QFile arquivo(saida);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << "LibreOffice did not open and sort the sheet";
    QStringList linhas =
        QString::fromUtf8(arquivo.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 1 + 1 + cupons.size()) << linhas.join(u'\n').toStdString();
    EXPECT_EQ(linhas.takeFirst(), QStringLiteral("congelado=True"));
    EXPECT_EQ(linhas.takeFirst().split(u'\t'), kTitulos);
    const struct {
        const char* chapa;
        double total;
        const char* mostrado;  // with either separator the suite's locale uses
    } esperadas[] = {{"E", 100000, "100[.,]000[.,]00"},
                     {"B", 1234.5, "1[.,]234[.,]50"},
                     {"A", 99, "99[.,]00"},
                     {"C", 10, "10[.,]00"},
                     {"D", 2.5, "2[.,]50"}};
    for (int i = 0; i < int(std::size(esperadas)); ++i) {
        SCOPED_TRACE(linhas[i].toStdString());
        const QStringList celulas = linhas[i].split(u'\t');
        ASSERT_EQ(celulas.size(), 6);
        EXPECT_EQ(celulas[0], QString::fromLatin1(esperadas[i].chapa));
        const QStringList total = celulas[5].mid(1).split(u'|');
        ASSERT_TRUE(celulas[5].startsWith(u'#') && total.size() == 2) << "the total is no number";
        EXPECT_DOUBLE_EQ(total[0].trimmed().toDouble(), esperadas[i].total);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(esperadas[i].mostrado)))
                        .match(total[1])
                        .hasMatch())
            << total[1].toStdString();
        EXPECT_TRUE(celulas[4].startsWith(u'#')) << "the date and time is no date";
    }
    // The whole rows moved: E's code and its time of day came along with its total.
    EXPECT_EQ(linhas[0].split(u'\t')[2], QStringLiteral("0007"));
    EXPECT_TRUE(linhas[0].split(u'\t')[4].contains(QStringLiteral("09:00"))) << linhas[0].toStdString();
    const QString tudo = linhas.join(u'\n');
    for (const char* fora : {"Relatório PROMED", "Período", "Página", "Totalização"})
        EXPECT_FALSE(tudo.contains(QString::fromUtf8(fora))) << fora;
}

TEST_F(SuiteEscritorio, ExcelImpressoTemAsPaginasDoRelatorioComOsTitulosDasColunas) {
    ASSERT_EQ(paginasDoRelatorio, 4);
    conferir(FormatoExportacao::Excel);
}

TEST_F(SuiteEscritorio, WordImpressoTemAsPaginasDoRelatorioComOsTitulosDasColunas) {
    ASSERT_EQ(paginasDoRelatorio, 4);
    conferir(FormatoExportacao::Word);
}

}  // namespace
