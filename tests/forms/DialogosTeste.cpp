/*
 * Exercises the Dialogos layer, mostly in its simulated mode, where boxes are recorded in
 * Dialogos::Mostradas() instead of shown, and answers to folder, file, confirmation and
 * open-folder prompts are preloaded and used in order. The fixture switches simulation on before
 * each test and off after it. Mensagem, MostrarErro and Protegido are checked for the text, title
 * and icon they record, and MostrarComPasta for opening a folder only when asked. The last two
 * tests switch simulation off and drive a real QMessageBox: a QTimer polls the active modal widget
 * while MostrarComPasta blocks in the box's event loop, then sends keys or clicks to the box's
 * window.
 */
#include "forms/Dialogos.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <stdexcept>

namespace {

class DialogosTeste : public ::testing::Test {
protected:
    // As LigarASimulacaoDeNovoComecaDoZero shows, Simular(true) also discards recorded boxes and
    // leftover preloaded answers, so each test starts from an empty record.
    void SetUp() override { Dialogos::Simular(true); }
    void TearDown() override { Dialogos::Simular(false); }

    // Error boxes are titled with the executable's file name, without its directory and its last
    // suffix. For example, "/opt/app/exportador.exe" gives "exportador".
    static QString TituloDoPrograma() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }
};

TEST_F(DialogosTeste, MensagemEscolheTituloEIconePeloTipo) {
    using I = Dialogos::Icone;
    // Kinds 0, 1 and 2 map to warning, error and information. An empty title is replaced by that
    // kind's default. Any other kind, including 48 and -1, gets no icon and keeps its title as
    // given, even an empty one.
    const struct {
        int tipo;
        QString titulo;
        QString tituloMostrado;
        I icone;
    } casos[] = {
        {0, QStringLiteral(""), QStringLiteral("Atenção"), I::Aviso},
        {0, QStringLiteral("Cuidado"), QStringLiteral("Cuidado"), I::Aviso},
        {1, QStringLiteral(""), QStringLiteral("Erro"), I::Erro},
        {1, QStringLiteral("Falha"), QStringLiteral("Falha"), I::Erro},
        {2, QStringLiteral(""), QStringLiteral("Informação"), I::Informacao},
        {2, QStringLiteral("Aviso"), QStringLiteral("Aviso"), I::Informacao},
        {3, QStringLiteral(""), QStringLiteral(""), I::Nenhum},
        {48, QStringLiteral("Outro"), QStringLiteral("Outro"), I::Nenhum},
        {-1, QStringLiteral(""), QStringLiteral(""), I::Nenhum},
    };
    // Each case is shown twice, once by its int kind and once by the matching Icone, and both
    // recorded boxes must agree.
    for (const auto& caso : casos) {
        // Cleared per case so the size check counts only this case's two boxes.
        Dialogos::Mostradas().clear();
        Mensagem(nullptr, QStringLiteral("texto"), caso.tipo, caso.titulo);
        // Named by its icon, the kind shows the same box.
        Mensagem(nullptr, QStringLiteral("texto"), caso.icone, caso.titulo);
        ASSERT_EQ(Dialogos::Mostradas().size(), 2) << caso.tipo;
        for (const Dialogos::Mensagem& m : Dialogos::Mostradas()) {
            EXPECT_EQ(m.texto, QStringLiteral("texto"));
            EXPECT_EQ(m.titulo, caso.tituloMostrado) << "tipo " << caso.tipo;
            EXPECT_EQ(m.icone, caso.icone) << "tipo " << caso.tipo;
        }
    }
}

TEST_F(DialogosTeste, MensagemSemTipoNemTituloEhUmAviso) {
    // With neither kind nor title, the box behaves as kind 0 with an empty title, so it gets the
    // warning defaults.
    Mensagem(nullptr, QStringLiteral("Informe o campo."));
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().titulo, QStringLiteral("Atenção"));
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Aviso);
}

