/*
 * Tests the report preview window. Each test builds a coupon table, prepares the fixture's report
 * from it, opens the report through a RegistroPrevias, and drives the window with toolbar actions,
 * keys typed on its window handle and mouse clicks. It then checks page labels, search hits and
 * highlight colours, the zoom, the exported files and the recorded dialogs. SetUp switches
 * Dialogos to simulation: messages, file choosers and proposed names are recorded, choosers and
 * confirmations answer from ProximoArquivo and ProximaConfirmacao, and a chooser with no preloaded
 * answer counts as cancelled. Searches and exports finish later, so tests poll procurando() and
 * exportando() before checking results.
 */
#include "BancoTeste.h"
#include "ImpressaoQt.h"
#include "dados/RelatoriosCupons.h"
#include "forms/Dialogos.h"
#include "forms/RegistroPrevias.h"
#include "forms/TFPreviewRelatorio.h"
#include "plataforma/Erro.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Row i has chapa "i", name "BENEFICIÁRIO i", document number i, a timestamp of 01/05/2024 08:00
// plus i seconds, and a total of 2.50. So every row shares one date but has its own time, e.g. row
// 1 is 08:00:01.
TabelaDados cupons(int n) {
    QList<QVariantList> linhas;
    for (int i = 1; i <= n; ++i) {
        linhas.append(QVariantList{QString::number(i), QStringLiteral("BENEFICIÁRIO %1").arg(i), QStringLiteral("0001"),
                                   i, QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(i), QStringLiteral("2.50")});
    }
    // The column names are in the same order as the values in each row.
    return TabelaDados(
        {QStringLiteral("chapa_cliente"), QStringLiteral("nome_beneficiario"), QStringLiteral("codigo_quelvar"),
         QStringLiteral("numero_documento_fiscal"), QStringLiteral("datahora"), QStringLiteral("total_cupom")},
        linhas);
}

class Previa : public ::testing::Test {
protected:
    void SetUp() override { Dialogos::Simular(true); }
    // Closing a preview only schedules its deletion, and no event loop runs between tests.
    // Flushing DeferredDelete here frees every window, so no window or registry entry carries over
    // into the next test.
    void TearDown() override {
        Dialogos::Simular(false);
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Prepares the fixture's report for May 2024 with the given number of rows and shows it.
    // Because the report is always the same object, a second call reuses the window. Waiting until
    // the window is active lets keys sent to its window handle reach it.
    TFPreviewRelatorio* mostrar(int linhas) {
        PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), cupons(linhas));
        TFPreviewRelatorio* janela = previas.Mostrar(relatorio, OpcoesPreviaCupons);
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
        return janela;
    }

    // Returns the one-based page label, e.g. "Página 1 de 3".
    static QString rotulo(TFPreviewRelatorio* janela) {
        return janela->findChild<QLabel*>(QStringLiteral("lblPagina"))->text();
    }

    // Matches either the visible text or the object name, so tests can use "Próxima" as well as
    // "actExportarPDF"; the first match is returned. If nothing matches, the failure is recorded
    // and nullptr comes back.
    static QAction* acao(QWidget* janela, const QString& texto) {
        for (QAction* a : janela->findChildren<QAction*>()) {
            if (a->text() == texto || a->objectName() == texto) return a;
        }
        ADD_FAILURE() << "no action " << texto.toStdString();
        return nullptr;
    }

    // Keys typed on the window, as a keyboard types them, into whatever has the focus.
    static void digitar(QWidget* janela, const QString& texto) {
        // Key_unknown with the character as text means the focused field inserts just that
        // character, as typed input.
        for (QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, janela->windowHandle(), Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Returns false if the gathering of texts for the search has not finished within 20 s.
    static bool esperarBusca(TFPreviewRelatorio* janela) {
        return QTest::qWaitFor([&] { return !janela->procurando(); }, 20000);
    }

    // Until the export ends and its progress window is gone, the preview active again as the
    // window system makes it once a window it owns closes.
    static bool esperarExportacao(TFPreviewRelatorio* janela) {
        // Allows 60 s, because the export of a large report takes seconds.
        if (!QTest::qWaitFor([&] { return !janela->exportando(); }, 60000)) return false;
        janela->activateWindow();
        return QTest::qWaitForWindowActive(janela);
    }

    // The messages shown, but for the questions asked before a file is replaced.
    static QList<Dialogos::Mensagem> avisos() {
        QList<Dialogos::Mensagem> lista;
        for (const Dialogos::Mensagem& m : Dialogos::Mostradas()) {
            if (m.icone != Dialogos::Icone::Pergunta) lista.append(m);
        }
        return lista;
    }

    // Each visible preview adds 1, since the bool converts to 0 or 1.
    static int janelasAbertas() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets()) n += qobject_cast<TFPreviewRelatorio*>(w) && w->isVisible();
        return n;
    }

    // The fixture's report and registry live for the whole test; the temporary folder and its
    // exported files are removed when it ends.
    Relatorio relatorio{ModeloRelPromed()};
    RegistroPrevias previas;
    QTemporaryDir pasta;
};

