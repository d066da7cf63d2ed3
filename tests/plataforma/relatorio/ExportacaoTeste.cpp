/*
 * Checks end to end that a prepared report exported as PDF, Excel, Word, plain text and the data
 * spreadsheet holds the expected pages, texts, numbers, formats and metadata. The checks read the
 * written files back through outside tools (pdftotext, pdfinfo, unzip) and through small XML
 * readers defined here. The fixture prepares one three-page report of 101 coupons once per test
 * and writes each export into a temporary folder. Smaller tests build their own models to pin down
 * text-file column layout, block writing, long Excel workbooks, overwriting, symbolic-link
 * refusal, umask permissions, progress and cancellation, and failure on a full disk.
 */
#include "ApoioRelatorio.h"
#include "DiscoPequeno.h"
#include "ImpressaoQt.h"
#include "MascaraDeCriacao.h"
#include "dados/RelatoriosCupons.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Erro.h"
#include "plataforma/relatorio/Exportacao.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// The period line that every page of the fixture report must carry, in every format that shows
// headers.
const QString kPeriodo = QStringLiteral("Período: 01/05/2024 até 31/05/2024");
const QStringList kTitulos = {
    QStringLiteral("Matrícula beneficiário"),  QStringLiteral("Nome beneficiário"), QStringLiteral("Filial farmácia"),
    QStringLiteral("Número documento fiscal"), QStringLiteral("Data compra"),       QStringLiteral("Valor compra")};
// The same titles on the lines their boxes show them.
const QStringList kTitulosEmLinhas = {
    QStringLiteral("Matrícula beneficiário"),   QStringLiteral("Nome beneficiário"), QStringLiteral("Filial\nfarmácia"),
    QStringLiteral("Número\ndocumento fiscal"), QStringLiteral("Data compra"),       QStringLiteral("Valor compra")};

// 101 coupons (three pages): three with special texts and values, then 98 of 1.25.
TabelaDados cuponsDeTresPaginas() {
    // The first three coupons put hard cases through the exporters: a name with an apostrophe, an
    // ampersand and angle brackets that XML must escape, a missing branch (null QVariant), a
    // midnight time, and a value below one.
    QList<Cupom> cupons = {
        {QStringLiteral("00012345"), QStringLiteral("MARIA D'ÁVILA & CONCEIÇÃO <1>"), QStringLiteral("0042"), 555,
         QDateTime(QDate(2024, 5, 2), QTime(9, 15, 30)), QStringLiteral("10.5000")},
        {QStringLiteral("00067890"), QStringLiteral("JOSÉ"), QVariant(), 556, QDateTime(QDate(2024, 5, 3), QTime(0, 0)),
         QStringLiteral("20.0000")},
        {QStringLiteral("00011111"), QStringLiteral("ANA"), QStringLiteral("0007"), 557,
         QDateTime(QDate(2024, 5, 4), QTime(18, 0, 1)), QStringLiteral("0.2500")},
    };
    // Beneficiary codes are "9" plus the index padded to seven digits, so i = 47 gives "90000047",
    // the first row the Word test expects on page two. Times step by one second from 10:00:00. The
    // values give a total of 10.50 + 20.00 + 0.25 + 98 × 1.25 = 153.25.
    for (int i = 0; i < 98; ++i) {
        cupons.append({QStringLiteral("9%1").arg(i, 7, 10, QChar(u'0')), QStringLiteral("BENEFICIÁRIO %1").arg(i),
                       QStringLiteral("0100"), 1000 + i, QDateTime(QDate(2024, 5, 10), QTime(10, 0)).addSecs(i),
                       QStringLiteral("1.25")});
    }
    // With 50 rows per page, as the Word and Excel tests expect, 101 rows fill pages one and two,
    // and page three holds one row and the total.
    return TabelaCupons(cupons);
}

// Each test gets a freshly prepared fixture report and its own temporary folder, which is removed
// with the fixture.
class Exportacao : public ::testing::Test {
protected:
    // Only the prepared result is kept; the shared pointer keeps it alive after the local
    // Relatorio is destroyed.
    Exportacao() {
        Relatorio relatorio(ModeloRelPromed());
        PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), cuponsDeTresPaginas());
        preparado = relatorio.preparado();
    }

    // The file name depends only on the format, so a second export of the same format in one test
    // overwrites the first. Pass r to export some other prepared report instead of the fixture's.
    QString exportar(FormatoExportacao formato, const RelatorioPreparado* r = nullptr) {
        const QString caminho = pasta.filePath(QStringLiteral("Relatório PROMED.") + ExtensaoArquivo(formato));
        ExportarRelatorio(r ? *r : *preparado, formato, caminho);
        return caminho;
    }

    // unzip -p writes one archive member to standard output, so a part of a .xlsx or .docx can be
    // read without unpacking to disk.
    static QByteArray parte(const QString& zip, const QString& nome) {
        return Executar(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, nome});
    }

    std::shared_ptr<const RelatorioPreparado> preparado;
    QTemporaryDir pasta;
};

