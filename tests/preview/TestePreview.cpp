/*
 * Tests of the report preview window: each test builds coupon rows, prepares the fixture's report
 * for May 2024 and shows it through a RegistroPrevias registry, then drives the window by its
 * actions, keys and the simulated Dialogos, checking the page label, the reuse and lifetime of the
 * window, search, zoom, export and the model's preview options. Dialogos answers from values
 * queued with ProximoArquivo and ProximaConfirmacao, and keeps what it showed (Mostradas) and the
 * files it proposed (ArquivosPropostos), so every answer a test needs must be queued before the
 * action that asks.
 */
#include "BancoTeste.h"
#include "Dialogos.h"
#include "Erro.h"
#include "RegistroPrevias.h"
#include "RelatoriosCupons.h"
#include "TFPreviewRelatorio.h"
#include "TabelaDados.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Row i has chapa i as text, "BENEFICIÁRIO i", document i and 08:00 plus i seconds on 1 May, so
// all rows share a date and differ only in the seconds the page's date box cuts away; the tests
// show 101 rows making 3 pages, BENEFICIÁRIO 100 on the second.
TabelaDados cupons(int n) {
    QList<QVariantList> linhas;
    for (int i = 1; i <= n; ++i) {
        linhas.append(QVariantList{QString::number(i), QStringLiteral("BENEFICIÁRIO %1").arg(i), QStringLiteral("0001"), i,
                                   QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(i), QStringLiteral("2.50")});
    }
    return TabelaDados({"chapa_cliente", "nome_beneficiario", "codigo_quelvar", "numero_documento_fiscal", "datahora",
                        "total_cupom"},
                       linhas);
}

class Previa : public ::testing::Test {
protected:
    // Set before any window exists, so no export or confirmation opens a real, blocking dialog.
    void SetUp() override { Dialogos::Simular(true); }
    void TearDown() override {
        // Closed windows that delete themselves later are deleted here, so none is left over for
        // the next test's counts and lookups.
        Dialogos::Simular(false);
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Waiting for activation lets key clicks reach the window; on a timeout the failure is
    // recorded and the window still returned.
    TFPreviewRelatorio* mostrar(int linhas) {
        PrepararRelatorio(relatorio, QDate(2024, 5, 1), QDate(2024, 5, 31), cupons(linhas));
        TFPreviewRelatorio* janela = previas.Mostrar(relatorio);
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela));
        return janela;
    }

    static QString rotulo(TFPreviewRelatorio* janela) { return janela->findChild<QLabel*>("lblPagina")->text(); }

    // Matches the visible text or the object name, since the toolbar commands are found by text
    // ("Próxima") and the export ones by name ("actExportarPDF"); when none matches it records a
    // failure and returns null.
    static QAction* acao(QWidget* janela, const QString& texto) {
        for (QAction* a : janela->findChildren<QAction*>()) {
            if (a->text() == texto || a->objectName() == texto)
                return a;
        }
        ADD_FAILURE() << "no action " << texto.toStdString();
        return nullptr;
    }

    // The bool converts to 0 or 1, so hidden or non-preview top-level widgets add nothing.
    static int janelasAbertas() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<TFPreviewRelatorio*>(w) && w->isVisible();
        return n;
    }

    // Shared by mostrar: each call prepares this same report again, which is what lets a second
    // Mostrar find the window already registered for it.
    Relatorio relatorio{ModeloRelPromed()};
    RegistroPrevias previas;
    QTemporaryDir pasta;
};

// 101 coupons give three pages, and the window opens on the first at zoom 1.
TEST_F(Previa, AbreMaximizadaNaoModalNaPrimeiraPagina) {
    TFPreviewRelatorio* janela = mostrar(101);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(janela->windowModality(), Qt::NonModal);
    EXPECT_EQ(janela->windowTitle(), "Relatório PROMED");
    EXPECT_EQ(rotulo(janela), "Página 1 de 3");
    EXPECT_EQ(janela->zoom(), 1.0);
    EXPECT_EQ(previas.janela(relatorio), janela);
}