// With 101 coupons the report has three pages. The registry maps the report back to the window it
// opened.
TEST_F(Previa, AbreMaximizadaNaoModalNaPrimeiraPagina) {
    TFPreviewRelatorio* janela = mostrar(101);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(janela->windowModality(), Qt::NonModal);
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Relatório PROMED"));
    EXPECT_EQ(rotulo(janela), QStringLiteral("Página 1 de 3"));
    EXPECT_EQ(janela->zoom(), 1.0);
    EXPECT_EQ(previas.janela(relatorio), janela);
}

// Keys go to the scroll area that shows the page. Moves stop at the ends instead of wrapping:
// PageDown on the last page, and PageUp or Anterior on the first, leave the page unchanged.
TEST_F(Previa, NavegaPorBotoesETeclas) {
    TFPreviewRelatorio* janela = mostrar(101);
    QWidget* pagina = janela->findChild<QScrollArea*>();
    struct Passo {
        const char* acao;  // a toolbar command, or empty for the key
        Qt::Key tecla;
        int esperada;
    };
    const Passo passos[] = {
        {"Próxima", Qt::Key_unknown, 2}, {"", Qt::Key_PageDown, 3},        {"", Qt::Key_PageDown, 3},
        {"", Qt::Key_Home, 1},           {"", Qt::Key_PageUp, 1},          {"", Qt::Key_End, 3},
        {"", Qt::Key_PageUp, 2},         {"Primeira", Qt::Key_unknown, 1}, {"Anterior", Qt::Key_unknown, 1},
        {"Última", Qt::Key_unknown, 3},  {"Anterior", Qt::Key_unknown, 2},
    };
    for (const Passo& p : passos) {
        // An empty action name selects the key of the step.
        if (*p.acao)
            acao(janela, QString::fromUtf8(p.acao))->trigger();
        else
            QTest::keyClick(pagina, p.tecla);
        // paginaAtual is zero-based while the label is one-based, hence esperada - 1.
        EXPECT_EQ(janela->paginaAtual(), p.esperada - 1) << p.acao << " " << p.tecla;
        EXPECT_EQ(rotulo(janela), QStringLiteral("Página %1 de 3").arg(p.esperada));
    }
}

// The first window is left on page index 2. Showing again with only 3 coupons returns the same
// window, now with one page and back at index 0.
TEST_F(Previa, MostrarDeNovoReusaAJanelaComAsNovasPaginas) {
    TFPreviewRelatorio* primeira = mostrar(101);
    primeira->irParaPagina(2);
    TFPreviewRelatorio* segunda = mostrar(3);
    EXPECT_EQ(segunda, primeira);
    EXPECT_EQ(janelasAbertas(), 1);
    EXPECT_EQ(rotulo(segunda), QStringLiteral("Página 1 de 1"));
    EXPECT_EQ(segunda->paginaAtual(), 0);
}

// The QPointer becomes null once deferred deletes run, which proves that closing the window
// deletes it. The registry entry is cleared too.
TEST_F(Previa, FecharLiberaAJanelaEORelatorioEsqueceDela) {
    QPointer<TFPreviewRelatorio> janela = mostrar(3);
    janela->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
    EXPECT_EQ(previas.janela(relatorio), nullptr);

    QPointer<TFPreviewRelatorio> outra = mostrar(3);  // a new window after the old one went
    EXPECT_FALSE(outra.isNull());
    EXPECT_EQ(janelasAbertas(), 1);
}

// The registry, declared after the report, is destroyed first at the end of the block, and its
// window goes with it.
TEST_F(Previa, JanelaSaiJuntoComORegistro) {
    QPointer<TFPreviewRelatorio> janela;
    {
        Relatorio outro(ModeloRelProfarma());
        RegistroPrevias registro;
        PrepararRelatorio(outro, QDate(2024, 5, 1), QDate(2024, 5, 31), cupons(3));
        janela = registro.Mostrar(outro, OpcoesPreviaCupons);
    }
    EXPECT_TRUE(janela.isNull());
}

// A report on which Preparar or PrepararRelatorio never ran cannot be shown.
TEST_F(Previa, RelatorioNaoPreparadoEErro) {
    Relatorio vazio(ModeloRelProfarma());
    EXPECT_THROW(previas.Mostrar(vazio, OpcoesPreviaCupons), Erro);
}

// Checks every pixel for an exact colour match; it is used to detect the two highlight colours.
bool temCor(const QImage& imagem, QColor cor) {
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            if (imagem.pixelColor(x, y) == cor) return true;
        }
    }
    return false;
}