// pdftotext with -layout keeps the columns on their lines and ends each page with a form feed,
// which is how pages are told apart.
TEST_F(Exportacao, PdfTemTextoSelecionavelTresPaginasETitulo) {
    const QString caminho = exportar(FormatoExportacao::Pdf);
    const QStringList paginas = QString::fromUtf8(Executar(QStringLiteral("pdftotext"),
                                                           {QStringLiteral("-layout"), caminho, QStringLiteral("-")}))
                                    .split(u'\f');
    // Three pages each end with a form feed, so splitting gives three pages plus an empty piece
    // after the last feed.
    ASSERT_EQ(paginas.size(), 4);  // every page ends with a form feed
    for (int p = 0; p < 3; ++p) {
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Relatório PROMED"))) << p;
        EXPECT_TRUE(paginas[p].contains(kPeriodo)) << p;
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Página %1 de 3").arg(p + 1))) << p;
        EXPECT_TRUE(paginas[p].contains(QStringLiteral("Data compra"))) << p;
        // The total row appears on the last page alone, index 2.
        EXPECT_EQ(paginas[p].contains(QStringLiteral("Totalização")), p == 2) << p;
    }
    // Values are shown with a decimal comma and two places: 10.5000 → "10,50", 0.2500 → "0,25".
    for (const char* texto : {"MARIA D'ÁVILA & CONCEIÇÃO <1>", "02/05/2024", "10,50", "20,00", "0,25", "0042"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(texto))) << texto;
    // "Data compra" shows the date; the time, which its box cuts away, is not in the page at all.
    for (const char* hora : {"09:15:30", "18:00:01", "10:00:00"})
        EXPECT_FALSE(paginas[0].contains(QString::fromUtf8(hora))) << hora;
    EXPECT_TRUE(paginas[2].contains(QStringLiteral("153,25")));

    // pdfinfo prints one "Key:   value" line per entry, so each regex allows any run of spaces
    // after the key.
    const QString info = QString::fromUtf8(Executar(QStringLiteral("pdfinfo"), {caminho}));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Relatório PROMED\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +ExportacaoQuelvar\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author: +ExportacaoQuelvar\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Subject: +[^\n]*ExportacaoQuelvar\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages: +3\n")))) << info.toStdString();
    // 595 × 841 or 842 points, with an optional fraction, is the size pdfinfo names A4.
    EXPECT_TRUE(
        info.contains(QRegularExpression(QStringLiteral("Page size: +595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))))
        << info.toStdString();
}

// --- a small reader of the one sheet: cell -> text or number, with the number format shown ---

struct CelulaXlsx {
    QString texto;    // shared or inline string
    QString numero;   // the stored number, when the cell holds one
    QString formato;  // number format code; empty for General
};

// Returns the shared strings in order, so a cell's index into the list is its position. A new
// entry starts at each si, and every t inside it is appended, so text split over several runs
// comes back whole. A t seen before any si is ignored.
QStringList lerTextosCompartilhados(const QByteArray& xml) {
    QStringList textos;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si")
            textos << QString();
        else if (r.isStartElement() && r.name() == u"t" && !textos.isEmpty())
            textos.last() += r.readElementText();
    }
    return textos;
}

// Returns one number format code per cellXfs entry, indexed like a cell's s attribute. Custom
// codes come from numFmt; a built-in id with no numFmt entry yields an empty string, read as
// General. An xf outside cellXfs is skipped, because emXfs is only true between the start and end
// of cellXfs.
QList<QString> lerFormatosDeCelula(const QByteArray& xml) {
    QMap<int, QString> codigos;
    QList<QString> formatos;
    QXmlStreamReader r(xml);
    bool emXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"numFmt")
            codigos[r.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                r.attributes().value(QStringLiteral("formatCode")).toString();
        else if (r.isStartElement() && r.name() == u"cellXfs")
            emXfs = true;
        else if (r.isEndElement() && r.name() == u"cellXfs")
            emXfs = false;
        else if (emXfs && r.isStartElement() && r.name() == u"xf")
            formatos << codigos.value(r.attributes().value(QStringLiteral("numFmtId")).toInt());
    }
    return formatos;
}

// Maps each cell reference such as "E4" to its content. The attributes of a c element are
// remembered until its v is read.
QMap<QString, CelulaXlsx> lerPlanilha(const QByteArray& folha, const QStringList& textos,
                                      const QList<QString>& formatos) {
    QMap<QString, CelulaXlsx> celulas;
    QXmlStreamReader r(folha);
    QString ref, tipo;
    int estilo = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"c") {
            ref = r.attributes().value(QStringLiteral("r")).toString();
            tipo = r.attributes().value(QStringLiteral("t")).toString();
            // A cell with no s attribute gets 0 here, the first entry of formatos.
            estilo = r.attributes().value(QStringLiteral("s")).toInt();
        } else if (r.isStartElement() && r.name() == u"v") {
            const QString v = r.readElementText();
            // The map entry is created only when a v is found, so a cell written without a value
            // is absent. The C5 check relies on this.
            CelulaXlsx& c = celulas[ref];
            c.formato = formatos.value(estilo);
            // t="s" makes v an index into the shared strings; no type or "n" makes it a number.
            // Any other type leaves both texto and numero empty.
            if (tipo == u"s")
                c.texto = textos.value(v.toInt());
            else if (tipo.isEmpty() || tipo == u"n")
                c.numero = v;
        }
    }
    return celulas;
}

// Converts a moment to an Excel serial: whole days since 1899-12-30 plus the time as a fraction of
// a day. For example, 09:15:30 is 33,330,000 ms, which adds 33,330,000 / 86,400,000 ≈ 0.3858.
double serialExcel(const QDateTime& momento) {
    return QDate(1899, 12, 30).daysTo(momento.date()) + momento.time().msecsSinceStartOfDay() / 86400000.0;
}