TEST_F(DialogosTeste, ErroGanhaPontoFinalQuandoOUltimoCaractereVemDepoisDoPonto) {
    // The cases pin the rule by character order. A period is appended when the last character
    // sorts after '.', as letters, digits, '/' and '?' do. It is not appended when the text
    // already ends in '.' or ends in something that sorts before it, such as '!', ')', '-' or a
    // newline. An empty text stays empty.
    const struct {
        QString texto;
        QString mostrado;
    } casos[] = {
        {QStringLiteral("Falhou"), QStringLiteral("Falhou.")},
        {QStringLiteral("Erro 1045"), QStringLiteral("Erro 1045.")},
        {QStringLiteral("Arquivo em C:/saida/"), QStringLiteral("Arquivo em C:/saida/.")},  // "/" sorts right after "."
        {QStringLiteral("Não foi possível: ação"), QStringLiteral("Não foi possível: ação.")},
        {QStringLiteral("Já termina."), QStringLiteral("Já termina.")},
        {QStringLiteral("Pergunta?"), QStringLiteral("Pergunta?.")},  // "?" sorts above "."
        {QStringLiteral("Exclamação!"), QStringLiteral("Exclamação!")},
        {QStringLiteral("Entre parênteses (x)"), QStringLiteral("Entre parênteses (x)")},
        {QStringLiteral("Traço -"), QStringLiteral("Traço -")},
        {QStringLiteral("Quebra\n"), QStringLiteral("Quebra\n")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto& caso : casos) {
        Dialogos::Mostradas().clear();
        MostrarErro(nullptr, caso.texto);
        ASSERT_EQ(Dialogos::Mostradas().size(), 1);
        const Dialogos::Mensagem& m = Dialogos::Mostradas().first();
        EXPECT_EQ(m.texto, caso.mostrado);
        // Unlike Mensagem with kind 1, which uses "Erro", MostrarErro titles the box with the
        // program's name.
        EXPECT_EQ(m.titulo, TituloDoPrograma());
        EXPECT_EQ(m.icone, Dialogos::Icone::Erro);
    }
}

TEST_F(DialogosTeste, ProtegidoMostraOErroQueEscapaEEncerraAAcao) {
    // Protegido catches Erro, ErroBanco and std::exception thrown by the callable. It shows each
    // message through the same period rule and program-name title as MostrarErro, and then returns
    // normally.
    const struct {
        const char* nome;
        std::function<void()> falha;
        QString mostrado;
    } casos[] = {
        {"Erro", [] { throw Erro(QStringLiteral("Unable to write to /x/ExportacaoQuelvar.ini")); },
         QStringLiteral("Unable to write to /x/ExportacaoQuelvar.ini.")},
        {"ErroBanco",
         [] { throw ErroBanco(QStringLiteral("Table 't.filial' doesn't exist QMYSQL: Unable to execute query")); },
         QStringLiteral("Table 't.filial' doesn't exist QMYSQL: Unable to execute query.")},
        {"std::exception", [] { throw std::runtime_error("sem memória"); }, QStringLiteral("sem memória.")},
    };
    for (const auto& caso : casos) {
        Dialogos::Mostradas().clear();
        bool continuou = false;
        // The flag is set only if the callable keeps running after the throw, so it staying false
        // shows the action ended at the exception.
        Protegido(nullptr, [&] {
            caso.falha();
            continuou = true;
        });
        EXPECT_FALSE(continuou) << caso.nome;
        ASSERT_EQ(Dialogos::Mostradas().size(), 1) << caso.nome;
        EXPECT_EQ(Dialogos::Mostradas().first().texto, caso.mostrado) << caso.nome;
        EXPECT_EQ(Dialogos::Mostradas().first().titulo, TituloDoPrograma());
        EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Erro);
    }
}

TEST_F(DialogosTeste, ProtegidoSemErroNaoMostraNada) {
    bool executou = false;
    Protegido(nullptr, [&] { executou = true; });
    EXPECT_TRUE(executou);
    // Nothing recorded means a callable that returns normally produces no box.
    EXPECT_TRUE(Dialogos::Mostradas().isEmpty());
}

TEST_F(DialogosTeste, EscolhasPrecarregadasSaoUsadasUmaVezCadaEmOrdem) {
    // Each prompt kind has its own queue of answers. Folders come out in the order they were
    // preloaded. An empty queue yields an empty string for the choosers and false for Confirmar,
    // the same as a cancel or a "Não".
    Dialogos::ProximaPasta(QStringLiteral("/um"));
    Dialogos::ProximaPasta(QStringLiteral("/dois"));
    Dialogos::ProximoArquivo(QStringLiteral("/relatorio.pdf"));
    EXPECT_EQ(Dialogos::EscolherPasta(nullptr, QStringLiteral("Escolha")), QStringLiteral("/um"));
    EXPECT_EQ(Dialogos::EscolherPasta(nullptr, QStringLiteral("Escolha")), QStringLiteral("/dois"));
    EXPECT_EQ(Dialogos::EscolherPasta(nullptr, QStringLiteral("Escolha")), QStringLiteral(""))
        << "nothing preloaded means cancelled";
    EXPECT_EQ(Dialogos::EscolherArquivoParaSalvar(nullptr, QStringLiteral("Salvar"), QStringLiteral("/saida"),
                                                  QStringLiteral("x.pdf"), QStringLiteral("*.pdf")),
              QStringLiteral("/relatorio.pdf"));
    EXPECT_EQ(Dialogos::EscolherArquivoParaSalvar(nullptr, QStringLiteral("Salvar"), QStringLiteral("/saida"),
                                                  QStringLiteral("x.pdf"), QStringLiteral("*.pdf")),
              QStringLiteral(""));
    Dialogos::ProximaConfirmacao(true);
    EXPECT_TRUE(Dialogos::Confirmar(nullptr, QStringLiteral("Substituir?"), QStringLiteral("Exportar")));
    EXPECT_FALSE(Dialogos::Confirmar(nullptr, QStringLiteral("Substituir?"), QStringLiteral("Exportar")))
        << "nothing preloaded means Não";
    // Only the two confirmations are recorded. The folder and file choosers add nothing to
    // Mostradas, while each Confirmar records a question box whether its answer came from a
    // preload or from the default.
    ASSERT_EQ(Dialogos::Mostradas().size(), 2);
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Pergunta);
}

