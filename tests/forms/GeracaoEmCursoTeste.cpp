// The main window while a generation works, through a relay that can hold the server's answer:
// the busy gauge with its step, the cancel by Esc or by the button (older files intact, nothing
// left behind, the next run working), and the head office checked before the run being the one
// its files carry.
#include "BancoTeste.h"
#include "ImpressaoQt.h"
#include "ProxyFalhas.h"
#include "forms/CampoData.h"
#include "forms/Dialogos.h"
#include "forms/TFPreviewRelatorio.h"
#include "forms/UFMain.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

const QByteArray TabelaTemporaria = " create temporary table tmp_itens_exportacao";
const QString Promed = QStringLiteral("PROMED - COM RECEITA_052024.TXT");
const QString Profarm = QStringLiteral("PROFARM - SEM RECEITA_052024.TXT");
const QByteArray Antigo = "an older file, kept until a new one is complete\r\n";

struct Ambiente : ErpConectado {
    ProxyFalhas rele{ServidorTeste::host(), ServidorTeste::porta()};
    QTemporaryDir saida;
};
Ambiente* ambiente = nullptr;

class GeracaoEmCurso : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ambiente = new Ambiente;
        ambiente->banco.executarScript(ErpDeUmaVenda(QDate(2024, 5, 10)));
        ambiente->conectar({}, ambiente->rele.endereco());
    }
    static void TearDownTestSuite() {
        delete ambiente;
        ambiente = nullptr;
    }

    void SetUp() override {
        escreverConfig("12345678000195", "Matriz Conferida");
        QDir saida(ambiente->saida.path());
        for (const QString& arquivo : saida.entryList(QDir::Files)) QFile::remove(saida.filePath(arquivo));
        for (const QString& nome : {Promed, Profarm}) {
            QFile arquivo(saida.filePath(nome));
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            arquivo.write(Antigo);
        }
        Dialogos::Simular(true);
        janela = std::make_unique<TFMain>();
        janela->show();
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        janela->findChild<QRadioButton*>(QStringLiteral("rdAmbos"))->setChecked(true);
        janela->findChild<CampoData*>(QStringLiteral("EditDe"))->setDate(QDate(2024, 5, 1));
        janela->findChild<CampoData*>(QStringLiteral("EditAte"))->setDate(QDate(2024, 5, 31));
        Dialogos::Mostradas().clear();
    }
    void TearDown() override {
        ambiente->rele.soltar();
        janela.reset();
        for (QWidget* w : QApplication::topLevelWidgets()) delete qobject_cast<TFPreviewRelatorio*>(w);
    }

    static void escreverConfig(const QByteArray& cnpj, const QByteArray& nome, const QByteArray& mais = {}) {
        ambiente->pasta.escreverArquivo(
            QStringLiteral("ExportacaoQuelvar.ini"),
            "[CONFIG]\r\nCNPJMatriz=" + cnpj + "\r\nNomeMatriz=" + nome +
                "\r\nDiretorio=" + QDir::toNativeSeparators(ambiente->saida.path()).toLocal8Bit() + "\r\n" + mais);
    }
    static QByteArray ler(const QString& nome) {
        QFile arquivo(QDir(ambiente->saida.path()).filePath(nome));
        return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    }
    static QStringList arquivos() { return QDir(ambiente->saida.path()).entryList(QDir::Files, QDir::Name); }

    template <typename T>
    T* controle(const char* nome) const {
        T* c = janela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    void tecla(Qt::Key k) { QTest::keyClick(janela->windowHandle(), k); }
    // F3 through the window, then waits, the window's events running, until the relay holds the
    // server's answer to the run's first table.
    bool gerarAteOServidorSegurar() {
        ambiente->rele.segurarResposta(TabelaTemporaria);
        tecla(Qt::Key_F3);
        const QDeadlineTimer prazo(15000);
        while (!ambiente->rele.segurando() && !prazo.hasExpired()) QTest::qWait(10);
        QTest::qWait(50);  // the step's text, queued by the run
        return ambiente->rele.segurando();
    }
    bool esperarFim() {
        const QDeadlineTimer prazo(30000);
        while (janela->gerando() && !prazo.hasExpired()) QTest::qWait(10);
        return !janela->gerando();
    }

    std::unique_ptr<TFMain> janela;
};

// How the user stops the run.
enum class Cancelamento { Esc, BotaoCancelar };