// The three parts are read separately: the sheet holds cell references and indexes, and the shared
// strings and styles resolve them to text and format codes.
TEST_F(Exportacao, XlsxGuardaNumerosEDatasComFormatoERepeteOsCabecalhosPorPagina) {
    const QString caminho = exportar(FormatoExportacao::Excel);
    const auto celulas = lerPlanilha(parte(caminho, QStringLiteral("xl/worksheets/sheet1.xml")),
                                     lerTextosCompartilhados(parte(caminho, QStringLiteral("xl/sharedStrings.xml"))),
                                     lerFormatosDeCelula(parte(caminho, QStringLiteral("xl/styles.xml"))));

    // Each report page: title and counter, period, column titles, then its rows.
    const int inicioPagina[] = {1, 54, 107};
    // Each page takes three header rows and 50 data rows, so pages begin at rows 1, 54 and 107.
    // Row 107 + 3 = 110 holds the last coupon and 111 the total.
    for (int p = 0; p < 3; ++p) {
        const int l = inicioPagina[p];
        EXPECT_EQ(celulas.value(QStringLiteral("B%1").arg(l)).texto, QStringLiteral("Relatório PROMED")) << p;
        EXPECT_EQ(celulas.value(QStringLiteral("E%1").arg(l)).texto, QStringLiteral("Página %1 de 3").arg(p + 1)) << p;
        EXPECT_EQ(celulas.value(QStringLiteral("B%1").arg(l + 1)).texto, kPeriodo) << p;
        // QChar(u'A' + c) gives the column letters A to F for the six titles. Titles on two lines
        // keep their line break in the cell text.
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(celulas.value(QStringLiteral("%1%2").arg(QChar(u'A' + c)).arg(l + 2)).texto, kTitulosEmLinhas[c])
                << p;
    }

    const CelulaXlsx chapa = celulas.value(QStringLiteral("A4"));
    EXPECT_EQ(chapa.texto, QStringLiteral("00012345"));  // text keeps its leading zeros
    EXPECT_EQ(celulas.value(QStringLiteral("B4")).texto, QStringLiteral("MARIA D'ÁVILA & CONCEIÇÃO <1>"));
    EXPECT_EQ(celulas.value(QStringLiteral("C4")).texto, QStringLiteral("0042"));
    // The second coupon's branch is null, so its C cell is not written at all rather than written
    // empty.
    EXPECT_FALSE(celulas.contains(QStringLiteral("C5")));  // branch without a code
    EXPECT_EQ(celulas.value(QStringLiteral("D4")).numero, QStringLiteral("555"));
    // The box shows the date and cuts the time away: the cell holds the date alone.
    const CelulaXlsx data = celulas.value(QStringLiteral("E4"));
    // The serial of midnight on the date is expected, so the 09:15:30 the box cuts away is dropped
    // from the stored value too.
    EXPECT_NEAR(data.numero.toDouble(), serialExcel(QDateTime(QDate(2024, 5, 2), QTime(0, 0))), 1e-6);
    EXPECT_EQ(data.formato, QStringLiteral("dd/mm/yyyy"));
    EXPECT_EQ(celulas.value(QStringLiteral("E5")).formato,
              QStringLiteral("dd/mm/yyyy"));  // midnight, shown as a date alone
    // Each value is stored as a number, not as the "10,50" text the page shows, and displayed
    // through the 0.00 format.
    for (const auto& [ref, valor] : {std::pair{"F4", 10.5}, {"F5", 20.0}, {"F6", 0.25}}) {
        EXPECT_DOUBLE_EQ(celulas.value(QLatin1String(ref)).numero.toDouble(), valor) << ref;
        EXPECT_EQ(celulas.value(QLatin1String(ref)).formato, QStringLiteral("0.00")) << ref;
    }

    // The footer after the last row, with the total as a number.
    EXPECT_EQ(celulas.value(QStringLiteral("A111")).texto, QStringLiteral("Totalização"));
    EXPECT_DOUBLE_EQ(celulas.value(QStringLiteral("F111")).numero.toDouble(), 153.25);
    EXPECT_EQ(celulas.value(QStringLiteral("F111")).formato, QStringLiteral("0.00"));
    // Nothing follows the total row.
    EXPECT_FALSE(celulas.contains(QStringLiteral("A112")));

    const QString folha = QString::fromUtf8(parte(caminho, QStringLiteral("xl/worksheets/sheet1.xml")));
    // A break with id 53 falls after row 53 and one with id 106 after row 106, just before pages
    // two and three begin at rows 54 and 107.
    EXPECT_TRUE(folha.contains(
        QRegularExpression(QStringLiteral(R"(<rowBreaks count="2"[^>]*><brk id="53"[^>]*/><brk id="106")"))))
        << "page breaks where the report's pages begin";
    EXPECT_TRUE(folha.contains(QRegularExpression(QStringLiteral(R"(<pageSetup paperSize="9")"))));

    // A date or number does not wrap in a cell: its column must hold the whole text, and the
    // widened sheet is fitted by the reader to one printed page wide, its height left free.
    QList<double> pixels;
    // Each col element covers columns min to max with one width. The width is converted to pixels
    // as width × 7 + 5, and every covered column gets an entry, so six entries mean all six
    // columns are sized.
    for (const auto& m : QRegularExpression(QStringLiteral(R"re(<col min="(\d+)" max="(\d+)" width="([\d.]+)")re"))
                             .globalMatch(folha)) {
        for (int c = m.captured(1).toInt(); c <= m.captured(2).toInt(); ++c) pixels << m.captured(3).toDouble() * 7 + 5;
    }
    ASSERT_EQ(pixels.size(), 6);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    // Column E (index 4) must hold a full date and column F (index 5) the total, measured in
    // 11-pixel Arial.
    EXPECT_GE(pixels[4], QFontMetricsF(arial).horizontalAdvance(QStringLiteral("02/05/2024")));
    EXPECT_GE(pixels[5], QFontMetricsF(arial).horizontalAdvance(QStringLiteral("153,25")));
    // fitToPage must be on, with fitToHeight="0" and no fitToWidth or scale, so the reader's
    // default of one page wide applies while the height stays free.
    EXPECT_TRUE(folha.contains(QStringLiteral(R"(<pageSetUpPr fitToPage="1"/>)")));
    const auto ajuste = QRegularExpression(QStringLiteral(R"re(<pageSetup [^>]*/>)re")).match(folha);
    ASSERT_TRUE(ajuste.hasMatch());
    EXPECT_FALSE(ajuste.captured().contains(QStringLiteral("fitToWidth="))) << "one page wide is the default";
    EXPECT_TRUE(ajuste.captured().contains(QStringLiteral(R"(fitToHeight="0")"))) << ajuste.captured().toStdString();
    EXPECT_FALSE(ajuste.captured().contains(QStringLiteral("scale="))) << ajuste.captured().toStdString();
    // The report title spans columns B to D in row 1.
    EXPECT_TRUE(folha.contains(QStringLiteral(R"(<mergeCell ref="B1:D1"/>)")));
    const QString propriedades = QString::fromUtf8(parte(caminho, QStringLiteral("docProps/core.xml")));
    EXPECT_TRUE(propriedades.contains(QStringLiteral("<dc:title>Relatório PROMED</dc:title>")));
    EXPECT_TRUE(propriedades.contains(QStringLiteral("<dc:creator>ExportacaoQuelvar</dc:creator>")));
}

// --- the Word document: per report page, its header paragraphs and a table of its rows ---

struct PaginaDocx {
    bool quebraAntes = false;     // its first paragraph starts a new sheet
    QStringList paragrafos;       // outside the table
    QList<QStringList> linhas;    // cell texts
    QList<bool> linhasCabecalho;  // rows marked to repeat should the table run over a sheet
    int colunasGrade = 0;
};