// The action shows the search field and moves the focus to it, so typed keys land there.
TEST_F(Previa, LocalizarMarcaOsAchadosEPercorreComEnterEF3) {
    TFPreviewRelatorio* janela = mostrar(101);
    acao(janela, QStringLiteral("Localizar"))->trigger();
    auto* campo = janela->findChild<QLineEdit*>(QStringLiteral("EditLocalizar"));
    auto* achados = janela->findChild<QLabel*>(QStringLiteral("lblAchados"));
    ASSERT_TRUE(campo->isVisible());
    EXPECT_TRUE(campo->hasFocus());

    // BENEFICIÁRIO 1, 10 to 19, 100 and 101, whatever the case of the letters typed; the hits
    // come once the report's texts are gathered.
    digitar(janela, QStringLiteral("beneficiário 1"));
    EXPECT_EQ(campo->text(), QStringLiteral("beneficiário 1"));
    ASSERT_TRUE(esperarBusca(janela));
    EXPECT_EQ(janela->quantidadeAchados(), 13);
    EXPECT_EQ(achados->text(), QStringLiteral("1 de 13"));

    QWidget* folha = janela->findChild<QScrollArea*>()->widget();
    const QImage imagem = folha->grab().toImage();
    EXPECT_TRUE(temCor(imagem, QColor(255, 150, 50)));   // the current hit
    EXPECT_TRUE(temCor(imagem, QColor(255, 240, 100)));  // the other hits on the page

    // Return and F3 both step forward, and Shift+F3 steps back. Hits run in page order, so the
    // 11th hit, BENEFICIÁRIO 19, is on the first page.
    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_EQ(achados->text(), QStringLiteral("2 de 13"));
    QTest::keyClick(campo, Qt::Key_F3);
    EXPECT_EQ(achados->text(), QStringLiteral("3 de 13"));
    // Nine more F3 presses move from hit 3 to hit 12.
    for (int i = 0; i < 9; ++i) QTest::keyClick(campo, Qt::Key_F3);
    EXPECT_EQ(achados->text(), QStringLiteral("12 de 13"));  // BENEFICIÁRIO 100, on the second page
    EXPECT_EQ(janela->paginaAtual(), 1);
    QTest::keyClick(campo, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(achados->text(), QStringLiteral("11 de 13"));
    EXPECT_EQ(janela->paginaAtual(), 0);

    // A direct Localizar call replaces the current search and its hits.
    janela->Localizar(QStringLiteral("não existe"));
    EXPECT_EQ(janela->quantidadeAchados(), 0);
    EXPECT_EQ(achados->text(), QStringLiteral("Nada encontrado"));

    // The search sees what the page shows: the dates, not the times their boxes cut away.
    janela->Localizar(QStringLiteral("08:00:01"));
    EXPECT_EQ(janela->quantidadeAchados(), 0);
    janela->Localizar(QStringLiteral("01/05/2024"));
    EXPECT_EQ(janela->quantidadeAchados(), 101 + 3);  // each coupon, and the period on each page
}

// Accents count no more than case: typed without them, or with others, the same names are found.
TEST_F(Previa, LocalizarIgnoraAcentos) {
    TFPreviewRelatorio* janela = mostrar(101);
    // Ctrl+F opens the search field with the focus, so digitar types into it.
    QTest::keyClick(janela->windowHandle(), Qt::Key_F, Qt::ControlModifier);
    digitar(janela, QStringLiteral("BENEFICIARIO 10"));
    ASSERT_TRUE(esperarBusca(janela));
    EXPECT_EQ(janela->quantidadeAchados(), 3);  // 10, 100 and 101
    for (const char* texto : {"benefíciário 10", "BÊNÉFÍCÍÀRÍÔ 10", "  beneficiario 10  "}) {
        janela->Localizar(QString::fromUtf8(texto));
        EXPECT_EQ(janela->quantidadeAchados(), 3) << texto;
    }
}

// The first Esc closes only the search field. The second Esc, sent to whichever widget has the
// focus, closes the window, and the window is deleted once deferred deletes run.
TEST_F(Previa, EscFechaABuscaDepoisAJanela) {
    QPointer<TFPreviewRelatorio> janela = mostrar(3);
    QWidget* pagina = janela->findChild<QScrollArea*>();
    QTest::keyClick(pagina, Qt::Key_F, Qt::ControlModifier);
    auto* campo = janela->findChild<QLineEdit*>(QStringLiteral("EditLocalizar"));
    ASSERT_TRUE(campo->isVisible());
    QTest::keyClick(campo, Qt::Key_Escape);
    EXPECT_FALSE(campo->isVisible());
    EXPECT_TRUE(janela->isVisible());
    QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
}

// Each step multiplies or divides the zoom by 1.25: 1.0 becomes 1.25, then 1.0, then 0.8.
TEST_F(Previa, ZoomAumentaDiminuiEAjustaAJanela) {
    TFPreviewRelatorio* janela = mostrar(3);
    acao(janela, QStringLiteral("Aumentar"))->trigger();
    EXPECT_DOUBLE_EQ(janela->zoom(), 1.25);
    acao(janela, QStringLiteral("Diminuir"))->trigger();
    acao(janela, QStringLiteral("Diminuir"))->trigger();
    EXPECT_DOUBLE_EQ(janela->zoom(), 0.8);

    auto* rolagem = janela->findChild<QScrollArea*>();
    // Página inteira fits the whole page inside the viewport. Largura da página fits only the
    // width, and must come within 40 pixels of it.
    acao(janela, QStringLiteral("Página inteira"))->trigger();
    EXPECT_LE(rolagem->widget()->height(), rolagem->viewport()->height());
    EXPECT_LE(rolagem->widget()->width(), rolagem->viewport()->width());
    acao(janela, QStringLiteral("Largura da página"))->trigger();
    EXPECT_LE(rolagem->widget()->width(), rolagem->viewport()->width());
    EXPECT_GT(rolagem->widget()->width(), rolagem->viewport()->width() - 40);
}

// The zoom in use is shown beside its commands, and follows each change, a fitted one included.
TEST_F(Previa, MostraONivelDeZoom) {
    TFPreviewRelatorio* janela = mostrar(3);
    auto* nivel = janela->findChild<QLabel*>(QStringLiteral("lblZoom"));
    ASSERT_NE(nivel, nullptr);
    EXPECT_TRUE(nivel->isVisible());
    // The percentage is rounded, e.g. a zoom of 1.5625 shows as "156%".
    const auto mostrado = [&] { return QStringLiteral("%1%").arg(qRound(janela->zoom() * 100)); };
    EXPECT_EQ(nivel->text(), mostrado());
    for (const char* comando : {"Aumentar", "Aumentar", "Diminuir", "Página inteira", "Largura da página"}) {
        const double antes = janela->zoom();
        acao(janela, QString::fromUtf8(comando))->trigger();
        EXPECT_EQ(nivel->text(), mostrado()) << comando;
        if (QString::fromUtf8(comando) == QStringLiteral("Aumentar")) {
            // An Aumentar shows the previous zoom times 1.25, e.g. 125% after 100%.
            EXPECT_EQ(nivel->text(), QStringLiteral("%1%").arg(qRound(antes * 125)));
        }
    }
}

// Closing the search bar, by its button or by Esc, takes its marks off the page; opened again, it
// searches its text again.
TEST_F(Previa, FecharABuscaTiraAsMarcas) {
    TFPreviewRelatorio* janela = mostrar(101);
    QWidget* folha = janela->findChild<QScrollArea*>()->widget();
    auto* campo = janela->findChild<QLineEdit*>(QStringLiteral("EditLocalizar"));
    const auto marcada = [&] {
        const QImage imagem = folha->grab().toImage();
        return temCor(imagem, QColor(255, 240, 100)) || temCor(imagem, QColor(255, 150, 50));
    };
    QTest::keyClick(janela->windowHandle(), Qt::Key_F, Qt::ControlModifier);
    digitar(janela, QStringLiteral("beneficiário 1"));
    ASSERT_TRUE(esperarBusca(janela));
    // The first round closes the bar with its button, the second with Esc. Reopening with Ctrl+F
    // searches the kept text again, so the second round starts with the marks back.
    for (bool porEsc : {false, true}) {
        SCOPED_TRACE(porEsc ? "Esc" : "Fechar");
        ASSERT_TRUE(marcada());
        if (porEsc) {
            QTest::keyClick(janela->windowHandle(), Qt::Key_Escape);
        } else {
            QToolButton* fechar = nullptr;
            // The close button is found by its text among the field's siblings; the last one found
            // is used.
            for (QToolButton* b : campo->parentWidget()->findChildren<QToolButton*>())
                if (b->text() == QStringLiteral("Fechar")) fechar = b;
            ASSERT_NE(fechar, nullptr);
            // The click goes through the window handle at the button's position, so it takes the
            // same path as a real mouse click.
            QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, {},
                              fechar->mapTo(janela, fechar->rect().center()));
        }
        EXPECT_FALSE(campo->isVisible());
        EXPECT_TRUE(janela->isVisible());
        EXPECT_EQ(janela->quantidadeAchados(), 0);
        EXPECT_FALSE(marcada());
        QTest::keyClick(janela->windowHandle(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(janela->quantidadeAchados(), 13);
    }
}

// Each export is checked by the start of its file: PDFs begin with %PDF, .xlsx and .docx files are
// zip archives beginning with PK, and the text export begins with 25 spaces.
TEST_F(Previa, ExportaParaOArquivoEscolhido) {
    TFPreviewRelatorio* janela = mostrar(3);
    struct Caso {
        const char* acao;
        const char* escolhido;
        const char* gravado;
        QByteArray inicio;
    };
    const Caso casos[] = {
        {"actExportarPDF", "r.pdf", "r.pdf", "%PDF"},
        {"actExportarExcel", "r.xlsx", "r.xlsx", "PK"},
        {"actExportarPlanilhadedados", "dados.xlsx", "dados.xlsx", "PK"},
        {"actExportarWord", "r.docx", "r.docx", "PK"},
        {"actExportarTexto", "r.txt", "r.txt", "                         "},
        {"actExportarExcel", "sem-extensao", "sem-extensao.xlsx", "PK"},  // the kind's extension is added
    };
    for (const Caso& c : casos) {
        // Clearing before each case leaves exactly the one end message of that export.
        Dialogos::Mostradas().clear();
        Dialogos::ProximoArquivo(pasta.filePath(QString::fromUtf8(c.escolhido)));
        acao(janela, QString::fromUtf8(c.acao))->trigger();
        ASSERT_TRUE(esperarExportacao(janela));
        QFile arquivo(pasta.filePath(QString::fromUtf8(c.gravado)));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << c.gravado;
        EXPECT_TRUE(arquivo.readAll().startsWith(c.inicio)) << c.gravado;
        // The end names the file and offers its folder.
        ASSERT_EQ(Dialogos::Mostradas().size(), 1) << c.gravado;
        const Dialogos::Mensagem m = Dialogos::Mostradas().first();
        EXPECT_EQ(m.icone, Dialogos::Icone::Informacao);
        EXPECT_EQ(m.texto, QString(QStringLiteral("Relatório exportado para o arquivo:\n") +
                                   QDir::toNativeSeparators(pasta.filePath(QString::fromUtf8(c.gravado)))));
        // The message's pasta is the folder of the written file, which the end message offers to
        // open.
        EXPECT_EQ(QDir(m.pasta), QDir(pasta.path()));
    }
}

// Each kind in the Exportar menu, and Ctrl+S with all of them, opens the chooser with its own
// caption and file type filter.
TEST_F(Previa, MenuExportarOfereceCadaFormatoComSeuFiltro) {
    TFPreviewRelatorio* janela = mostrar(3);
    struct Caso {
        const char* acao;
        const char* texto;
        const char* titulo;
        const char* filtro;
    };
    const Caso casos[] = {
        {"actExportarPDF", "PDF...", "Exportar para PDF", "Arquivo PDF (*.pdf)"},
        {"actExportarExcel", "Excel...", "Exportar para Excel", "Planilha do Excel (*.xlsx)"},
        {"actExportarPlanilhadedados", "Planilha de dados...", "Exportar para Planilha de dados",
         "Planilha de dados do Excel (*.xlsx)"},
        {"actExportarWord", "Word...", "Exportar para Word", "Documento do Word (*.docx)"},
        {"actExportarTexto", "Texto...", "Exportar para Texto", "Arquivo de texto (*.txt)"},
        {"actExportar", "Exportar...", "Exportar",
         "Arquivo PDF (*.pdf);;Planilha do Excel (*.xlsx);;Documento do Word (*.docx);;Arquivo de texto (*.txt)"},
    };
    for (const Caso& c : casos) {
        QAction* a = acao(janela, QString::fromUtf8(c.acao));
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(), QString::fromUtf8(c.texto));
        a->trigger();  // no answer preloaded: the chooser was cancelled
        ASSERT_FALSE(Dialogos::EscolhasDeArquivo().isEmpty()) << c.acao;
        const Dialogos::Escolha escolha = Dialogos::EscolhasDeArquivo().last();
        EXPECT_EQ(escolha.titulo, QString::fromUtf8(c.titulo));
        EXPECT_EQ(escolha.filtro, QString::fromUtf8(c.filtro));
    }
    EXPECT_EQ(Dialogos::EscolhasDeArquivo().size(), qsizetype(std::size(casos)));
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
}

// Ctrl+S from the preview, whatever has the focus, opens one chooser of every kind, proposing a
// PDF; the extension of the name chosen picks the kind written.
TEST_F(Previa, CtrlSAbreUmaEscolhaDeArquivoDeQualquerFormato) {
    TFPreviewRelatorio* janela = mostrar(3);
    QTest::keyClick(janela->windowHandle(), Qt::Key_S, Qt::ControlModifier);  // no answer: cancelled
    ASSERT_EQ(Dialogos::ArquivosPropostos().size(), 1);
    EXPECT_TRUE(
        Dialogos::ArquivosPropostos().first().endsWith(relatorio.preparado()->nomeArquivo + QStringLiteral(".pdf")))
        << Dialogos::ArquivosPropostos().first().toStdString();
    QTest::keyClick(janela->windowHandle(), Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(janela->findChild<QLineEdit*>(QStringLiteral("EditLocalizar"))->hasFocus());
    QTest::keyClick(janela->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Dialogos::ArquivosPropostos().size(), 2);
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());

    struct Caso {
        const char* escolhido;
        const char* gravado;
        QByteArray inicio;
    };
    // The extension is matched without regard to case, so r.TXT gives text; a name with no
    // extension gets .pdf added.
    const Caso casos[] = {
        {"r.xlsx", "r.xlsx", "PK"},
        {"r.TXT", "r.TXT", "                         "},
        {"r.docx", "r.docx", "PK"},
        {"r", "r.pdf", "%PDF"},
    };
    for (const Caso& c : casos) {
        Dialogos::ProximoArquivo(pasta.filePath(QString::fromUtf8(c.escolhido)));
        QTest::keyClick(janela->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(esperarExportacao(janela));
        QFile arquivo(pasta.filePath(QString::fromUtf8(c.gravado)));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << c.gravado;
        EXPECT_TRUE(arquivo.readAll().startsWith(c.inicio)) << c.gravado;
    }
    // Two cancelled choosers plus the four exports give six proposed names.
    EXPECT_EQ(Dialogos::ArquivosPropostos().size(), 2 + 4);
}

// The chooser starts in the output folder of the export settings, then in the folder last used
// in this run; an existing file is replaced only after a Sim, and a Não goes back to the chooser.
TEST_F(Previa, ExportacaoComecaNaPastaDeSaidaLembraAUltimaEPerguntaAntesDeSubstituir) {
    // The settings file names saida, with a trailing separator, as the output folder.
    PastaConfiguracaoTeste configuracao;
    QTemporaryDir saida, outra;
    configuracao.escreverArquivo(QStringLiteral("ExportacaoQuelvar.ini"),
                                 "[CONFIG]\r\nDiretorio=" + QDir::toNativeSeparators(saida.path()).toLocal8Bit() +
                                     QDir::separator().toLatin1() + "\r\n");
    TFPreviewRelatorio* janela = mostrar(3);
    const QString nome = relatorio.preparado()->nomeArquivo + QStringLiteral(".pdf");
    const auto nativo = [](const QTemporaryDir& d, const QString& arquivo) {
        return QDir::toNativeSeparators(d.filePath(arquivo));
    };

    // The first chooser proposes the report's name in saida; a.pdf is chosen in outra instead.
    Dialogos::ProximoArquivo(outra.filePath(QStringLiteral("a.pdf")));
    janela->Exportar(FormatoExportacao::Pdf);
    ASSERT_TRUE(esperarExportacao(janela));
    ASSERT_TRUE(QFile::exists(outra.filePath(QStringLiteral("a.pdf"))));

    // a.pdf exists: Não goes back to the chooser (on a.pdf, in that folder), then b.pdf is new.
    Dialogos::ProximoArquivo(outra.filePath(QStringLiteral("a.pdf")));
    Dialogos::ProximaConfirmacao(false);
    Dialogos::ProximoArquivo(outra.filePath(QStringLiteral("b")));
    const QDateTime antes = QFileInfo(outra.filePath(QStringLiteral("a.pdf"))).lastModified();
    // Waiting 20 ms lets a rewrite of a.pdf show up as a changed modification time.
    QTest::qWait(20);
    janela->Exportar(FormatoExportacao::Pdf);
    ASSERT_TRUE(esperarExportacao(janela));
    EXPECT_TRUE(QFile::exists(outra.filePath(QStringLiteral("b.pdf"))));
    EXPECT_EQ(QFileInfo(outra.filePath(QStringLiteral("a.pdf"))).lastModified(), antes)
        << "a Não must leave the file alone";

    // Sim replaces it.
    QFile::resize(outra.filePath(QStringLiteral("a.pdf")), 0);
    Dialogos::ProximoArquivo(outra.filePath(QStringLiteral("a")));
    Dialogos::ProximaConfirmacao(true);
    janela->Exportar(FormatoExportacao::Pdf);
    ASSERT_TRUE(esperarExportacao(janela));
    EXPECT_GT(QFileInfo(outra.filePath(QStringLiteral("a.pdf"))).size(), 0);

    // The four proposals are: the report's name in saida; the same name in outra, the folder last
    // used; a.pdf again after the Não; and the report's name in outra for the third export.
    EXPECT_EQ(Dialogos::ArquivosPropostos(),
              (QStringList{nativo(saida, nome), nativo(outra, nome), nativo(outra, QStringLiteral("a.pdf")),
                           nativo(outra, nome)}));
    const QString pergunta =
        QStringLiteral("O arquivo \"%1\" já existe.\nDeseja substituí-lo?").arg(nativo(outra, QStringLiteral("a.pdf")));
    EXPECT_EQ(avisos().size(), 3);  // the end of each export
    // Two questions were asked: the Não of the second export and the Sim of the third. Both quote
    // the native path and use the export's caption as their title.
    ASSERT_EQ(Dialogos::Mostradas().size() - avisos().size(), 2);
    for (const Dialogos::Mensagem& m : Dialogos::Mostradas()) {
        if (m.icone != Dialogos::Icone::Pergunta) continue;
        EXPECT_EQ(m.texto, pergunta);
        EXPECT_EQ(m.titulo, QStringLiteral("Exportar para PDF"));
        EXPECT_EQ(m.icone, Dialogos::Icone::Pergunta);
    }
}

// A cancelled chooser writes no file and shows no message.
TEST_F(Previa, ExportacaoCanceladaNaoGravaNada) {
    TFPreviewRelatorio* janela = mostrar(3);
    acao(janela, QStringLiteral("actExportarPDF"))->trigger();  // no answer preloaded: the chooser was cancelled
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_TRUE(Dialogos::Mostradas().isEmpty());
}

// 75,000 coupons: 1,501 pages, as many as a big month's, whose PDF takes seconds.
constexpr int kCuponsDeUmMesGrande = 75000;

// The export runs while the window shows its pages done of all; "Cancelar", clicked on the
// progress window, stops it: the older file stays byte for byte, nothing is left beside it, and
// no message says it was written.
TEST_F(Previa, CancelarAExportacaoPelaJanelaMantemOArquivoAnterior) {
    TFPreviewRelatorio* janela = mostrar(kCuponsDeUmMesGrande);
    const QString caminho = pasta.filePath(QStringLiteral("r.pdf"));
    const QByteArray anterior = "%PDF-1.4 anterior\n" + QByteArray(5000, 'x');
    {
        QFile arquivo(caminho);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(anterior);
    }
    Dialogos::ProximoArquivo(caminho);
    Dialogos::ProximaConfirmacao(true);
    QTest::keyClick(janela->windowHandle(), Qt::Key_S, Qt::ControlModifier);
    // Right after Ctrl+S the export is still running; it goes on while the test checks its
    // progress window.
    ASSERT_TRUE(janela->exportando());

    QPointer<QDialog> andamento = janela->findChild<QDialog*>();
    ASSERT_TRUE(andamento);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(andamento));
    EXPECT_EQ(andamento->windowTitle(), QStringLiteral("Exportar para PDF"));
    auto* rotulo = andamento->findChild<QLabel*>(QStringLiteral("lblAndamento"));
    // The progress text counts pages against the report's total, e.g. "página 12 de 1501".
    const QRegularExpression paginas(QStringLiteral("página \\d+ de %1").arg(janela->totalPaginas()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return rotulo->text().contains(paginas); })) << rotulo->text().toStdString();
    auto* cancelar = andamento->findChild<QPushButton*>(QStringLiteral("btnCancelar"));
    ASSERT_EQ(cancelar->text(), QStringLiteral("Cancelar"));
    QTest::mouseClick(andamento->windowHandle(), Qt::LeftButton, {},
                      cancelar->mapTo(andamento, cancelar->rect().center()));
    ASSERT_TRUE(esperarExportacao(janela));

    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readAll() == anterior);
    // The folder, hidden files included, holds only r.pdf, so no partial file was left beside it.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("r.pdf")}));
    EXPECT_TRUE(avisos().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(andamento.isNull());
}

