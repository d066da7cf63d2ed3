// The real program under Xvfb, driven with xdotool: key presses and clicks enter through the X
// server (XTEST), the way a clerk's keyboard reaches the program, message boxes included.
#include "BancoTeste.h"
#include "GerenciadorJanelas.h"
#include "ImpressaoQt.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace {

// A sale of last month, so the period the window proposes finds it.
QDate diaDoMesPassado() {
    const QDate dia = QDate::currentDate().addMonths(-1);
    return QDate(dia.year(), dia.month(), 10);
}

// An X server of its own on a free display number, gone with the object.
class ServidorX {
public:
    ServidorX() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            m_erro = QStringLiteral("Xvfb is not installed");
            return;
        }
        // -displayfd 1: the server picks a free display and writes its number on stdout.
        m_processo.start(
            xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        const QDeadlineTimer prazo(10000);
        while (!m_processo.canReadLine() && m_processo.state() != QProcess::NotRunning && !prazo.hasExpired())
            m_processo.waitForReadyRead(100);
        const QByteArray numero = m_processo.readLine().trimmed();
        if (numero.isEmpty())
            m_erro = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_processo.readAllStandardError());
        else
            m_display = QStringLiteral(":") + QString::fromLatin1(numero);
    }
    ~ServidorX() {
        m_processo.terminate();
        m_processo.waitForFinished(5000);
    }
    const QString& display() const { return m_display; }
    const QString& erro() const { return m_erro; }

private:
    QProcess m_processo;
    QString m_display;
    QString m_erro;
};

class TecladoReal : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            << "xdotool is missing (scripts/setup installs it)";
        if (!x.erro().isEmpty()) GTEST_SKIP() << "no X server could be started: " << x.erro().toStdString();
        banco.executarScript(ErpDeUmaVenda(diaDoMesPassado()));
        pasta.escreverSistemaZuv(banco.nome(), {QStringLiteral("[FilialMatriz]"), QStringLiteral("CodFisica=1")});
        ASSERT_TRUE(saida.isValid());
        // The program reads its settings beside its executable.
        programa = pasta.caminho() + QStringLiteral("ExportacaoQuelvar");
        ASSERT_TRUE(QFile::copy(QStringLiteral(QUELVAR_PROGRAMA), programa));
    }
    void TearDown() override {
        if (execucao.state() != QProcess::NotRunning) {
            execucao.kill();
            execucao.waitForFinished(5000);
        }
    }

    void configurar(bool comCnpj) {
        pasta.escreverArquivo(QStringLiteral("ExportacaoQuelvar.ini"),
                              "[CONFIG]\r\nDiretorio=" + saida.path().toLocal8Bit() + "/\r\n" +
                                  (comCnpj ? "CNPJMatriz=12345678000195\r\n" : "") + "NomeMatriz=Matriz\r\n");
    }

    QProcessEnvironment ambienteX() const {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
        ambiente.insert(QStringLiteral("DISPLAY"), x.display());
        return ambiente;
    }

    QString xdotool(const QStringList& argumentos) const {
        QProcess p;
        p.setProcessEnvironment(ambienteX());
        p.start(QStringLiteral("xdotool"), argumentos);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // Each visible window whose title matches the pattern: its frame's top left on the screen.
    QList<QPoint> posicoes(const QString& titulo) const {
        QList<QPoint> lista;
        const QString ids =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titulo});
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
            QPoint ponto;
            for (const QString& linha :
                 xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}).split(u'\n')) {
                if (linha.startsWith(QStringLiteral("X="))) ponto.setX(linha.mid(2).toInt());
                if (linha.startsWith(QStringLiteral("Y="))) ponto.setY(linha.mid(2).toInt());
            }
            lista << ponto;
        }
        return lista;
    }
    // The visible windows whose title matches the pattern.
    int janelas(const QString& titulo) const {
        const QString ids =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), titulo});
        return ids.isEmpty() ? 0 : int(ids.split(u'\n').size());
    }
    // Waits until `quantas` such windows are visible; false on timeout.
    bool esperar(const QString& titulo, int quantas, int ms = 15000) const {
        const QDeadlineTimer prazo(ms);
        while (janelas(titulo) != quantas) {
            if (prazo.hasExpired()) return false;
            QThread::msleep(50);
        }
        return true;
    }
    // What a second, unwanted action would need to show up.
    static void folga() { QThread::msleep(1500); }
    void tecla(const char* nome) const { xdotool({QStringLiteral("key"), QString::fromUtf8(nome)}); }

    void iniciar() {
        execucao.setProcessEnvironment(ambienteX());
        execucao.start(programa, {});
        ASSERT_TRUE(esperar(Principal, 1)) << "the main window did not open";
        // The pointer rests on the company field and clicks it: with no window manager the key
        // focus follows the pointer, and the field gets the focus.
        const QStringList geometria =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), Principal,
                     QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")})
                .split(u'\n');
        int esquerda = 0, topo = 0;
        for (const QString& linha : geometria) {
            if (linha.startsWith(QStringLiteral("X="))) esquerda = linha.mid(2).toInt();
            if (linha.startsWith(QStringLiteral("Y="))) topo = linha.mid(2).toInt();
        }
        xdotool({QStringLiteral("mousemove"), QString::number(esquerda + 40), QString::number(topo + 70),
                 QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(300);
    }
    // From the company field, `vezes` real Tab presses.
    void tabsDesdeAEmpresa(int vezes) const {
        clicar(40, 70);
        for (int i = 0; i < vezes; ++i) tecla("Tab");
    }

    // A click at a point of the main window's client area.
    void clicar(int x, int y) const {
        const QStringList geometria =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), Principal,
                     QStringLiteral("getwindowgeometry"), QStringLiteral("--shell")})
                .split(u'\n');
        int esquerda = 0, topo = 0;
        for (const QString& linha : geometria) {
            if (linha.startsWith(QStringLiteral("X="))) esquerda = linha.mid(2).toInt();
            if (linha.startsWith(QStringLiteral("Y="))) topo = linha.mid(2).toInt();
        }
        xdotool({QStringLiteral("mousemove"), QString::number(esquerda + x), QString::number(topo + y),
                 QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(200);
    }
    void digitar(const QString& texto) const {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), texto});
    }

    const QString Principal = QStringLiteral("^Exporta");
    ServidorX x;
    BancoTeste banco;
    PastaConfiguracaoTeste pasta;
    QTemporaryDir saida;
    QString programa;
    QProcess execucao;
};