class CancelarNoMeio : public GeracaoEmCurso, public ::testing::WithParamInterface<Cancelamento> {};

// While the server builds the run's table the gauge is busy, with the step's text beside it and
// the way to stop; one Esc (a second one does nothing more), or one click on "Cancelar", stops
// the run and nothing else: the window stays, the older files are left byte for byte, no file of
// the run stays in the folder, the settings are not written, and the next run works.
TEST_P(CancelarNoMeio, DeixaOsArquivosAntigosEAProximaFunciona) {
    ASSERT_TRUE(gerarAteOServidorSegurar());
    EXPECT_TRUE(controle<QWidget>("pnlProgress")->isVisible());
    EXPECT_EQ(controle<QProgressBar>("oProgress")->maximum(), 0) << "the gauge is not busy";
    EXPECT_EQ(controle<QLabel>("lblEtapa")->text(), QString::fromUtf8("Consultando o banco de dados…"));
    auto* cancelar = controle<QPushButton>("btnCancelarGeracao");
    EXPECT_TRUE(cancelar->isVisible() && cancelar->isEnabled());

    if (GetParam() == Cancelamento::Esc) {
        tecla(Qt::Key_Escape);
        tecla(Qt::Key_Escape);
    } else {
        QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, {},
                          cancelar->mapTo(janela.get(), cancelar->rect().center()));
    }
    // The window does not wait for the run to stop: the held answer keeps the run for a while
    // after the cancel (until the stopped statement's grace ends), and the window goes on
    // handling its events meanwhile, the run's end not among them yet.
    QCoreApplication::processEvents();
    EXPECT_TRUE(janela->gerando()) << "the window waited for the run to stop";
    EXPECT_EQ(controle<QLabel>("lblEtapa")->text(), QString::fromUtf8("Cancelando…"));
    EXPECT_FALSE(cancelar->isEnabled());
    ASSERT_TRUE(esperarFim());

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().texto,
              QString::fromUtf8("Geração cancelada. Nenhum arquivo foi alterado."));
    EXPECT_EQ(Dialogos::Mostradas().first().titulo, QString::fromUtf8("Informação"));
    EXPECT_TRUE(janela->isVisible()) << "Esc closed the window as well";
    EXPECT_FALSE(controle<QWidget>("pnlProgress")->isVisible());
    EXPECT_EQ(ler(Promed), Antigo);
    EXPECT_EQ(ler(Profarm), Antigo);
    EXPECT_EQ(arquivos(), (QStringList{Profarm, Promed}));
    EXPECT_FALSE(ambiente->pasta.lerArquivo(QStringLiteral("ExportacaoQuelvar.ini")).contains("Empresa="));

    ambiente->rele.soltar();
    Dialogos::Mostradas().clear();
    tecla(Qt::Key_F3);
    ASSERT_TRUE(esperarFim());
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_TRUE(Dialogos::Mostradas().first().texto.contains(QString::fromUtf8("\"COM RECEITA\" gerado com sucesso")))
        << Dialogos::Mostradas().first().texto.toStdString();
    EXPECT_TRUE(ler(Promed).startsWith('H'));
    EXPECT_EQ(arquivos(), (QStringList{Profarm, Promed}));
}

INSTANTIATE_TEST_SUITE_P(Janela, CancelarNoMeio, ::testing::Values(Cancelamento::Esc, Cancelamento::BotaoCancelar),
                         [](const auto& info) { return info.param == Cancelamento::Esc ? "Esc" : "BotaoCancelar"; });

// How the user closes the window while the run works: its "Fechar (Esc)" button, or the title
// bar's X, which the window system delivers as a close request to the window.
enum class Fechamento { Botao, BarraDeTitulo };

class FecharNoMeio : public GeracaoEmCurso, public ::testing::WithParamInterface<Fechamento> {
protected:
    void fechar() {
        if (GetParam() == Fechamento::BarraDeTitulo) {
            janela->windowHandle()->close();
            return;
        }
        auto* botao = controle<QPushButton>("btnFechar");
        QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, {},
                          botao->mapTo(janela.get(), botao->rect().center()));
    }
};