TEST_F(DialogosTeste, LigarASimulacaoDeNovoComecaDoZero) {
    Mensagem(nullptr, QStringLiteral("antiga"));
    Dialogos::ProximaPasta(QStringLiteral("/sobrou"));
    // Simular(true) while simulation is already on still clears the earlier box and the unused
    // "/sobrou" answer.
    Dialogos::Simular(true);
    EXPECT_TRUE(Dialogos::Mostradas().isEmpty());
    EXPECT_EQ(Dialogos::EscolherPasta(nullptr, QStringLiteral("Escolha")), QStringLiteral(""));
}

TEST_F(DialogosTeste, MensagemComPastaAbreAPastaSoQuandoPedidoEAvisaQuandoElaSumiu) {
    QTemporaryDir existente;
    ASSERT_TRUE(existente.isValid());
    // This path inside the temporary folder is never created, so it stands for a folder that has
    // disappeared.
    const QString sumida = existente.filePath(QStringLiteral("apagada"));
    const struct {
        const char* nome;
        bool pedeAbrir;
        QString pasta;
        QStringList abertas;
        QString erro;  // the second message shown, if any
    } casos[] = {
        {"OK", false, existente.path(), {}, QStringLiteral("")},
        {"Abrir pasta", true, existente.path(), {QDir::toNativeSeparators(existente.path())}, QStringLiteral("")},
        {"OK, pasta sumida", false, sumida, {}, QStringLiteral("")},
        {"Abrir pasta sumida",
         true,
         sumida,
         {},
         QStringLiteral("Não foi possível abrir a pasta %1.").arg(QDir::toNativeSeparators(sumida))},
    };
    for (const auto& caso : casos) {
        // Resetting per case keeps one case's opened folders and boxes out of the next case's
        // exact comparisons.
        Dialogos::Simular(true);
        // Preloads one "Abrir pasta" answer for the next box. Without it, the box counts as
        // answered with OK.
        if (caso.pedeAbrir) Dialogos::ProximoAbrirPasta();
        Dialogos::MostrarComPasta(nullptr, QStringLiteral("Concluído"), QStringLiteral("Sucesso"),
                                  Dialogos::Icone::Informacao, QStringLiteral("arquivo: x\n"), caso.pasta);
        // An existing folder that was asked for is recorded with native separators. A missing one
        // is never recorded, and only when opening it was asked does a second, error box name it.
        EXPECT_EQ(Dialogos::PastasAbertas(), caso.abertas) << caso.nome;
        ASSERT_EQ(Dialogos::Mostradas().size(), caso.erro.isEmpty() ? 1 : 2) << caso.nome;
        const Dialogos::Mensagem& m = Dialogos::Mostradas().first();
        EXPECT_EQ(m.texto, QStringLiteral("Concluído"));
        EXPECT_EQ(m.titulo, QStringLiteral("Sucesso"));
        EXPECT_EQ(m.icone, Dialogos::Icone::Informacao);
        EXPECT_EQ(m.detalhes, QStringLiteral("arquivo: x\n"));
        EXPECT_EQ(m.pasta, caso.pasta);
        if (!caso.erro.isEmpty()) {
            EXPECT_EQ(Dialogos::Mostradas().last().texto, caso.erro) << caso.nome;
            EXPECT_EQ(Dialogos::Mostradas().last().icone, Dialogos::Icone::Erro);
        }
    }
}