TEST_F(Previa, NavegaPorBotoesETeclas) {
    TFPreviewRelatorio* janela = mostrar(101);
    QWidget* pagina = janela->findChild<QScrollArea*>();
    struct Passo {
        const char* acao;  // a toolbar command, or empty for the key
        Qt::Key tecla;
        int esperada;
    };
    // Traced from page 1: Próxima 2, PageDown 3, PageDown stays 3, Home 1, PageUp stays 1, End 3,
    // PageUp 2, Primeira 1, Anterior stays 1, Última 3, Anterior 2; moving past either end keeps
    // the page.
    const Passo passos[] = {
        {"Próxima", Qt::Key_unknown, 2}, {"", Qt::Key_PageDown, 3},  {"", Qt::Key_PageDown, 3},
        {"", Qt::Key_Home, 1},           {"", Qt::Key_PageUp, 1},    {"", Qt::Key_End, 3},
        {"", Qt::Key_PageUp, 2},         {"Primeira", Qt::Key_unknown, 1}, {"Anterior", Qt::Key_unknown, 1},
        {"Última", Qt::Key_unknown, 3},  {"Anterior", Qt::Key_unknown, 2},
    };
    for (const Passo& p : passos) {
        // An empty command name is false here, so the key goes to the scroll area instead.
        if (*p.acao)
            acao(janela, QString::fromUtf8(p.acao))->trigger();
        else
            QTest::keyClick(pagina, p.tecla);
        // paginaAtual counts from 0 while the label counts from 1.
        EXPECT_EQ(janela->paginaAtual(), p.esperada - 1) << p.acao << " " << p.tecla;
        EXPECT_EQ(rotulo(janela), QStringLiteral("Página %1 de 3").arg(p.esperada));
    }
}

// The same report shown again gets its old window back, now on page 1 of the single new page, not
// on the page it was left on.
TEST_F(Previa, MostrarDeNovoReusaAJanelaComAsNovasPaginas) {
    TFPreviewRelatorio* primeira = mostrar(101);
    primeira->irParaPagina(2);
    TFPreviewRelatorio* segunda = mostrar(3);
    EXPECT_EQ(segunda, primeira);
    EXPECT_EQ(janelasAbertas(), 1);
    EXPECT_EQ(rotulo(segunda), "Página 1 de 1");
    EXPECT_EQ(segunda->paginaAtual(), 0);
}

// After the deferred delete the QPointer is null and the registry no longer returns the window, so
// the next Mostrar opens one anew.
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

// The registry leaving scope takes its window with it, though the window was never closed.
TEST_F(Previa, JanelaSaiJuntoComORegistro) {
    QPointer<TFPreviewRelatorio> janela;
    {
        Relatorio outro(ModeloRelProfarma());
        RegistroPrevias registro;
        PrepararRelatorio(outro, QDate(2024, 5, 1), QDate(2024, 5, 31), cupons(3));
        janela = registro.Mostrar(outro);
    }
    EXPECT_TRUE(janela.isNull());
}

TEST_F(Previa, RelatorioNaoPreparadoEErro) {
    Relatorio vazio(ModeloRelProfarma());
    EXPECT_THROW(previas.Mostrar(vazio), Erro);
}

// Exact colour match, stopping at the first pixel found.
bool temCor(const QImage& imagem, QColor cor) {
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            if (imagem.pixelColor(x, y) == cor)
                return true;
        }
    }
    return false;
}