// A page begins with each paragraph outside a table that follows a table (or opens the body).
QList<PaginaDocx> lerDocx(const QByteArray& xml) {
    QList<PaginaDocx> paginas;
    QXmlStreamReader r(xml);
    // nivelTabela counts the open tables, so paragraphs inside cells are not taken as page
    // headers. depoisDeTabela starts true so that the body's first paragraph opens the first page.
    int nivelTabela = 0;
    bool depoisDeTabela = true;
    QString texto;
    while (!r.atEnd()) {
        r.readNext();
        const auto nome = r.name();
        if (r.isStartElement()) {
            if (nome == u"tbl") {
                ++nivelTabela;
            } else if (nome == u"p" && nivelTabela == 0 && depoisDeTabela) {
                paginas << PaginaDocx();
                depoisDeTabela = false;
            } else if (nome == u"pageBreakBefore" && paginas.last().paragrafos.isEmpty()) {
                paginas.last().quebraAntes = true;
            } else if (nome == u"tr") {
                paginas.last().linhas << QStringList();
                paginas.last().linhasCabecalho << false;
            } else if (nome == u"tblHeader") {
                paginas.last().linhasCabecalho.last() = true;
            } else if (nome == u"gridCol") {
                ++paginas.last().colunasGrade;
            }
            // The text buffer restarts at each cell and each paragraph. w:t contents are appended,
            // and w:br adds '\n', which is how two-line titles such as "Filial\nfarmácia" come
            // back.
            if (nome == u"tc" || nome == u"p")
                texto.clear();
            else if (nome == u"t")
                texto += r.readElementText();
            else if (nome == u"br")
                texto += u'\n';
        } else if (r.isEndElement()) {
            if (nome == u"tbl") {
                --nivelTabela;
                depoisDeTabela = true;
            } else if (nome == u"tc") {
                paginas.last().linhas.last() << texto;
            } else if (nome == u"p" && nivelTabela == 0) {
                paginas.last().paragrafos << texto;
            }
        }
    }
    // A parse error would cut the page list short, so it is reported as a test failure here.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return paginas;
}

TEST_F(Exportacao, DocxTemAsPaginasDoRelatorioCadaUmaComCabecalhoETabelaPropria) {
    const QString caminho = exportar(FormatoExportacao::Word);
    // unzip -tq checks the archive's integrity before any part is read.
    Executar(QStringLiteral("unzip"), {QStringLiteral("-tq"), caminho});
    const QByteArray xml = parte(caminho, QStringLiteral("word/document.xml"));
    const QList<PaginaDocx> paginas = lerDocx(xml);

    ASSERT_EQ(paginas.size(), 3);
    // Rows per table: the header row plus 50 coupons on pages one and two, and the header, one
    // coupon and the total on page three.
    const int linhasDaPagina[] = {1 + 50, 1 + 50, 1 + 1 + 1};
    for (int p = 0; p < 3; ++p) {
        const PaginaDocx& d = paginas[p];
        EXPECT_EQ(d.quebraAntes, p > 0) << p;
        EXPECT_EQ(d.paragrafos, QStringList({QStringLiteral("Relatório PROMED"), kPeriodo})) << p;
        EXPECT_EQ(d.colunasGrade, 6) << p;
        ASSERT_EQ(d.linhas.size(), linhasDaPagina[p]) << p;
        // Only the first row of each table is marked to repeat, and it holds the column titles.
        EXPECT_EQ(d.linhas[0], kTitulosEmLinhas) << p;
        EXPECT_EQ(d.linhasCabecalho.count(true), 1) << p;
        EXPECT_TRUE(d.linhasCabecalho[0]) << p;
    }
    // The document carries no "Página n de 3" text.
    EXPECT_FALSE(QString::fromUtf8(xml).contains(QStringLiteral("Página")));  // Word numbers its own pages
    EXPECT_EQ(paginas[0].linhas[1],
              QStringList({QStringLiteral("00012345"), QStringLiteral("MARIA D'ÁVILA & CONCEIÇÃO <1>"),
                           QStringLiteral("0042"), QStringLiteral("555"), QStringLiteral("02/05/2024"),
                           QStringLiteral("10,50")}));
    // A null branch becomes an empty cell, and a midnight time still shows the date alone.
    EXPECT_EQ(paginas[0].linhas[2],
              QStringList({QStringLiteral("00067890"), QStringLiteral("JOSÉ"), QStringLiteral(""),
                           QStringLiteral("556"), QStringLiteral("03/05/2024"), QStringLiteral("20,00")}));
    EXPECT_EQ(paginas[1].linhas[1].first(), QStringLiteral("90000047"));  // the first row of the report's second page
    EXPECT_EQ(paginas[2].linhas[1].first(), QStringLiteral("90000097"));
    EXPECT_EQ(paginas[2].linhas.last(),
              QStringList({QStringLiteral("Totalização"), QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
                           QStringLiteral(""), QStringLiteral("153,25")}));

    // The brackets in the member name are escaped as [[] because unzip reads [ as a wildcard
    // pattern.
    const QString tipos = QString::fromUtf8(parte(caminho, QStringLiteral("[[]Content_Types].xml")));
    EXPECT_TRUE(tipos.contains(QStringLiteral("wordprocessingml.document.main+xml")));
    EXPECT_TRUE(QString::fromUtf8(parte(caminho, QStringLiteral("docProps/core.xml")))
                    .contains(QStringLiteral("<dc:title>Relatório PROMED</dc:title>")));
}