TEST_F(TecladoReal, CadaTeclaAgeUmaVez) {
    configurar(false);
    iniciar();

    // F3 without a CNPJ: one warning; Return closes it and no second one follows.
    tecla("F3");
    ASSERT_TRUE(esperar(QStringLiteral("^Aten"), 1));
    tecla("Return");
    ASSERT_TRUE(esperar(QStringLiteral("^Aten"), 0));
    folga();
    EXPECT_EQ(janelas(QStringLiteral("^Aten")), 0) << "F3 acted twice";

    // F9: one settings window; Esc closes it and it does not come back.
    tecla("F9");
    ASSERT_TRUE(esperar(QStringLiteral("^FConfiguracoesQuelvar$"), 1));
    tecla("Escape");
    ASSERT_TRUE(esperar(QStringLiteral("^FConfiguracoesQuelvar$"), 0));
    folga();
    EXPECT_EQ(janelas(QStringLiteral("^FConfiguracoesQuelvar$")), 0) << "F9 acted twice";

    // F3 with everything set: one run, one summary, one preview.
    configurar(true);
    const QString arquivo =
        saida.filePath(QStringLiteral("PROMED - COM RECEITA_%1.TXT")
                           .arg(QDate::currentDate().addMonths(-1).toString(QStringLiteral("MMyyyy"))));
    tecla("F3");
    ASSERT_TRUE(esperar(QStringLiteral("^Sucesso$"), 1)) << "no summary";
    // Taken away: a second run would write it again.
    ASSERT_TRUE(QFile::remove(arquivo)) << "no export file";
    tecla("Return");
    ASSERT_TRUE(esperar(QStringLiteral("^Relat"), 1)) << "no preview";
    folga();
    EXPECT_EQ(janelas(QStringLiteral("^Sucesso$")), 0) << "a second summary";
    EXPECT_EQ(janelas(QStringLiteral("^Relat")), 1);
    EXPECT_FALSE(QFileInfo::exists(arquivo)) << "the file was written again: a second run";

    // Esc in the preview closes the preview only; Esc in the main window ends the program.
    tecla("Escape");
    ASSERT_TRUE(esperar(QStringLiteral("^Relat"), 0));
    folga();
    EXPECT_EQ(janelas(Principal), 1);
    tecla("Escape");
    EXPECT_TRUE(execucao.waitForFinished(10000)) << "Esc did not close the main window";
    EXPECT_EQ(execucao.exitCode(), 0);
}

