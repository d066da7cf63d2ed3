// The real program under Xvfb, driven with xdotool: key presses and clicks enter through the X
// server (XTEST), the way a clerk's keyboard reaches the program, message boxes included.
#include "BancoTeste.h"
#include "ImpressaoQt.h"

#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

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
        m_processo.start(xvfb, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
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
        pasta.escreverSistemaZuv(banco.nome(), {"[FilialMatriz]", "CodFisica=1"});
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
        pasta.escreverArquivo("ExportacaoQuelvar.ini",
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
    // The visible windows whose title matches the pattern.
    int janelas(const QString& titulo) const {
        const QString ids = xdotool({"search", "--onlyvisible", "--name", titulo});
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
    void tecla(const char* nome) const { xdotool({"key", nome}); }

    void iniciar() {
        execucao.setProcessEnvironment(ambienteX());
        execucao.start(programa, {});
        ASSERT_TRUE(esperar(Principal, 1)) << "the main window did not open";
        // The pointer rests on the company field and clicks it: with no window manager the key
        // focus follows the pointer, and the field gets the focus.
        const QStringList geometria = xdotool({"search", "--onlyvisible", "--name", Principal, "getwindowgeometry",
                                               "--shell"})
                                          .split(u'\n');
        int esquerda = 0, topo = 0;
        for (const QString& linha : geometria) {
            if (linha.startsWith("X=")) esquerda = linha.mid(2).toInt();
            if (linha.startsWith("Y=")) topo = linha.mid(2).toInt();
        }
        xdotool({"mousemove", QString::number(esquerda + 40), QString::number(topo + 70), "click", "1"});
        QThread::msleep(300);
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
    ASSERT_TRUE(esperar("^Aten", 1));
    tecla("Return");
    ASSERT_TRUE(esperar("^Aten", 0));
    folga();
    EXPECT_EQ(janelas("^Aten"), 0) << "F3 acted twice";

    // F9: one settings window; Esc closes it and it does not come back.
    tecla("F9");
    ASSERT_TRUE(esperar("^FConfiguracoesQuelvar$", 1));
    tecla("Escape");
    ASSERT_TRUE(esperar("^FConfiguracoesQuelvar$", 0));
    folga();
    EXPECT_EQ(janelas("^FConfiguracoesQuelvar$"), 0) << "F9 acted twice";

    // F3 with everything set: one run, one summary, one preview.
    configurar(true);
    const QString arquivo = saida.filePath(QStringLiteral("PROMED - COM RECEITA_%1.TXT")
                                               .arg(QDate::currentDate().addMonths(-1).toString("MMyyyy")));
    tecla("F3");
    ASSERT_TRUE(esperar("^Sucesso$", 1)) << "no summary";
    // Taken away: a second run would write it again.
    ASSERT_TRUE(QFile::remove(arquivo)) << "no export file";
    tecla("Return");
    ASSERT_TRUE(esperar("^Relat", 1)) << "no preview";
    folga();
    EXPECT_EQ(janelas("^Sucesso$"), 0) << "a second summary";
    EXPECT_EQ(janelas("^Relat"), 1);
    EXPECT_FALSE(QFileInfo::exists(arquivo)) << "the file was written again: a second run";

    // Esc in the preview closes the preview only; Esc in the main window ends the program.
    tecla("Escape");
    ASSERT_TRUE(esperar("^Relat", 0));
    folga();
    EXPECT_EQ(janelas(Principal), 1);
    tecla("Escape");
    EXPECT_TRUE(execucao.waitForFinished(10000)) << "Esc did not close the main window";
    EXPECT_EQ(execucao.exitCode(), 0);
}

}  // namespace