// Checks the plain-text export: Windows-1252 bytes, CRLF line ends, no blank lines, and columns
// aligned by position under their titles.
TEST_F(Exportacao, TextoEmCp1252ComCrLfColunasAlinhadasESemLinhasVazias) {
    QFile arquivo(exportar(FormatoExportacao::Texto));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();

    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Each '\n' must be part of a "\r\n" pair, so no bare line feeds are written.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains("\r\n\r\n"));
    // In Windows-1252, ó is the single byte 0xF3; 0xC3 0xB3 would be its UTF-8 form.
    EXPECT_TRUE(bytes.contains("Relat\xF3rio PROMED"));  // ó as one byte
    EXPECT_FALSE(bytes.contains("\xC3\xB3"));            // not ó in UTF-8

    const QStringList linhas = cp1252::decodificar(bytes.chopped(2)).split(QStringLiteral("\r\n"));
    // Dropping the final CRLF before splitting avoids an empty last element. Three header lines on
    // each of three pages, 101 coupons and one total line give 111 lines.
    ASSERT_EQ(linhas.size(), 3 * 3 + 101 + 1);
    EXPECT_EQ(linhas.count(linhas[2]), 3);  // column titles on each page
    EXPECT_EQ(linhas.filter(kPeriodo).size(), 3);
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral("Página 1 de 3")));

    // Every row starts each column where its title starts; values end where their title ends.
    const QString titulos = linhas[2];
    // Column positions are taken from the titles line: where the name column starts and where the
    // value column ends.
    const qsizetype inicioNome = titulos.indexOf(QStringLiteral("Nome beneficiário"));
    const qsizetype fimValor = titulos.indexOf(QStringLiteral("Valor compra")) + QStringLiteral("Valor compra").size();
    ASSERT_GT(inicioNome, 0);
    EXPECT_TRUE(titulos.startsWith(QStringLiteral("Matrícula beneficiário")));
    const QString primeira = linhas[3];
    EXPECT_TRUE(primeira.startsWith(QStringLiteral("00012345 ")));
    EXPECT_EQ(primeira.indexOf(QStringLiteral("MARIA D'ÁVILA")), inicioNome);
    // A value column is right-aligned, so a full row ends exactly where "Valor compra" ends.
    EXPECT_EQ(primeira.size(), fimValor);
    EXPECT_TRUE(primeira.endsWith(QStringLiteral(" 10,50")));
    EXPECT_EQ(linhas[4].indexOf(QStringLiteral("JOSÉ")), inicioNome);
    EXPECT_TRUE(linhas[4].endsWith(QStringLiteral(" 20,00")));
    // The total line keeps the same right edge as the data rows.
    EXPECT_TRUE(linhas.last().endsWith(QStringLiteral(" 153,25")));
    EXPECT_EQ(linhas.last().size(), fimValor);
    EXPECT_TRUE(linhas.last().trimmed().startsWith(QStringLiteral("Totalização")));
    // "Data compra" shows the date; the time its box cuts away is not in the file.
    for (const char* hora : {"09:15:30", "18:00:01", "10:00:00"}) EXPECT_FALSE(bytes.contains(hora)) << hora;
}

// A report of one row of column titles over one data band, a text per column side by side in
// boxes of the given size (18 units high show one line of text, 30 two).
ModeloRelatorio modeloDeColunas(const QStringList& titulos, QSizeF tamanho) {
    ModeloRelatorio modelo;
    modelo.titulo = QStringLiteral("T");
    modelo.nomeDados = QStringLiteral("d");
    // Both bands are 2 units taller than the boxes so the boxes fit inside them.
    modelo.cabecalhoColunas.altura = tamanho.height() + 2;
    modelo.dados.altura = tamanho.height() + 2;
    for (int i = 0; i < titulos.size(); ++i) {
        // Boxes sit side by side with a gap of 10 units. Each data box shows field ci of the data
        // set named "d".
        const QRectF caixa(QPointF(i * (tamanho.width() + 10), 0), tamanho);
        modelo.cabecalhoColunas.objetos << ObjetoRelatorio::texto(caixa, titulos[i], {11, false}, Qt::AlignLeft);
        modelo.dados.objetos << ObjetoRelatorio::texto(caixa, QStringLiteral("[d.\"c%1\"]").arg(i), {11, false},
                                                       Qt::AlignLeft);
    }
    return modelo;
}

// Exports a one-band report of the given titles and rows as text and returns the file's bytes, or
// an empty array if it cannot be read. The fields are named c0, c1 and so on to match the boxes'
// expressions.
QByteArray exportarTexto(const QStringList& titulos, const QList<QVariantList>& linhas, QSizeF caixa = {90, 18}) {
    QStringList campos;
    for (int i = 0; i < titulos.size(); ++i) campos << QStringLiteral("c%1").arg(i);
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("t.txt"));
    ExportarRelatorio(PrepararPaginas(modeloDeColunas(titulos, caixa), TabelaDados(campos, linhas), {}),
                      FormatoExportacao::Texto, caminho);
    QFile arquivo(caminho);
    return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// A column that never holds a character leaves no gap in the text file.
TEST(ExportacaoTexto, ColunaSempreVaziaESuprimida) {
    // The middle column has an empty title, one null value and one empty string, so it is dropped.
    // The first column is as wide as its longest text, "xxxxx", plus two blanks, and trailing
    // blanks are not written.
    EXPECT_EQ(exportarTexto({QStringLiteral("AAAA"), QStringLiteral(""), QStringLiteral("CC")},
                            {{QStringLiteral("x"), QVariant(), QStringLiteral("yyy")},
                             {QStringLiteral("xxxxx"), QStringLiteral(""), QStringLiteral("y")}}),
              QByteArray("AAAA   CC\r\n"
                         "x      yyy\r\n"
                         "xxxxx  y\r\n"));
}

// ERP texts carry line breaks, which would split a row: a box two lines high shows both lines,
// and the row joins them with a blank. A character the code page lacks is one '?', even beyond
// the BMP.
TEST(ExportacaoTexto, QuebrasDeLinhaDoTextoViramBrancos) {
    // A box 30 units high shows two lines, so "a\r\nb", "c\nd" and "e\rf" each join into one line
    // with a blank. U+1F600 is one character made of two UTF-16 units, yet becomes a single '?'. A
    // cell of only "\n" leaves nothing, so the row ends after "e f".
    EXPECT_EQ(exportarTexto({QStringLiteral("T1"), QStringLiteral("T2")},
                            {{QStringLiteral("a\r\nb"), QStringLiteral("x")},
                             {QStringLiteral("c\nd"), QStringLiteral("\U0001F600z")},
                             {QStringLiteral("e\rf"), QStringLiteral("\n")}},
                            {90, 30}),
              QByteArray("T1   T2\r\n"
                         "a b  x\r\n"
                         "c d  ?z\r\n"
                         "e f\r\n"));
}

