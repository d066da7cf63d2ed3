// The previews on a small real screen (Xvfb, 800 x 600) under a window manager, which frames
// them: where a second and a third preview land.
#include "GerenciadorJanelas.h"
#include "dados/RelatoriosCupons.h"
#include "forms/Dialogos.h"
#include "forms/RegistroPrevias.h"
#include "forms/TFPreviewRelatorio.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateTime>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Opens report previews through RegistroPrevias on a real X screen whose window manager is started
// once for the whole suite, then checks where each preview's frame lands. Each test builds three
// reports in SetUp, all prepared from the same three coupon rows. mostrar opens one report and
// waits until it is exposed. assentar polls the frames until the manager stops moving them, so the
// geometry read after it is final. Each frame is checked against the screen's available geometry,
// and each preview against the one opened before it.
std::string texto(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Three rows, one per column name below. Row i has document number i and a time of 08:00 plus i
// seconds, so row 2 is 08:00:02.
TabelaDados cupons() {
    QList<QVariantList> linhas;
    for (int i = 1; i <= 3; ++i) {
        linhas.append(QVariantList{QString::number(i), QStringLiteral("BENEFICIÁRIO %1").arg(i), QStringLiteral("0001"),
                                   i, QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(i), QStringLiteral("2.50")});
    }
    return TabelaDados(
        {QStringLiteral("chapa_cliente"), QStringLiteral("nome_beneficiario"), QStringLiteral("codigo_quelvar"),
         QStringLiteral("numero_documento_fiscal"), QStringLiteral("datahora"), QStringLiteral("total_cupom")},
        linhas);
}

// Shared by every test: created in SetUpTestSuite, deleted in TearDownTestSuite, and checked as
// running in each SetUp.
GerenciadorJanelas* gerenciador = nullptr;

class RegistroPreviasNaTela : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gerenciador = new GerenciadorJanelas(qEnvironmentVariable("DISPLAY")); }
    static void TearDownTestSuite() {
        delete gerenciador;
        gerenciador = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "runs on a real X screen";
        ASSERT_TRUE(gerenciador->rodando()) << "openbox is missing (scripts/setup installs it)";
        // Turned back off in TearDown, only after the registry is gone.
        Dialogos::Simular(true);
        previas = std::make_unique<RegistroPrevias>();
        for (int i = 0; i < 3; ++i) {
            // i % 2 alternates the models: reports 0 and 2 use ModeloRelPromed, report 1 uses
            // ModeloRelProfarma.
            relatorios.push_back(std::make_unique<Relatorio>(i % 2 ? ModeloRelProfarma() : ModeloRelPromed()));
            PrepararRelatorio(*relatorios.back(), QDate(2024, 5, 1), QDate(2024, 5, 31), cupons());
        }
    }
    void TearDown() override {
        previas.reset();
        Dialogos::Simular(false);
    }

    TFPreviewRelatorio* mostrar(int i) {
        TFPreviewRelatorio* janela = previas->Mostrar(*relatorios[size_t(i)], OpcoesPreviaCupons);
        // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
        // void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(janela));
        return janela;
    }

    // Until the window manager is done with them: their frames stand still for a while.
    static void assentar(const QList<TFPreviewRelatorio*>& janelas) {
        const auto molduras = [&] {
            QList<QRect> lista;
            for (const TFPreviewRelatorio* janela : janelas) lista << janela->frameGeometry();
            return lista;
        };
        QList<QRect> antes = molduras();
        // Stops after five polls in a row with no change, which is 500 ms of stillness, or after
        // 100 polls, about 10 s. Any movement resets the count to zero.
        for (int paradas = 0, vezes = 0; paradas < 5 && vezes < 100; ++vezes) {
            QTest::qWait(100);
            const QList<QRect> agora = molduras();
            paradas = agora == antes ? paradas + 1 : 0;
            antes = agora;
        }
    }

    // The screen area minus what the window manager reserves; the frames are checked against this,
    // not the full 800 x 600.
    static QRect area(const QWidget* janela) { return janela->screen()->availableGeometry(); }

    std::vector<std::unique_ptr<Relatorio>> relatorios;
    std::unique_ptr<RegistroPrevias> previas;
};