// Scaled to 150 % or 200 %, a screen 1280 pixels wide leaves the maximised window 853 or 640 of
// its own: every command of the bar still shows, none behind the bar's "»".
TEST_F(Previa, BarraCabeNaTelaComEscalaDe150E200PorCento) {
    TFPreviewRelatorio* janela = mostrar(kCuponsDeUmMesGrande);
    janela->irParaPagina(janela->totalPaginas() - 1);
    auto* barra = janela->findChild<QToolBar*>();
    for (double escala : {1.0, 1.5, 2.0}) {
        janela->showNormal();
        janela->resize(int(1280 / escala), int(1024 / escala));
        ASSERT_TRUE(QTest::qWaitFor([&] { return janela->width() == int(1280 / escala); }));
        QCoreApplication::processEvents();
        // qt_toolbar_ext_button is the toolbar's overflow button; it must be absent or hidden.
        const QWidget* mais = barra->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(!mais || !mais->isVisible()) << escala;
        // Every visible command other than a separator must have its widget shown and lying
        // entirely inside the bar.
        for (QAction* a : barra->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            const QWidget* comando = barra->widgetForAction(a);
            ASSERT_TRUE(comando) << a->text().toStdString();
            EXPECT_TRUE(comando->isVisible() && barra->rect().contains(comando->geometry()))
                << a->text().toStdString() << " at " << escala;
        }
        EXPECT_EQ(rotulo(janela), QStringLiteral("Página %1 de %1").arg(janela->totalPaginas()));
    }
}