// A row holds what the page shows, no more: a box one line high shows the first line of a text
// with a break, and a date whose time its box cuts away shows the date alone.
TEST(ExportacaoTexto, SoOQueACaixaMostra) {
    // With a box 18 units high, only the first line of the text is written, and the date is
    // written without its time.
    EXPECT_EQ(exportarTexto({QStringLiteral("T1"), QStringLiteral("T2")},
                            {{QStringLiteral("primeira\nsegunda"), QDateTime(QDate(2024, 5, 2), QTime(9, 15, 30))}},
                            {70, 18}),
              QByteArray("T1        T2\r\n"
                         "primeira  02/05/2024\r\n"));
}

// A big month's file is written in blocks: no row is lost, cut or doubled where one block ends.
// (The column has no title, so no title row repeats on each page.)
TEST(ExportacaoTexto, ArquivoDeVariosBlocosTemCadaLinhaInteira) {
    // Each row is the six-digit index written six times with single blanks: 41 characters plus
    // CRLF is 43 bytes, and 40,000 rows make 1,720,000 bytes, more than the 1 MiB the test
    // requires so that several blocks are written.
    QList<QVariantList> linhas;
    QByteArray esperado;
    for (int i = 0; i < 40000; ++i) {
        const QString texto = QStringLiteral("%1 ").arg(i, 6, 10, QChar(u'0')).repeated(6).trimmed();
        linhas.append({texto});
        esperado += texto.toLatin1() + "\r\n";
    }
    const QByteArray bytes = exportarTexto({QStringLiteral("")}, linhas, {400, 18});
    ASSERT_GT(bytes.size(), 1 << 20);
    // Comparing the size first gives a short message when rows are lost or doubled, before the
    // full byte comparison.
    EXPECT_EQ(bytes.size(), esperado.size());
    EXPECT_TRUE(bytes == esperado);
}

// A sheet holds 1,023 manual page breaks: a report of more pages goes on in a second sheet, so
// every report page still starts a printed page.
TEST(ExportacaoXlsx, RelatorioDeMaisDe1024PaginasContinuaEmOutraPlanilha) {
    // Each data band is 600 units high, so every one of the 1,030 rows gets its own page, giving
    // 1,030 one-row pages.
    ModeloRelatorio modelo;
    modelo.titulo = QStringLiteral("Relatório longo");
    modelo.nomeDados = QStringLiteral("d");
    modelo.dados.altura = 600;  // two do not fit on one page
    modelo.dados.objetos << ObjetoRelatorio::texto({0, 0, 200, 18}, QStringLiteral("[d.\"n\"]"), {11, false},
                                                   Qt::AlignLeft);
    QList<QVariantList> linhas;
    for (int i = 1; i <= 1030; ++i) linhas.append(QVariantList{i});
    const RelatorioPreparado relatorio = PrepararPaginas(modelo, TabelaDados({QStringLiteral("n")}, linhas), {});
    ASSERT_EQ(relatorio.paginas.size(), 1030);

    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("longo.xlsx"));
    ExportarRelatorio(relatorio, FormatoExportacao::Excel, caminho);
    const QString livro = QString::fromUtf8(
        Executar(QStringLiteral("unzip"), {QStringLiteral("-p"), caminho, QStringLiteral("xl/workbook.xml")}));
    // The second sheet takes the report title with " (2)" added.
    EXPECT_TRUE(livro.contains(QStringLiteral(R"x(name="Relatório longo" sheetId="1")x"))) << livro.toStdString();
    EXPECT_TRUE(livro.contains(QStringLiteral(R"x(name="Relatório longo (2)" sheetId="2")x"))) << livro.toStdString();

    const QString primeira = QString::fromUtf8(
        Executar(QStringLiteral("unzip"), {QStringLiteral("-p"), caminho, QStringLiteral("xl/worksheets/sheet1.xml")}));
    const QString segunda = QString::fromUtf8(
        Executar(QStringLiteral("unzip"), {QStringLiteral("-p"), caminho, QStringLiteral("xl/worksheets/sheet2.xml")}));
    // The first sheet holds 1,024 pages, one row each, with 1,023 breaks between them, and ends at
    // row 1024 with the value 1024.
    EXPECT_TRUE(primeira.contains(QStringLiteral(R"(<rowBreaks count="1023")")));
    EXPECT_TRUE(primeira.contains(QStringLiteral(R"(<c r="A1024" s="1"><v>1024</v></c>)")))
        << "the last row of the first sheet";
    // The remaining six pages, 1025 to 1030, start again at row 1 of the second sheet with five
    // breaks, the first after row 1.
    EXPECT_TRUE(segunda.contains(QStringLiteral(R"(<rowBreaks count="5")")));
    EXPECT_TRUE(segunda.contains(QStringLiteral(R"(<brk id="1")")));
    EXPECT_TRUE(segunda.contains(QStringLiteral(R"(<c r="A1" s="1"><v>1025</v></c>)")));
    for (const QString& folha : {primeira, segunda})
        EXPECT_TRUE(folha.contains(QStringLiteral(R"(<pageSetUpPr fitToPage="1"/>)")));
}

// A report with no coupons still writes its page headers and column titles in every format, and no
// total row.
TEST_F(Exportacao, RelatorioVazioExportaSoOsCabecalhosEmTodosOsFormatos) {
    Relatorio relatorio(ModeloRelProfarma());
    PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), CuponsNumerados(0));
    const RelatorioPreparado& vazio = *relatorio.preparado();

    const QString texto = QString::fromUtf8(
        Executar(QStringLiteral("pdftotext"), {exportar(FormatoExportacao::Pdf, &vazio), QStringLiteral("-")}));
    // One form feed means exactly one PDF page.
    EXPECT_EQ(texto.count(u'\f'), 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatório PROFARM")) && texto.contains(QStringLiteral("Valor compra")) &&
                !texto.contains(QStringLiteral("Totalização")));

    const QList<PaginaDocx> docx =
        lerDocx(parte(exportar(FormatoExportacao::Word, &vazio), QStringLiteral("word/document.xml")));
    ASSERT_EQ(docx.size(), 1);
    // The one table holds only the column-title row.
    EXPECT_EQ(docx[0].linhas, QList<QStringList>({kTitulosEmLinhas}));

    const QString xlsx = exportar(FormatoExportacao::Excel, &vazio);
    // No format list is passed here, so only texts and the absence of data rows are checked.
    const auto celulas = lerPlanilha(parte(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")),
                                     lerTextosCompartilhados(parte(xlsx, QStringLiteral("xl/sharedStrings.xml"))), {});
    EXPECT_EQ(celulas.value(QStringLiteral("F3")).texto, QStringLiteral("Valor compra"));
    EXPECT_FALSE(celulas.contains(QStringLiteral("A4")));

    QFile txt(exportar(FormatoExportacao::Texto, &vazio));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // Three lines: title, period and column titles.
    EXPECT_EQ(txt.readAll().count("\r\n"), 3);
}