// However the first preview stands, the ones opened after it lie whole on the screen, framed,
// each one title bar below and right of the one before, so every title shows.
TEST_F(RegistroPreviasNaTela, SegundaETerceiraFicamDentroDaTela) {
    const struct {
        const char* caso;
        std::function<void(TFPreviewRelatorio*)> primeira;
    } casos[] = {
        {"the first maximised, as it opens", [](TFPreviewRelatorio*) {}},
        {"the first touching the bottom right corner",
         [](TFPreviewRelatorio* janela) {
             janela->showNormal();
             janela->resize(500, 400);
             assentar({janela});
             const QRect tela = area(janela);
             // Shifts the window by the gap between the area's corner and the frame's corner. With
             // the corner at 799,599 and the frame ending at 520,430, it moves by 279,169.
             janela->move(tela.bottomRight() - janela->frameGeometry().bottomRight() + janela->pos());
         }},
        {"the first running past the right edge",
         [](TFPreviewRelatorio* janela) {
             janela->showNormal();
             janela->resize(600, 400);
             assentar({janela});
             // With the right edge at 799 the frame starts at 499 and is 600 wide, so about half
             // of it lies past the edge.
             janela->move(area(janela).right() - 300, 100);
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Each case starts from a new registry, so its first preview is the first one that
        // registry opens.
        previas = std::make_unique<RegistroPrevias>();
        TFPreviewRelatorio* primeira = mostrar(0);
        assentar({primeira});
        caso.primeira(primeira);
        assentar({primeira});
        QList<TFPreviewRelatorio*> abertas{primeira};
        for (int i = 1; i < 3; ++i) {
            abertas << mostrar(i);
            assentar(abertas);
            const QRect tela = area(abertas.last());
            // Starts at 1: the first preview is placed by the case itself, sometimes off screen,
            // so only later ones are checked.
            for (int j = 1; j < abertas.size(); ++j) {
                const QRect moldura = abertas[j]->frameGeometry();
                EXPECT_TRUE(tela.contains(moldura)) << "preview " << j + 1 << " of " << abertas.size() << ": "
                                                    << texto(moldura) << " outside " << texto(tela);
                const QRect antes = abertas[j - 1]->frameGeometry();
                // At least 15 pixels lower than the preview before it, so that preview's title
                // stays visible.
                EXPECT_GE(moldura.top() - antes.top(), 15) << "preview " << j + 1 << " hides the title before it";
                EXPECT_GT(moldura.left(), antes.left()) << "preview " << j + 1;
                EXPECT_FALSE(abertas[j]->windowState() & Qt::WindowMaximized) << "preview " << j + 1;
            }
        }
    }
}

// A preview the user maximises again, with others open, and a further one opened after it: the
// cascade takes them all back inside the screen.
TEST_F(RegistroPreviasNaTela, MaximizadaDeNovoVoltaACascataDentroDaTela) {
    QList<TFPreviewRelatorio*> abertas{mostrar(0), mostrar(1)};
    assentar(abertas);
    abertas[0]->showMaximized();
    assentar(abertas);
    abertas << mostrar(2);
    assentar(abertas);
    // Starts at 0, unlike the cascade test: the first preview, maximised again, must also come
    // back unmaximised and inside the area.
    for (int j = 0; j < abertas.size(); ++j) {
        const QRect moldura = abertas[j]->frameGeometry();
        EXPECT_TRUE(area(abertas[j]).contains(moldura))
            << "preview " << j + 1 << ": " << texto(moldura) << " outside " << texto(area(abertas[j]));
        EXPECT_FALSE(abertas[j]->windowState() & Qt::WindowMaximized) << "preview " << j + 1;
    }
}

}  // namespace
