// The server went away and came back: the main window's next generation, and the next opening
// of the settings window, connect again instead of failing until the program restarts; when the
// server is still away the error says so and the status line stops saying "Conectado".
#include "BancoTeste.h"
#include "ImpressaoQt.h"
#include "ProxyFalhas.h"
#include "forms/CampoData.h"
#include "forms/Dialogos.h"
#include "forms/TFPreviewRelatorio.h"
#include "forms/UConfiguracoesQuelvar.h"
#include "forms/UFMain.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Success text for a generation that wrote the COM RECEITA file; tests compare whole first
// messages against it.
const QString ComGerado = QString::fromUtf8("Arquivo \"COM RECEITA\" gerado com sucesso.");

// Built once per suite: the program connects to rele's address instead of straight to the server,
// so tests can cut live connections and refuse new ones, and saida receives the exported files.
struct Ambiente : ErpConectado {
    ProxyFalhas rele{ServidorTeste::host(), ServidorTeste::porta()};
    QTemporaryDir saida;
};

class Reconexao : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ambiente = new Ambiente;
        // One sale dated 10 May 2024, inside the 1 to 31 May range that SetUp puts in the window.
        ambiente->banco.executarScript(ErpDeUmaVenda(QDate(2024, 5, 10)));
        // The branch has its code: the summary is the runs' text alone.
        ambiente->banco.executarScript(QStringLiteral(
            "CREATE TABLE quelvar_config_filial (filial_id INT NOT NULL PRIMARY KEY, codigo_quelvar VARCHAR(20) NOT "
            "NULL DEFAULT '');\nINSERT INTO quelvar_config_filial VALUES (1, '7');\n"));
        // Diretorio points the export at saida, which is why the tests look there for the
        // generated file.
        ambiente->pasta.escreverArquivo(QStringLiteral("ExportacaoQuelvar.ini"),
                                        "[CONFIG]\r\nCNPJMatriz=12345678000195\r\nNomeMatriz=Matriz\r\nDiretorio=" +
                                            QDir::toNativeSeparators(ambiente->saida.path()).toLocal8Bit() + "\r\n");
        ambiente->conectar({}, ambiente->rele.endereco());
    }
    static void TearDownTestSuite() {
        delete ambiente;
        ambiente = nullptr;
    }
    void SetUp() override {
        // Files from earlier tests are deleted so that the check for a missing file in the second
        // test sees only what this test produced.
        for (const QString& arquivo : QDir(ambiente->saida.path()).entryList(QDir::Files))
            QFile::remove(ambiente->saida.filePath(arquivo));
        Dialogos::Simular(true);
        Dialogos::Mostradas().clear();
        janela = std::make_unique<TFMain>();
        janela->show();
        janela->activateWindow();
        // The key clicks below go to the window handle, so the window must be active before any
        // test starts.
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        janela->findChild<CampoData*>(QStringLiteral("EditDe"))->setDate(QDate(2024, 5, 1));
        janela->findChild<CampoData*>(QStringLiteral("EditAte"))->setDate(QDate(2024, 5, 31));
    }
    void TearDown() override {
        janela.reset();
        // Generation can leave preview windows open; qobject_cast yields null for any other
        // widget, and deleting null does nothing.
        for (QWidget* w : QApplication::topLevelWidgets()) delete qobject_cast<TFPreviewRelatorio*>(w);
    }

    // F3 as the user presses it, on the window; the generation it starts works on its own thread.
    QString gerar() {
        // Polls gerando every 5 ms for up to 30 s, then returns the first message shown, or an
        // empty string when none was shown.
        Dialogos::Mostradas().clear();
        QTest::keyClick(janela->windowHandle(), Qt::Key_F3);
        QDeadlineTimer prazo(30000);
        while (janela->gerando() && !prazo.hasExpired()) QTest::qWait(5);
        return Dialogos::Mostradas().isEmpty() ? QString() : Dialogos::Mostradas().first().texto;
    }
    QString statusLine() const { return janela->findChild<QLabel*>(QStringLiteral("lblDataBase"))->text(); }

    static Ambiente* ambiente;
    std::unique_ptr<TFMain> janela;
};

Ambiente* Reconexao::ambiente = nullptr;

TEST_F(Reconexao, GenerationAfterTheServerCameBack) {
    // Connections already open are dropped, so this generation only succeeds if the window
    // connects again.
    ambiente->rele.cortarAgora();
    EXPECT_EQ(gerar(), ComGerado);
    EXPECT_TRUE(statusLine().startsWith(QString::fromUtf8("Conectado à "))) << statusLine().toStdString();
}

TEST_F(Reconexao, ServerStillAwaySaysSoThenRecovers) {
    // New connections are refused before the cut, so the reconnect attempt fails; they are allowed
    // again before the checks so that the second generation can recover.
    ambiente->rele.recusarConexoes(true);
    ambiente->rele.cortarAgora();
    const QString erro = gerar();
    ambiente->rele.recusarConexoes(false);
    EXPECT_TRUE(
        erro.startsWith(QString::fromUtf8("A conexão com o banco de dados foi perdida e não pôde ser refeita.")))
        << erro.toStdString();
    ASSERT_FALSE(Dialogos::Mostradas().isEmpty());
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Erro);
    EXPECT_TRUE(statusLine().startsWith(QString::fromUtf8("Sem conexão com "))) << statusLine().toStdString();
    // The failed generation must not leave the May 2024 output file behind.
    EXPECT_FALSE(
        QFile::exists(QDir(ambiente->saida.path()).filePath(QStringLiteral("PROMED - COM RECEITA_052024.TXT"))));

    EXPECT_EQ(gerar(), ComGerado);
    EXPECT_TRUE(statusLine().startsWith(QString::fromUtf8("Conectado à "))) << statusLine().toStdString();
}

TEST_F(Reconexao, SettingsWindowAfterTheServerCameBack) {
    ambiente->rele.cortarAgora();
    int filiais = -1;
    QTimer relogio;
    relogio.setInterval(10);
    // F9 is handled while keyClick is still running, so this 10 ms timer finds the visible
    // settings window, reads its branch grid and rejects the window, which lets keyClick return.
    QObject::connect(&relogio, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TFConfiguracoesQuelvar*>(w); d && d->isVisible()) {
                filiais = d->findChild<QTableView*>(QStringLiteral("gradeFiliais"))->model()->rowCount();
                d->reject();
            }
    });
    relogio.start();
    QTest::keyClick(janela->windowHandle(), Qt::Key_F9);
    relogio.stop();
    // One row, from the single branch inserted into quelvar_config_filial, shows the window read
    // the database again after the cut.
    EXPECT_EQ(filiais, 1);
    // The streamed message is built only when the expectation fails, that is, when the list is
    // non-empty, so first() is safe there.
    EXPECT_TRUE(Dialogos::Mostradas().isEmpty()) << Dialogos::Mostradas().first().texto.toStdString();
}

}  // namespace