// Closing during a run asks once; Sim cancels the run as Cancelar does and the window closes when
// the run has stopped, the older files kept and no other box shown.
TEST_P(FecharNoMeio, SimCancelaEFechaQuandoParar) {
    ASSERT_TRUE(gerarAteOServidorSegurar());
    Dialogos::ProximaConfirmacao(true);
    fechar();
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().texto,
              QString::fromUtf8("Uma geração está em andamento. Cancelar e fechar?"));
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Pergunta);
    EXPECT_EQ(controle<QLabel>("lblEtapa")->text(), QString::fromUtf8("Cancelando…"));
    EXPECT_TRUE(janela->isVisible()) << "closed before the run stopped";
    fechar();  // asked again while it stops: nothing more
    EXPECT_EQ(Dialogos::Mostradas().size(), 1);

    ASSERT_TRUE(esperarFim());
    QTest::qWait(50);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(Dialogos::Mostradas().size(), 1) << Dialogos::Mostradas().last().texto.toStdString();
    EXPECT_EQ(ler(Promed), Antigo);
    EXPECT_EQ(ler(Profarm), Antigo);
    EXPECT_EQ(arquivos(), (QStringList{Profarm, Promed}));
}

// Não keeps the window and the run: it ends as usual, with its summary, and the window stays.
TEST_P(FecharNoMeio, NaoMantemAJanelaEAGeracao) {
    ASSERT_TRUE(gerarAteOServidorSegurar());
    Dialogos::ProximaConfirmacao(false);
    fechar();
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Pergunta);
    EXPECT_TRUE(controle<QPushButton>("btnCancelarGeracao")->isEnabled());
    ambiente->rele.soltar();
    ASSERT_TRUE(esperarFim());
    QTest::qWait(50);
    EXPECT_TRUE(janela->isVisible());
    ASSERT_EQ(Dialogos::Mostradas().size(), 2);
    EXPECT_TRUE(Dialogos::Mostradas().last().texto.contains(QString::fromUtf8("\"COM RECEITA\" gerado com sucesso")))
        << Dialogos::Mostradas().last().texto.toStdString();
    EXPECT_TRUE(ler(Promed).startsWith('H'));
}

INSTANTIATE_TEST_SUITE_P(Janela, FecharNoMeio, ::testing::Values(Fechamento::Botao, Fechamento::BarraDeTitulo),
                         [](const auto& info) { return info.param == Fechamento::Botao ? "Botao" : "BarraDeTitulo"; });

// The head office is read with the other choices when Gerar is pressed: a change to the settings
// file while the run works does not reach the file's header.
TEST_F(GeracaoEmCurso, CabecalhoLevaAMatrizConferidaAoGerar) {
    ASSERT_TRUE(gerarAteOServidorSegurar());
    escreverConfig("11222333000181", "Outra Matriz");
    ambiente->rele.soltar();
    ASSERT_TRUE(esperarFim());
    const QByteArray cabecalho = ler(Promed).split('\r').first();
    EXPECT_TRUE(cabecalho.contains("12345678000195")) << cabecalho.toStdString();
    EXPECT_TRUE(cabecalho.contains("Matriz Conferida")) << cabecalho.toStdString();
    EXPECT_FALSE(cabecalho.contains("11222333000181"));
}

// The server's silence limit comes from the settings file with the other choices: a server that
// stays silent past it ends the run with an error that says so, the older files kept.
TEST_F(GeracaoEmCurso, TempoLimiteDasConfiguracoesValeParaAGeracao) {
    escreverConfig("12345678000195", "Matriz Conferida", "TempoLimiteSegundos=1\r\n");
    ASSERT_TRUE(gerarAteOServidorSegurar());
    ASSERT_TRUE(esperarFim());
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Erro);
    EXPECT_TRUE(Dialogos::Mostradas().first().texto.startsWith(
        QString::fromUtf8("O servidor de banco de dados ficou 1 segundos sem responder")))
        << Dialogos::Mostradas().first().texto.toStdString();
    // The window's user sets the limit in the settings file; the command line's option is not his.
    EXPECT_TRUE(
        Dialogos::Mostradas().first().texto.contains(QStringLiteral("TempoLimiteSegundos em ExportacaoQuelvar.ini")));
    EXPECT_FALSE(Dialogos::Mostradas().first().texto.contains(QStringLiteral("--tempo-limite")));
    EXPECT_EQ(ler(Promed), Antigo);
    EXPECT_EQ(ler(Profarm), Antigo);
}

}  // namespace