// Dates typed with the keyboard, into the program's own fields: each ends as typed, whatever the
// field showed, also after a click on one of its sections; a day the calendar lacks is refused
// when F3 is pressed. A sale on the last day typed tells from the files which day the run used.
TEST_F(TecladoReal, DatasDigitadasValemComoForamDigitadas) {
    banco.executarScript(QStringLiteral(R"(
INSERT INTO movment VALUES (2, 1, 101, 1, 1), (3, 1, 102, 1, 1);
INSERT INTO receber (filial_id, numlanc, movment_id, clientes_id, produto_id, empresa_id, datahora, vencimento,
                     quantidade, valor, valortotal, crm, num_ecf, amort, apagado) VALUES
  (1, 101, 2, 1, 1, 45911, '2031-12-31 10:00:00', '2031-12-31', 1, 10.5, 10.5, '1234', 56, 0, 'N'),
  (1, 102, 3, 1, 1, 45911, '2024-02-29 10:00:00', '2024-02-29', 1, 10.5, 10.5, '1234', 57, 0, 'N');
INSERT INTO venda_receita (movment_id, filial_id, apagado) VALUES (2, 1, 'N'), (3, 1, 'N');
)"));
    configurar(true);
    iniciar();
    const auto arquivo = [this](const char* mesAno) {
        return saida.filePath(QStringLiteral("PROMED - COM RECEITA_%1.TXT").arg(QLatin1String(mesAno)));
    };
    // A window just shown takes the keyboard once the program has made it active, a moment
    // later on a busy machine.
    const auto assentar = [] { QThread::msleep(300); };
    // The summary, then the preview, each closed with its key; what went wrong, or empty.
    const auto gerou = [&]() -> std::string {
        tecla("F3");
        if (!esperar(QStringLiteral("^Sucesso$"), 1))
            return janelas(QStringLiteral("^Aten")) ? "refused" : "no summary";
        assentar();
        tecla("Return");
        if (!esperar(QStringLiteral("^Relat"), 1)) return "no preview";
        assentar();
        tecla("Escape");
        if (!esperar(QStringLiteral("^Relat"), 0)) return "the preview stayed";
        assentar();
        return "";
    };
    const auto recusou = [&]() -> std::string {
        tecla("F3");
        if (!esperar(QStringLiteral("^Aten"), 1))
            return janelas(QStringLiteral("^Sucesso$")) ? "generated" : "no warning";
        assentar();
        tecla("Return");
        if (!esperar(QStringLiteral("^Aten"), 0)) return "the warning stayed";
        assentar();
        return "";
    };
    // Inside the "Final" field: its day, month and year.
    const int finalY = 189, finalDia = 183, finalMes = 199, finalAno = 218;

    {
        SCOPED_TRACE("31122031 over November");
        tabsDesdeAEmpresa(4);
        digitar(QStringLiteral("01122031"));
        tecla("Tab");
        digitar(QStringLiteral("30112031"));
        tecla("shift+Tab");
        tecla("Tab");
        digitar(QStringLiteral("31122031"));
        ASSERT_EQ(gerou(), "");
        EXPECT_TRUE(QFile::remove(arquivo("122031"))) << "the 31st was left out";
    }
    {
        SCOPED_TRACE("a click on the month, then two digits");
        tabsDesdeAEmpresa(5);
        digitar(QStringLiteral("31102031"));
        clicar(finalMes, finalY);
        digitar(QStringLiteral("12"));
        ASSERT_EQ(gerou(), "");
        EXPECT_TRUE(QFile::remove(arquivo("122031"))) << "the month typed after the click was not taken";
    }
    {
        SCOPED_TRACE("a click on the day and on the year");
        tabsDesdeAEmpresa(5);
        digitar(QStringLiteral("01012030"));
        clicar(finalDia, finalY);
        digitar(QStringLiteral("31"));
        clicar(finalAno, finalY);
        digitar(QStringLiteral("2031"));
        clicar(finalMes, finalY);
        digitar(QStringLiteral("12"));
        ASSERT_EQ(gerou(), "");
        EXPECT_TRUE(QFile::remove(arquivo("122031")));
    }
    {
        SCOPED_TRACE("29022024");
        tabsDesdeAEmpresa(4);
        digitar(QStringLiteral("01022024"));
        tecla("Tab");
        digitar(QStringLiteral("29022024"));
        ASSERT_EQ(gerou(), "");
        EXPECT_TRUE(QFile::remove(arquivo("022024")));
    }
    for (const char* inexistente : {"29022023", "31042026"}) {
        SCOPED_TRACE(inexistente);
        tabsDesdeAEmpresa(4);
        digitar(QString::fromLatin1(inexistente).replace(0, 2, QStringLiteral("01")));
        tecla("Tab");
        digitar(QString::fromLatin1(inexistente));
        ASSERT_EQ(recusou(), "");
    }
    // The history folder keeps the accepted generations' record; no export file is left.
    EXPECT_TRUE(QDir(saida.path()).entryList(QDir::Files).isEmpty()) << "a refused date wrote a file";
}

// Under a window manager, "Ambos" opens its two previews one title bar apart, not both maximised
// on the same spot: the manager reads a window's wanted state when it takes the window in, so a
// preview shown maximised and made normal in the same moment stays maximised.
TEST_F(TecladoReal, AmbosEmCascataComGerenciadorDeJanelas) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        << "openbox is missing (scripts/setup installs it)";
    GerenciadorJanelas gerenciador(x.display());
    ASSERT_TRUE(gerenciador.rodando());
    // A sale without a prescription beside the one with it.
    banco.executarScript(QStringLiteral(R"(
INSERT INTO movment VALUES (2, 1, 101, 1, 1);
INSERT INTO receber (filial_id, numlanc, movment_id, clientes_id, produto_id, empresa_id, datahora, vencimento,
                     quantidade, valor, valortotal, crm, num_ecf, amort, apagado) VALUES
  (1, 101, 2, 1, 1, 45911, '%1 11:00:00', '%1', 1, 7.25, 7.25, '', 56, 0, 'N');
)")
                             .arg(diaDoMesPassado().toString(Qt::ISODate)));
    configurar(true);
    execucao.setProcessEnvironment(ambienteX());
    execucao.start(programa, {});
    ASSERT_TRUE(esperar(Principal, 1)) << "the main window did not open";
    // The manager gives the new window the keyboard: from the company field, two Tabs reach
    // the checked kind of sales, two Rights check "Ambos".
    QThread::msleep(500);
    tecla("Tab");
    tecla("Tab");
    tecla("Right");
    tecla("Right");
    tecla("F3");
    ASSERT_TRUE(esperar(QStringLiteral("^Sucesso$"), 1)) << "no summary";
    QThread::msleep(300);
    tecla("Return");
    ASSERT_TRUE(esperar(QStringLiteral("^Relat"), 2)) << "not two previews";
    folga();
    const QList<QPoint> promed = posicoes(QStringLiteral("^Relatório PROMED$"));
    const QList<QPoint> profarm = posicoes(QStringLiteral("^Relatório PROFARM$"));
    ASSERT_EQ(promed.size(), 1);
    ASSERT_EQ(profarm.size(), 1);
    EXPECT_GE(qAbs(profarm.first().y() - promed.first().y()), 15) << "one preview hides the other's title";
    EXPECT_NE(profarm.first().x(), promed.first().x());
}

}  // namespace