// A larger file already at the path is replaced whole: the result must equal a fresh export byte
// for byte, with none of the old 100,000 bytes left after it.
TEST_F(Exportacao, SubstituiArquivoExistenteSemPerguntar) {
    const QString caminho = pasta.filePath(QStringLiteral("existente.txt"));
    QFile antigo(caminho);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write(QByteArray(100000, 'x'));
    antigo.close();
    ExportarRelatorio(*preparado, FormatoExportacao::Texto, caminho);
    QFile novo(caminho);
    QFile referencia(exportar(FormatoExportacao::Texto));
    ASSERT_TRUE(novo.open(QIODevice::ReadOnly) && referencia.open(QIODevice::ReadOnly));
    EXPECT_EQ(novo.readAll(), referencia.readAll());
}

// Two kinds of bad target are tried for each format: a path inside a folder that does not exist,
// and a path that is itself a folder. The error text must name the path in native form.
TEST_F(Exportacao, FalhaDizOCaminhoENaoDeixaArquivo) {
    const QString semPasta = pasta.filePath(QStringLiteral("nao-existe/relatorio"));
    const QString ehPasta = pasta.filePath(QStringLiteral("uma-pasta"));
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("uma-pasta")));
    for (FormatoExportacao formato : {FormatoExportacao::Pdf, FormatoExportacao::Excel, FormatoExportacao::Word,
                                      FormatoExportacao::Texto, FormatoExportacao::PlanilhaDados}) {
        for (const QString& caminho : {semPasta, ehPasta}) {
            try {
                ExportarRelatorio(*preparado, formato, caminho);
                ADD_FAILURE() << "no error writing " << caminho.toStdString();
            } catch (const Erro& e) {
                EXPECT_TRUE(e.texto().contains(QDir::toNativeSeparators(caminho))) << e.texto().toStdString();
            }
        }
    }
    // Neither failure may create the missing path or replace the folder, and no file, hidden ones
    // included, may be left in the temporary folder.
    EXPECT_FALSE(QFile::exists(semPasta));
    EXPECT_TRUE(QFileInfo(ehPasta).isDir());
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A report saved through a symbolic link would land wherever the link points. Every format
// refuses such a target, a dangling one too, by name and reason; the link and what it points to
// stay as they were.
TEST_F(Exportacao, DestinoQueEhLinkSimbolicoEhRecusado) {
    // The target file holds the user's content, which must survive. The link carries the name an
    // export would use, and the second link points to a path that does not exist.
    const QString alvo = pasta.filePath(QStringLiteral("alvo.txt"));
    QFile arquivo(alvo);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("do usuário");
    arquivo.close();
    const QString link = pasta.filePath(QStringLiteral("Relatório PROMED.pdf"));
    const QString pendente = pasta.filePath(QStringLiteral("pendente.pdf"));
    // The test is skipped where the file system cannot make symbolic links.
    if (!QFile::link(alvo, link) || !QFile::link(pasta.filePath(QStringLiteral("nada")), pendente))
        GTEST_SKIP() << "no symbolic links here";
    // The full listing, hidden and system entries included, is taken before exporting and compared
    // afterwards, so any file left behind fails the test.
    const QStringList antes =
        QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (FormatoExportacao formato :
         {FormatoExportacao::Pdf, FormatoExportacao::Excel, FormatoExportacao::Word, FormatoExportacao::Texto}) {
        for (const QString& caminho : {link, pendente}) {
            SCOPED_TRACE(caminho.toStdString() + " as " + ExtensaoArquivo(formato).toStdString());
            try {
                ExportarRelatorio(*preparado, formato, caminho);
                ADD_FAILURE() << "a link was written through";
            } catch (const Erro& e) {
                // The message must name the path and give this reason exactly.
                EXPECT_EQ(
                    e.texto(),
                    QString(QStringLiteral("Não foi possível gravar o arquivo \"") + QDir::toNativeSeparators(caminho) +
                            QStringLiteral("\": o destino é um link simbólico; escolha outro nome ou apague o link.")));
            }
        }
    }
    // The link still points to the same target, the dangling link is still a link, and its target
    // has not been created.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), alvo);
    EXPECT_TRUE(QFileInfo(pendente).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("nada"))));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_EQ(arquivo.readAll(), "do usuário");
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              antes);
}

// A new report gets what any file the user makes there gets: the umask decides. An older file
// keeps its own permissions.
TEST_F(Exportacao, NovoArquivoSegueAUmaskEAntigoMantemAsSuas) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the umask is a Unix matter";
#else
    using P = QFileDevice;
    // Each case sets a mask, exports a new file under it, and compares the permissions with the
    // expected ones after clearing the kBitsDoUsuario bits.
    for (const CasoMascara& c : kCasosMascara) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mascara);
        const QString caminho = pasta.filePath(QStringLiteral("novo-%1.txt").arg(c.mascara, 0, 8));
        {
            // The block ends before the second export, so only the first export runs while this
            // object exists.
            const MascaraDeCriacao mascara(c.mascara);
            ExportarRelatorio(*preparado, FormatoExportacao::Texto, caminho);
        }
        EXPECT_EQ(QFileInfo(caminho).permissions() & ~kBitsDoUsuario, c.esperadas);
        // The file is set to 0640 and exported over; the second export must keep those permissions
        // and not apply the mask again.
        ASSERT_TRUE(QFile::setPermissions(caminho, P::ReadOwner | P::WriteOwner | P::ReadGroup));
        ExportarRelatorio(*preparado, FormatoExportacao::Texto, caminho);
        EXPECT_EQ(QFileInfo(caminho).permissions() & ~kBitsDoUsuario, P::ReadOwner | P::WriteOwner | P::ReadGroup);
    }