TEST_F(Previa, FalhaAoExportarMostraOErroSemDeixarArquivo) {
    TFPreviewRelatorio* janela = mostrar(3);
    // A file inside a folder that does not exist cannot be written. The result is one Erro message
    // naming the native path, nothing left in the folder, and the window still open.
    const QString caminho = pasta.filePath(QStringLiteral("nao-existe/r.pdf"));
    Dialogos::ProximoArquivo(caminho);
    janela->Exportar(FormatoExportacao::Pdf);
    ASSERT_TRUE(esperarExportacao(janela));
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    const Dialogos::Mensagem m = Dialogos::Mostradas().first();
    EXPECT_EQ(m.icone, Dialogos::Icone::Erro);
    EXPECT_TRUE(m.texto.contains(QDir::toNativeSeparators(caminho))) << m.texto.toStdString();
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_TRUE(janela->isVisible());
}

// The first field of OpcoesPrevia, when true, gives an application-modal window. The flags in the
// second field choose the visible commands, and Fechar shows in every case.
TEST_F(Previa, OpcoesDaPreviaEscondemOsComandosAusentes) {
    struct Caso {
        OpcoesPrevia opcoes;
        Qt::WindowModality modalidade;
    };
    const Caso casos[] = {
        {{false, BotaoPrevia::Exportar | BotaoPrevia::Zoom | BotaoPrevia::Localizar | BotaoPrevia::Navegar},
         Qt::NonModal},
        {{true, BotaoPrevia::Navegar}, Qt::ApplicationModal},
        {{false, BotaoPrevia::Exportar | BotaoPrevia::Localizar}, Qt::NonModal},
    };
    for (const Caso& c : casos) {
        relatorio.Preparar(cupons(3), QStringLiteral("r"));
        TFPreviewRelatorio* janela = previas.Mostrar(relatorio, c.opcoes);
        EXPECT_EQ(janela->windowModality(), c.modalidade);
        EXPECT_EQ(acao(janela, QStringLiteral("Aumentar"))->isVisible(), c.opcoes.botoes.testFlag(BotaoPrevia::Zoom));
        EXPECT_EQ(acao(janela, QStringLiteral("Localizar"))->isVisible(),
                  c.opcoes.botoes.testFlag(BotaoPrevia::Localizar));
        EXPECT_EQ(acao(janela, QStringLiteral("Próxima"))->isVisible(), c.opcoes.botoes.testFlag(BotaoPrevia::Navegar));
        EXPECT_TRUE(acao(janela, QStringLiteral("Fechar"))->isVisible());
        janela->close();
        // The window is closed and deleted so that the next case starts with no window registered
        // for the report.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ctrl+S aimed at an export file of the output folder, as a user who types its name: refused with
// why, the chooser opens again on the report's own name, and the export file stays as it was.
TEST_F(Previa, CtrlSRecusaUmArquivoDeExportacaoDaPastaDeSaida) {
    PastaConfiguracaoTeste configuracao;
    QTemporaryDir saida;
    configuracao.escreverArquivo(
        QStringLiteral("ExportacaoQuelvar.ini"),
        "[CONFIG]\r\nDiretorio=" + QDir::toNativeSeparators(saida.path()).toLocal8Bit() + "\r\n");
    const QString exportacao = saida.filePath(QStringLiteral("PROMED - COM RECEITA_052024.TXT"));
    // The file plays the export file already written to the output folder; its contents must stay
    // untouched.
    const QByteArray enviado = "H the file sent to Quelvar\r\n";
    {
        QFile f(exportacao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(enviado);
    }
    TFPreviewRelatorio* janela = mostrar(3);
    Dialogos::ProximoArquivo(exportacao);
    // If a replace question were asked, Sim would overwrite the file. The unchanged file and the
    // single message show the refusal comes before any such question.
    Dialogos::ProximaConfirmacao(true);                                       // were it asked whether to replace it
    QTest::keyClick(janela->windowHandle(), Qt::Key_S, Qt::ControlModifier);  // then cancelled

    const QString proposto =
        QDir::toNativeSeparators(saida.filePath(relatorio.preparado()->nomeArquivo + QStringLiteral(".pdf")));
    // The chooser opens twice, both times proposing the report's own name in saida. The second
    // chooser has no answer, so it is cancelled.
    EXPECT_EQ(Dialogos::ArquivosPropostos(), (QStringList{proposto, proposto}));
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Aviso);
    EXPECT_TRUE(Dialogos::Mostradas().first().texto.contains(QStringLiteral("esse é um arquivo de exportação")))
        << Dialogos::Mostradas().first().texto.toStdString();
    QFile f(exportacao);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), enviado);
    EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files), QStringList{QFileInfo(exportacao).fileName()});
}

}  // namespace