TEST_F(Previa, LocalizarMarcaOsAchadosEPercorreComEnterEF3) {
    TFPreviewRelatorio* janela = mostrar(101);
    acao(janela, "Localizar")->trigger();
    auto* campo = janela->findChild<QLineEdit*>("EditLocalizar");
    auto* achados = janela->findChild<QLabel*>("lblAchados");
    ASSERT_TRUE(campo->isVisible());
    EXPECT_TRUE(campo->hasFocus());

    // BENEFICIÁRIO 1, 10 to 19, 100 and 101, whatever the case of the letters typed.
    campo->setText(QStringLiteral("beneficiário 1"));
    EXPECT_EQ(janela->quantidadeAchados(), 13);
    EXPECT_EQ(achados->text(), "1 de 13");

    QWidget* folha = janela->findChild<QScrollArea*>()->widget();
    const QImage imagem = folha->grab().toImage();
    EXPECT_TRUE(temCor(imagem, QColor(255, 150, 50)));   // the current hit
    EXPECT_TRUE(temCor(imagem, QColor(255, 240, 100)));  // the other hits on the page

    QTest::keyClick(campo, Qt::Key_Return);
    EXPECT_EQ(achados->text(), "2 de 13");
    QTest::keyClick(campo, Qt::Key_F3);
    EXPECT_EQ(achados->text(), "3 de 13");
    // Nine more F3 from hit 3 reach hit 12, BENEFICIÁRIO 100, and the window turns to its page;
    // Shift+F3 steps back to BENEFICIÁRIO 19 and returns to the first page.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(campo, Qt::Key_F3);
    EXPECT_EQ(achados->text(), "12 de 13");  // BENEFICIÁRIO 100, on the second page
    EXPECT_EQ(janela->paginaAtual(), 1);
    QTest::keyClick(campo, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(achados->text(), "11 de 13");
    EXPECT_EQ(janela->paginaAtual(), 0);

    // Called directly, the search gives the same count and label as typing into the field.
    janela->Localizar("não existe");
    EXPECT_EQ(janela->quantidadeAchados(), 0);
    EXPECT_EQ(achados->text(), "Nada encontrado");

    // The search sees what the page shows: the dates, not the times their boxes cut away.
    janela->Localizar("08:00:01");
    EXPECT_EQ(janela->quantidadeAchados(), 0);
    janela->Localizar("01/05/2024");
    EXPECT_EQ(janela->quantidadeAchados(), 101 + 3);  // each coupon, and the period on each page
}

TEST_F(Previa, EscFechaABuscaDepoisAJanela) {
    QPointer<TFPreviewRelatorio> janela = mostrar(3);
    QWidget* pagina = janela->findChild<QScrollArea*>();
    QTest::keyClick(pagina, Qt::Key_F, Qt::ControlModifier);
    auto* campo = janela->findChild<QLineEdit*>("EditLocalizar");
    ASSERT_TRUE(campo->isVisible());
    QTest::keyClick(campo, Qt::Key_Escape);
    EXPECT_FALSE(campo->isVisible());
    EXPECT_TRUE(janela->isVisible());
    // The second Esc goes to whatever holds focus once the field is hidden, else to the window,
    // and closes it.
    QTest::keyClick(janela->focusWidget() ? janela->focusWidget() : janela.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(janela.isNull());
}

TEST_F(Previa, ZoomAumentaDiminuiEAjustaAJanela) {
    TFPreviewRelatorio* janela = mostrar(3);
    acao(janela, "Aumentar")->trigger();
    // 1 to 1.25, then two steps down to 0.8, consistent with each step multiplying or dividing by
    // 1.25.
    EXPECT_DOUBLE_EQ(janela->zoom(), 1.25);
    acao(janela, "Diminuir")->trigger();
    acao(janela, "Diminuir")->trigger();
    EXPECT_DOUBLE_EQ(janela->zoom(), 0.8);

    auto* rolagem = janela->findChild<QScrollArea*>();
    acao(janela, "Página inteira")->trigger();
    EXPECT_LE(rolagem->widget()->height(), rolagem->viewport()->height());
    EXPECT_LE(rolagem->widget()->width(), rolagem->viewport()->width());
    acao(janela, "Largura da página")->trigger();
    EXPECT_LE(rolagem->widget()->width(), rolagem->viewport()->width());
    // Fitting the width leaves the page no more than 40 pixels narrower than the view.
    EXPECT_GT(rolagem->widget()->width(), rolagem->viewport()->width() - 40);
}

TEST_F(Previa, ExportaParaOArquivoEscolhido) {
    TFPreviewRelatorio* janela = mostrar(3);
    struct Caso {
        const char* acao;
        const char* escolhido;
        const char* gravado;
        QByteArray inicio;
    };
    // A PDF starts with "%PDF", the xlsx and docx zips with "PK", and the text export with a run
    // of blanks; a name chosen without extension gets the format's extension.
    const Caso casos[] = {
        {"actExportarPDF", "r.pdf", "r.pdf", "%PDF"},
        {"actExportarExcel", "r.xlsx", "r.xlsx", "PK"},
        {"actExportarWord", "r.docx", "r.docx", "PK"},
        {"actExportarTexto", "r.txt", "r.txt", "                         "},
        {"actExportarExcel", "sem-extensao", "sem-extensao.xlsx", "PK"},  // the kind's extension is added
    };
    for (const Caso& c : casos) {
        Dialogos::ProximoArquivo(pasta.filePath(c.escolhido));
        acao(janela, c.acao)->trigger();
        QFile arquivo(pasta.filePath(c.gravado));
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << c.gravado;
        EXPECT_TRUE(arquivo.readAll().startsWith(c.inicio)) << c.gravado;
    }
    // Successful exports show no message at all.
    EXPECT_TRUE(Dialogos::Mostradas().isEmpty());
}

// The chooser starts in the output folder of the export settings, then in the folder last used
// in this run; an existing file is replaced only after a Sim, and a Não goes back to the chooser.
TEST_F(Previa, ExportacaoComecaNaPastaDeSaidaLembraAUltimaEPerguntaAntesDeSubstituir) {
    // The settings file names the output folder with a trailing separator and CRLF lines, in the
    // local 8-bit encoding.
    PastaConfiguracaoTeste configuracao;
    QTemporaryDir saida, outra;
    configuracao.escreverArquivo("ExportacaoQuelvar.ini",
                                 "[CONFIG]\r\nDiretorio=" + QDir::toNativeSeparators(saida.path()).toLocal8Bit() +
                                     QDir::separator().toLatin1() + "\r\n");
    TFPreviewRelatorio* janela = mostrar(3);
    const QString nome = relatorio.preparado()->nomeArquivo + QStringLiteral(".pdf");
    const auto nativo = [](const QTemporaryDir& d, const QString& arquivo) {
        return QDir::toNativeSeparators(d.filePath(arquivo));
    };

    // The first chooser opens on the report's file name in the settings' folder; a.pdf in another
    // folder is picked instead.
    Dialogos::ProximoArquivo(outra.filePath("a.pdf"));
    janela->Exportar(FormatoExportacao::Pdf);
    ASSERT_TRUE(QFile::exists(outra.filePath("a.pdf")));

    // a.pdf exists: Não goes back to the chooser (on a.pdf, in that folder), then b.pdf is new.
    Dialogos::ProximoArquivo(outra.filePath("a.pdf"));
    Dialogos::ProximaConfirmacao(false);
    Dialogos::ProximoArquivo(outra.filePath("b"));
    const QDateTime antes = QFileInfo(outra.filePath("a.pdf")).lastModified();
    // The pause lets a rewrite of a.pdf show in its modification time.
    QTest::qWait(20);
    janela->Exportar(FormatoExportacao::Pdf);
    EXPECT_TRUE(QFile::exists(outra.filePath("b.pdf")));
    EXPECT_EQ(QFileInfo(outra.filePath("a.pdf")).lastModified(), antes) << "a Não must leave the file alone";

    // Sim replaces it.
    QFile::resize(outra.filePath("a.pdf"), 0);
    Dialogos::ProximoArquivo(outra.filePath("a"));
    Dialogos::ProximaConfirmacao(true);
    janela->Exportar(FormatoExportacao::Pdf);
    EXPECT_GT(QFileInfo(outra.filePath("a.pdf")).size(), 0);

    // Traced: the settings' folder on the first export, the last folder used on the second, a.pdf
    // again after the Não, the last folder on the third.
    EXPECT_EQ(Dialogos::ArquivosPropostos(),
              (QStringList{nativo(saida, nome), nativo(outra, nome), nativo(outra, "a.pdf"), nativo(outra, nome)}));
    const QString pergunta =
        QStringLiteral("O arquivo \"%1\" já existe.\nDeseja substituí-lo?").arg(nativo(outra, "a.pdf"));
    // One replace question per export that found a.pdf existing: the Não and the Sim.
    ASSERT_EQ(Dialogos::Mostradas().size(), 2);
    for (const Dialogos::Mensagem& m : Dialogos::Mostradas()) {
        EXPECT_EQ(m.texto, pergunta);
        EXPECT_EQ(m.titulo, "Exportar para PDF");
        EXPECT_EQ(m.icone, Dialogos::Icone::Pergunta);
    }
}

TEST_F(Previa, ExportacaoCanceladaNaoGravaNada) {
    TFPreviewRelatorio* janela = mostrar(3);
    // With no file queued the chooser counts as cancelled: nothing written, nothing shown.
    acao(janela, "actExportarPDF")->trigger();  // no answer preloaded: the chooser was cancelled
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_TRUE(Dialogos::Mostradas().isEmpty());
}

TEST_F(Previa, FalhaAoExportarMostraOErroSemDeixarArquivo) {
    TFPreviewRelatorio* janela = mostrar(3);
    // A folder that does not exist makes the write fail; the error names the native path, leaves
    // no file and keeps the window open.
    const QString caminho = pasta.filePath("nao-existe/r.pdf");
    Dialogos::ProximoArquivo(caminho);
    janela->Exportar(FormatoExportacao::Pdf);
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    const Dialogos::Mensagem m = Dialogos::Mostradas().first();
    EXPECT_EQ(m.icone, Dialogos::Icone::Erro);
    EXPECT_TRUE(m.texto.contains(QDir::toNativeSeparators(caminho))) << m.texto.toStdString();
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(Previa, OpcoesDaPreviaEscondemOsComandosAusentes) {
    struct Caso {
        OpcoesPrevia opcoes;
        Qt::WindowModality modalidade;
    };
    // The first field is the modal flag: true gives an application-modal window; each flag in
    // botoes shows its commands.
    const Caso casos[] = {
        {{false, BotaoPrevia::Exportar | BotaoPrevia::Zoom | BotaoPrevia::Localizar | BotaoPrevia::Navegar}, Qt::NonModal},
        {{true, BotaoPrevia::Navegar}, Qt::ApplicationModal},
        {{false, BotaoPrevia::Exportar | BotaoPrevia::Localizar}, Qt::NonModal},
    };
    for (const Caso& c : casos) {
        // Set on the model and prepared directly, so the options are read when Mostrar builds the
        // window.
        relatorio.modelo().previa = c.opcoes;
        relatorio.Preparar(cupons(3), "r");
        TFPreviewRelatorio* janela = previas.Mostrar(relatorio);
        EXPECT_EQ(janela->windowModality(), c.modalidade);
        EXPECT_EQ(acao(janela, "Aumentar")->isVisible(), c.opcoes.botoes.testFlag(BotaoPrevia::Zoom));
        EXPECT_EQ(acao(janela, "Localizar")->isVisible(), c.opcoes.botoes.testFlag(BotaoPrevia::Localizar));
        EXPECT_EQ(acao(janela, "Próxima")->isVisible(), c.opcoes.botoes.testFlag(BotaoPrevia::Navegar));
        // Closing is offered whatever the options leave out.
        EXPECT_TRUE(acao(janela, "Fechar")->isVisible());
        janela->close();
        // The window is deleted before the next case shows the report with other options.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