#endif
}

// Records what an export tells of its pages, and stops it after a given page (-1: never).
struct PararNaPagina : AndamentoExportacao {
    // pagina is the count of finished pages at which parar asks to stop; -1 never matches, so the
    // export runs to the end.
    explicit PararNaPagina(int pagina) : pagina(pagina) {}
    // parar is called with the pages done so far and the total, and returning true stops the
    // export.
    bool parar(int feitas, int total) override {
        vistos.append({feitas, total});
        return feitas == pagina;
    }
    int pagina;
    QList<std::pair<int, int>> vistos;
};

// Every format tells each page as it is written, and stops when told to: before the first page
// or in the middle, the old file stays as it was and nothing is left beside it.
TEST_F(Exportacao, CadaFormatoContaAsPaginasEParaQuandoPedido) {
    // For each format, the export is stopped after 0, 1 and 2 pages. Stopping must throw
    // ExportacaoCancelada and leave the previous file's bytes in place.
    for (FormatoExportacao formato : {FormatoExportacao::Pdf, FormatoExportacao::Excel, FormatoExportacao::Word,
                                      FormatoExportacao::Texto, FormatoExportacao::PlanilhaDados}) {
        const QString caminho = pasta.filePath(QStringLiteral("anterior.") + ExtensaoArquivo(formato));
        for (int pagina : {0, 1, 2}) {
            QFile anterior(caminho);
            ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
            anterior.write("conteúdo anterior");
            anterior.close();
            PararNaPagina andamento(pagina);
            EXPECT_THROW(ExportarRelatorio(*preparado, formato, caminho, &andamento), ExportacaoCancelada)
                << caminho.toStdString();
            QList<std::pair<int, int>> esperados;
            // Stopping at page n means calls (0,3) through (n,3) were made and none after, so the
            // export asks before each page, including before the first.
            for (int p = 0; p <= pagina; ++p) esperados.append({p, 3});
            EXPECT_EQ(andamento.vistos, esperados) << caminho.toStdString();
            ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
            EXPECT_EQ(anterior.readAll(), QByteArray("conteúdo anterior"))
                << caminho.toStdString() << " stopped at " << pagina;
            // Only the previous file may remain in the folder; no partial or temporary file is
            // left.
            EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList({QFileInfo(caminho).fileName()}));
        }
        PararNaPagina ateOFim(-1);
        ExportarRelatorio(*preparado, formato, caminho, &ateOFim);
        // A full run reports four times: before each of the three pages and once more with all
        // three done.
        EXPECT_EQ(ateOFim.vistos, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}))
            << caminho.toStdString();
        QFile::remove(caminho);
    }
}

// Every export streams into the file being saved: a disk that fills up half-way gives an error
// naming the file, and the old file stays as it was, with nothing left beside it.
TEST(ExportacaoDiscoCheio, FalhaNoMeioMantemOArquivoAnteriorEmTodosOsFormatos) {
    // A 64 KiB file system is mounted so that a 3,000-coupon report cannot fit. Where mounting is
    // not possible, the test is skipped.
    DiscoPequeno disco(QStringLiteral("size=64k"));
    if (!disco.montado) GTEST_SKIP() << "cannot mount a small file system here: " << disco.erro.toStdString();
    Relatorio relatorio(ModeloRelPromed());
    PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), CuponsNumerados(3000));
    for (FormatoExportacao formato : {FormatoExportacao::Pdf, FormatoExportacao::Excel, FormatoExportacao::Word,
                                      FormatoExportacao::Texto, FormatoExportacao::PlanilhaDados}) {
        const QString caminho =
            QDir(disco.pasta.path()).filePath(QStringLiteral("relatorio.") + ExtensaoArquivo(formato));
        QFile anterior(caminho);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
        anterior.close();
        try {
            ExportarRelatorio(*relatorio.preparado(), formato, caminho);
            ADD_FAILURE() << "no error on a full disk for " << caminho.toStdString();
        } catch (const Erro& e) {
            EXPECT_TRUE(e.texto().contains(QDir::toNativeSeparators(caminho))) << e.texto().toStdString();
        }
        ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
        EXPECT_EQ(anterior.readAll(), QByteArray("anterior")) << caminho.toStdString();
        anterior.close();
        // Only the previous file may remain; a partly written file must not be left beside it.
        EXPECT_EQ(QDir(disco.pasta.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QFileInfo(caminho).fileName()}));
        QFile::remove(caminho);
    }
}

// Fails the export with an error once the second page is written.
struct FalharNaSegundaPagina : AndamentoExportacao {
    // feitas is 2 once the second page is done, so the first two pages are written before the
    // error is thrown from inside the export.
    bool parar(int feitas, int) override {
        if (feitas == 2) throw Erro(QStringLiteral("falha no meio da exportação"));
        return false;
    }
};

// An export that fails half-way leaves the old file as it was and no temporary file beside it.
TEST_F(Exportacao, FalhaAoGerarMantemOArquivoAnterior) {
    // A thrown Erro that does not come from the file system must also leave the old file and
    // folder as they were. The data spreadsheet format is not among the formats tried here.
    for (FormatoExportacao formato :
         {FormatoExportacao::Pdf, FormatoExportacao::Excel, FormatoExportacao::Word, FormatoExportacao::Texto}) {
        const QString nome = QStringLiteral("anterior.") + ExtensaoArquivo(formato);
        const QString caminho = pasta.filePath(nome);
        QFile anterior(caminho);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("conteúdo anterior");
        anterior.close();

        FalharNaSegundaPagina falha;
        EXPECT_THROW(ExportarRelatorio(*preparado, formato, caminho, &falha), Erro) << nome.toStdString();
        ASSERT_TRUE(anterior.open(QIODevice::ReadOnly));
        EXPECT_EQ(anterior.readAll(), QByteArray("conteúdo anterior")) << nome.toStdString();
        anterior.close();
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList({nome}));
        QFile::remove(caminho);
    }
}

}  // namespace