TEST_F(DialogosTeste, OPedidoDeAbrirAPastaValeParaUmaMensagemSo) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    Dialogos::ProximoAbrirPasta();
    // The first box uses up the single preloaded answer. The second box, with nothing preloaded,
    // is answered with OK, so only one folder is recorded as opened.
    Dialogos::MostrarComPasta(nullptr, QStringLiteral("um"), QStringLiteral("Sucesso"), Dialogos::Icone::Informacao,
                              QStringLiteral(""), pasta.path());
    Dialogos::MostrarComPasta(nullptr, QStringLiteral("dois"), QStringLiteral("Sucesso"), Dialogos::Icone::Informacao,
                              QStringLiteral(""), pasta.path());
    EXPECT_EQ(Dialogos::PastasAbertas().size(), 1);
}

// The real box, answered with Return on its own window: it carries the details and the folder
// button, and OK stays the default, so Return never opens a folder.
TEST_F(DialogosTeste, ACaixaRealTrazOsDetalhesEOBotaoDaPastaEEnterEhOK) {
    // Real boxes here: MostrarComPasta returns only after Return closes the box, which the timer's
    // handler sends.
    Dialogos::Simular(false);
    QString detalhes;
    QStringList botoes;
    bool okPadrao = false;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Until the box is visible and has a native window, a tick just waits for the next one.
        if (!caixa || !caixa->isVisible() || !caixa->windowHandle()) return;
        // Stopped before acting, so later ticks cannot press keys on a box that is closing or on
        // any box that follows.
        relogio.stop();
        detalhes = caixa->detailedText();
        for (QAbstractButton* b : caixa->buttons()) botoes << b->text();
        // Return presses the default button, so this check, together with the box closing, shows
        // that Return ends the box without touching "Abrir pasta".
        okPadrao = caixa->defaultButton() == caixa->button(QMessageBox::Ok);
        QTest::keyClick(caixa->windowHandle(), Qt::Key_Return);
    });
    relogio.start(5);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    Dialogos::MostrarComPasta(nullptr, QStringLiteral("Concluído"), QStringLiteral("Sucesso"),
                              Dialogos::Icone::Informacao, QStringLiteral("linha 1\nlinha 2"), pasta.path());
    EXPECT_EQ(detalhes, QStringLiteral("linha 1\nlinha 2"));
    EXPECT_TRUE(botoes.contains(QStringLiteral("Abrir pasta"))) << botoes.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(okPadrao);
}

// Once "Mostrar detalhes" has been clicked, Enter still presses OK: one Enter ends the box, the
// details shown, and no folder opens.
TEST(Dialogos, EnterDepoisDeMostrarDetalhesPressionaOk) {
    Dialogos::Simular(false);
    // The handler moves through steps in turn. At 0 it clicks the details button. At 1 it checks
    // the details text is visible and sends Return. Any later tick that still finds the box means
    // Return did not close it.
    int passo = 0;
    bool detalhesVisiveis = false;
    bool abertaDepoisDoEnter = false;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa || !caixa->isVisible() || !caixa->windowHandle()) return;
        if (passo == 0) {
            QPushButton* detalhes = nullptr;
            // The details button is found by elimination, as any push button that is neither OK
            // nor "Abrir pasta". If several match, the last one wins.
            for (QPushButton* b : caixa->findChildren<QPushButton*>())
                if (b != caixa->button(QMessageBox::Ok) && b->text() != QStringLiteral("Abrir pasta")) detalhes = b;
            if (!detalhes) {
                ADD_FAILURE() << "no details button";
                // Rejecting closes the box so MostrarComPasta returns and the test does not hang.
                caixa->reject();
                return;
            }
            // The click is sent through the box's window at the button's centre, mapped to box
            // coordinates, so it arrives as a real mouse event.
            QTest::mouseClick(caixa->windowHandle(), Qt::LeftButton, {},
                              detalhes->mapTo(caixa, detalhes->rect().center()));
            ++passo;
        } else if (passo == 1) {
            auto* texto = caixa->findChild<QTextEdit*>();
            detalhesVisiveis = texto && texto->isVisible();
            QTest::keyClick(caixa->windowHandle(), Qt::Key_Return);
            ++passo;
        } else {
            // Still open after Enter: closed here so the test ends.
            abertaDepoisDoEnter = true;
            caixa->reject();
        }
    });
    relogio.start(20);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    Dialogos::MostrarComPasta(nullptr, QStringLiteral("Concluído"), QStringLiteral("Sucesso"),
                              Dialogos::Icone::Informacao, QStringLiteral("linha 1"), pasta.path());
    // Stopped once the box has closed, so the timer cannot fire inside any later event loop.
    relogio.stop();
    // Reaching step 2 shows both the click and the Return ran. With abertaDepoisDoEnter false, it
    // also shows a single Return closed the box.
    EXPECT_EQ(passo, 2);
    EXPECT_TRUE(detalhesVisiveis);
    EXPECT_FALSE(abertaDepoisDoEnter) << "Enter toggled the details instead of pressing OK";
}

}  // namespace
