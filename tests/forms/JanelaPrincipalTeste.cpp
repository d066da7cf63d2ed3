// The main window on a small ERP: what it shows when it opens, company synchronisation,
// validation, generations with one and two runs, errors, keys.
#include "BancoTeste.h"
#include "ImpressaoQt.h"
#include "ModaisPorTecla.h"
#include "dados/UDados.h"
#include "forms/CampoData.h"
#include "forms/Dialogos.h"
#include "forms/TFPreviewRelatorio.h"
#include "forms/UConfiguracoesQuelvar.h"
#include "forms/UFMain.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Seeds the shared ERP once for the suite. Three companies, where 8 carries 'S' and is the one the
// combo leaves out. One branch, 1, with Quelvar code '7'. Two sales of company 45911: movment 1 on
// 10/05/2024 for 10.50, and movment 2 on 11/05/2024 for 2 × 10 = 20. Only movment 1 has a
// venda_receita row, so a May "Ambos" run puts R$ 10,50 in the PROMED file and R$ 20,00 in the
// PROFARM one. Tests that change these rows set them back afterwards.
const char* Erp = R"(
INSERT INTO empresa VALUES (45911, 'Drogaria Teste', 'N'), (7, 'Farmácia Sete', 'N'), (8, 'Apagada', 'S');
INSERT INTO filial VALUES (1, 'Loja Centro', '11.111.111/0001-11', 'N', 'N');
INSERT INTO clientes VALUES (1, 'Ana Araújo', '123');
INSERT INTO produto VALUES (1, 'M', '789', 'Dipirona');
INSERT INTO movment VALUES (1, 1, 100, 1, 1), (2, 1, 101, 1, 1);
INSERT INTO receber (filial_id, numlanc, movment_id, clientes_id, produto_id, empresa_id, datahora, vencimento,
                     quantidade, valor, valortotal, crm, num_ecf, amort, apagado) VALUES
  (1, 100, 1, 1, 1, 45911, '2024-05-10 10:00:00', '2024-06-10', 1, 10.5, 10.5, '1234', 55, 0, 'N'),
  (1, 101, 2, 1, 1, 45911, '2024-05-11 11:00:00', '2024-06-11', 2, 10, 20, '', 56, 0, 'N');
INSERT INTO venda_receita (movment_id, filial_id, apagado) VALUES (1, 1, 'N');
CREATE TABLE quelvar_config_filial (filial_id INT NOT NULL PRIMARY KEY, codigo_quelvar VARCHAR(20) NOT NULL DEFAULT '');
INSERT INTO quelvar_config_filial VALUES (1, '7');
)";

// Title expected on the summary box after a run, whether it ends with files, with an empty
// prescription run, or with a warning about branch codes.
const QString Sucesso = QStringLiteral("Sucesso");
const QString ComGerado = QString::fromUtf8("Arquivo \"COM RECEITA\" gerado com sucesso.");
const QString SemGerado = QString::fromUtf8("Arquivo \"SEM RECEITA\" gerado com sucesso.");
// Ends with "\r\n". When it is joined to the other run's line with another "\r\n", a blank line
// stands between them in the "Ambos" summary.
const QString ComVazio =
    QString::fromUtf8("Arquivo \"COM RECEITA\" não gerado. Dados não encontrados para a seleção.\r\n");

// The titles of the report previews, in the order they were shown.
class RegistroPreviews : public QObject {
public:
    // Filled in show order, so a test can check both which previews opened and that PROMED came
    // before PROFARM. The fixture is built anew for each test, so the list starts empty each time.
    QStringList titulos;
    // Installed on the application, so it sees Show events of every object. qobject_cast keeps
    // only the report previews, and every other object passes through untouched.
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Show)
            if (auto* p = qobject_cast<TFPreviewRelatorio*>(objeto)) titulos << p->windowTitle();
        // Returns false so the Show event still reaches the preview; the filter only watches.
        return false;
    }
};

// One ERP database and one shared connection for the whole program, as in the real process.
struct Ambiente : ErpConectado {
    // Output folder shared by every test of the suite. SetUp empties it, so the file checks of a
    // test see only what that test's generations wrote.
    QTemporaryDir saida;
};
// Set in SetUpTestSuite and cleared in TearDownTestSuite. The static helpers reach the database,
// settings folder and output folder through it, so they are valid only while the suite runs.
Ambiente* ambiente = nullptr;

// Each test opens its own TFMain on the suite's shared database and settings folder. Dialogs are
// recorded rather than shown unless a test turns simulation off.
class JanelaPrincipal : public ::testing::Test {
protected:
    // Runs once before the first test of the suite: creates the database, runs the ERP script and
    // connects with the two settings lines given. The status line's "Filial: 1 - Loja Centro"
    // matches CodFisica=1 there.
    static void SetUpTestSuite() {
        ambiente = new Ambiente;
        // Runs only once per suite, so a test that edits rows must restore them itself, or the
        // later tests see the change.
        ambiente->banco.executarScript(QString::fromUtf8(Erp));
        ambiente->conectar({QStringLiteral("[FilialMatriz]"), QStringLiteral("CodFisica=1")});
    }
    // Deleting the environment drops the shared connection and the temporary folders after the
    // last test.
    static void TearDownTestSuite() {
        delete ambiente;
        ambiente = nullptr;
    }

    // Puts the shared state back to a known start: output folder emptied, preview recorder hooked,
    // dialog log cleared, settings reduced to an empty [CONFIG] section.
    void SetUp() override {
        // Only plain files are listed here. The history subfolder is removed separately because
        // entryList with QDir::Files skips folders.
        for (const QString& arquivo : QDir(ambiente->saida.path()).entryList(QDir::Files))
            QFile::remove(ambiente->saida.filePath(arquivo));
        // With what the earlier tests' generations kept.
        QDir(ambiente->saida.filePath(QStringLiteral("Histórico"))).removeRecursively();
        // Hooked per test and unhooked in TearDown, so a test's own RegistroPreviews sees only its
        // own previews.
        qApp->installEventFilter(&previews);
        // While simulated, boxes are logged in Dialogos::Mostradas() for the test to read. Tests
        // that need real boxes turn this off themselves and watch them with ModaisPorTecla.
        Dialogos::Simular(true);
        // The log outlives each test, so it is cleared here, or a test would count an earlier
        // test's boxes.
        Dialogos::Mostradas().clear();
        // An empty section means no CNPJ, no directory and no remembered company. A test that
        // wants a generation to pass validation writes configValida() first.
        escreverConfig("");
    }
    // The filter is removed before anything is destroyed, so no Show or other event reaches a
    // recorder that is about to go away.
    void TearDown() override {
        qApp->removeEventFilter(&previews);
        janela.reset();
        // Previews are top-level windows outside the main window, so they stay open after it.
        // qobject_cast yields null for any other widget, and deleting null does nothing.
        for (QWidget* w : QApplication::topLevelWidgets()) delete qobject_cast<TFPreviewRelatorio*>(w);
    }

    // Replaces the whole settings file with a [CONFIG] header followed by the given CRLF lines.
    // Whatever a previous generation saved is lost.
    static void escreverConfig(const QByteArray& linhas) {
        ambiente->pasta.escreverArquivo(QStringLiteral("ExportacaoQuelvar.ini"), "[CONFIG]\r\n" + linhas);
    }
    // The lines that pass every check: a valid CNPJ, a company name and the suite's output folder.
    // The folder is written with native separators in the local 8-bit encoding, as the file is
    // read back.
    static QByteArray configValida() {
        return "CNPJMatriz=12345678000195\r\nNomeMatriz=Matriz\r\nDiretorio=" +
               QDir::toNativeSeparators(ambiente->saida.path()).toLocal8Bit() + "\r\n";
    }
    // Reads back the settings file, so a test can see whether a generation saved its choices (an
    // "Empresa=" line) and what it kept.
    static QByteArray configGravada() { return ambiente->pasta.lerArquivo(QStringLiteral("ExportacaoQuelvar.ini")); }

    // Assigning the unique_ptr destroys any window a test opened before. The window is activated
    // and awaited, because keys sent through its QWindow reach the focused control only in the
    // active window.
    void abrir() {
        janela = std::make_unique<TFMain>();
        janela->show();
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }
    // Looks a control up by objectName anywhere under the main window. EXPECT_NE names the missing
    // control but lets the test go on, with a null pointer returned.
    template <typename T>
    T* controle(const char* nome) {
        T* c = janela->findChild<T*>(QString::fromUtf8(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    // Sets both dates from code, with no typing. Tests use this to put a valid period in place
    // before a generation.
    void periodo(QDate de, QDate ate) {
        controle<CampoData>("EditDe")->setDate(de);
        controle<CampoData>("EditAte")->setDate(ate);
    }
    // A generation works on a thread of its own: a click starts it, and it ends on the window's
    // thread with its summary, previews and settings.
    void gerar() {
        // click() only starts the run on its worker thread and returns at once, before the run's
        // result reaches the window.
        controle<QPushButton>("btnGerar")->click();
        esperarGeracao();
    }
    // Polls gerando() for up to 30 s. Each qWait(5) runs the event loop, so the run's end,
    // delivered on the window's thread, gets handled. The ASSERT stops the test if the run is
    // still going at the deadline.
    void esperarGeracao() {
        QDeadlineTimer prazo(30000);
        while (janela->gerando() && !prazo.hasExpired()) QTest::qWait(5);
        ASSERT_FALSE(janela->gerando());
    }

    // Keys and clicks go in through the window system: the top-level window hands them on.
    void tecla(Qt::Key k, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        // Sending to the QWindow rather than to a widget makes the key go through Qt's normal
        // delivery. Window shortcuts such as F3, F7 and F9 see it, and so does the focused
        // control.
        QTest::keyClick(janela->windowHandle(), k, modificadores);
    }
    void digitar(const QString& texto) {
        // Each character becomes one key click. toLatin1 is enough because the tests type only
        // digits and '/'.
        for (QChar c : texto) QTest::keyClick(janela->windowHandle(), c.toLatin1());
    }
    // A click inside the day (0), the month (1) or the year (2) of a date field.
    void clicarNaSecao(CampoData* campo, int secao) {
        // Cursor positions inside each section of "dd/mm/yyyy": 1 lies between the two day digits,
        // 4 between the month digits (characters 3 and 4), and 8 inside the year (characters 6 to
        // 9).
        const int dentro[] = {1, 4, 8};
        // Scans the field left to right at mid height and clicks the first pixel column whose
        // cursor position falls in the wanted section. The point is mapped into the window,
        // because the click goes through the window like a real one.
        for (int x = 0; x < campo->width(); ++x) {
            const QPoint ponto(x, campo->height() / 2);
            if (campo->cursorPositionAt(ponto) == dentro[secao]) {
                QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, {}, campo->mapTo(janela.get(), ponto));
                return;
            }
        }
        // Reached only when no column maps to that cursor position, for example when the field is
        // too narrow to lay out its text.
        ADD_FAILURE() << "no point of the field falls in section " << secao;
    }
    // Returns the objectName of the application's focus widget, or an empty string when nothing
    // has focus, so comparisons with expected names still work.
    QString focado() const {
        const QWidget* foco = QApplication::focusWidget();
        return foco ? foco->objectName() : QString();
    }

    QStringList previewsMostrados() const { return previews.titulos; }
    // Finds a preview by its title among the visible top-level widgets, or returns null. The
    // cascade test uses it to read each preview's geometry and actions.
    static TFPreviewRelatorio* previa(const QString& titulo) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<TFPreviewRelatorio*>(w);
            if (p && p->isVisible() && p->windowTitle() == titulo) return p;
        }
        return nullptr;
    }
    RegistroPreviews previews;

    std::unique_ptr<TFMain> janela;
};

// Each case is a "today" and the full previous month it should propose: across a year end (January
// gives December of the year before), a leap February (29 days in 2024), a common February (28
// days in 2023) and a month starting on the 1st (July gives June 1 to 30).
TEST(PeriodoProposto, MesAnteriorInteiro) {
    struct Caso {
        QDate hoje, de, ate;
    } casos[] = {
        {QDate(2025, 1, 10), QDate(2024, 12, 1), QDate(2024, 12, 31)},
        {QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2023, 3, 31), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        {QDate(2024, 7, 1), QDate(2024, 6, 1), QDate(2024, 6, 30)},
    };
    for (const Caso& c : casos) {
        // The structured binding takes the pair returned for that day as start and end dates.
        const auto [de, ate] = PeriodoMesAnterior(c.hoje);
        EXPECT_EQ(de, c.de) << c.hoje.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(ate, c.ate) << c.hoje.toString(Qt::ISODate).toStdString();
    }
}

// Writes a truly empty file, without even the [CONFIG] header that escreverConfig always adds, to
// cover a settings file with no section at all.
TEST_F(JanelaPrincipal, AoAbrirSemArquivoDeConfiguracao) {
    ambiente->pasta.escreverArquivo(QStringLiteral("ExportacaoQuelvar.ini"), "");
    abrir();
    EXPECT_EQ(janela->windowTitle(), QString::fromUtf8("Exportação Quelvar"));
    EXPECT_EQ(controle<QLabel>("lblDataBase")->text(), QString::fromUtf8("Conectado à ") + ambiente->banco.nome() +
                                                           QStringLiteral(" em (") + ServidorTeste::host() +
                                                           QStringLiteral(")"));
    // The branch shown is the one the connection settings name, with its name and CNPJ from the
    // filial row.
    EXPECT_EQ(controle<QLabel>("lblFilial")->text(), QStringLiteral("Filial: 1 - Loja Centro (11.111.111/0001-11)"));
    // Where the settings files are, on hover over either status line.
    for (const char* linha : {"lblFilial", "lblDataBase"})
        EXPECT_TRUE(controle<QLabel>(linha)->toolTip().endsWith(QStringLiteral(":\n") + ambiente->pasta.caminho()))
            << linha;
    // With nothing remembered, the company field starts on 45911, the first company of the script,
    // and the combo shows its name.
    EXPECT_EQ(controle<QLineEdit>("EditEmpresa")->text(), QStringLiteral("45911"));
    EXPECT_EQ(controle<QComboBox>("cmbEmpresa")->currentText(), QStringLiteral("Drogaria Teste"));
    EXPECT_TRUE(controle<QRadioButton>("rdDataLancamento")->isChecked());
    EXPECT_TRUE(controle<QRadioButton>("rdComReceita")->isChecked());
    // The expected period comes from the same function, fed today's date, so the test holds on any
    // day it runs.
    const auto [de, ate] = PeriodoMesAnterior(QDate::currentDate());
    EXPECT_EQ(controle<CampoData>("EditDe")->date(), de);
    EXPECT_EQ(controle<CampoData>("EditAte")->date(), ate);
    EXPECT_FALSE(controle<QWidget>("pnlProgress")->isVisible());
    // Deleted companies are not listed.
    EXPECT_EQ(controle<QComboBox>("cmbEmpresa")->count(), 2);
    EXPECT_TRUE(Dialogos::Mostradas().isEmpty());
}

// Reading of the remembered settings, case by case. "0x7" is taken as 7. "abc" falls back to the
// default company 45911. 999 stays in the field while the combo shows nothing. TipoData=1 selects
// Vencimento, and 0 or 2 select Lançamento. Vendas 1 gives Sem receita, 2 gives Ambos, and 0, 3 or
// text give Com receita.
TEST_F(JanelaPrincipal, RestauraEmpresaETipoDeData) {
    struct Caso {
        QByteArray linhas;
        const char* empresa;
        const char* nome;
        bool vencimento;
        const char* vendas;  // the Vendas button checked
    } casos[] = {
        {"Empresa=7\r\nTipoData=1\r\nVendas=1\r\n", "7", "Farmácia Sete", true, "rdSemReceita"},
        {"Empresa=0x7\r\nTipoData=2\r\nVendas=2\r\n", "7", "Farmácia Sete", false, "rdAmbos"},
        {"Empresa=abc\r\nTipoData=0\r\nVendas=0\r\n", "45911", "Drogaria Teste", false, "rdComReceita"},
        {"Empresa=999\r\nVendas=3\r\n", "999", "", false, "rdComReceita"},
        {"Empresa=7\r\nVendas=x\r\n", "7", "Farmácia Sete", false, "rdComReceita"},
    };
    for (const Caso& c : casos) {
        escreverConfig(c.linhas);
        // Each case reopens the window, because the settings are read when it opens. abrir
        // destroys the previous window.
        abrir();
        EXPECT_EQ(controle<QLineEdit>("EditEmpresa")->text(), QString::fromUtf8(c.empresa));
        EXPECT_EQ(controle<QComboBox>("cmbEmpresa")->currentText(), QString::fromUtf8(c.nome));
        EXPECT_EQ(controle<QRadioButton>("rdDataVencimento")->isChecked(), c.vencimento);
        EXPECT_EQ(controle<QRadioButton>("rdDataLancamento")->isChecked(), !c.vencimento);
        // The trace prints the settings lines, so a failing case can be told apart from the
        // others.
        EXPECT_TRUE(controle<QRadioButton>(c.vendas)->isChecked()) << c.linhas.toStdString();
    }
}

// The Vendas choice of a generation is kept beside the company and the date kind, and the next
// opening starts from it.
TEST_F(JanelaPrincipal, LembraAEscolhaDeVendas) {
    // Each Vendas button with the settings line a generation should leave for it. Com receita is
    // last, so the loop ends on the default choice.
    for (const auto& [botao, linha] : {std::pair{"rdSemReceita", "Vendas=1\r\n"}, std::pair{"rdAmbos", "Vendas=2\r\n"},
                                       std::pair{"rdComReceita", "Vendas=0\r\n"}}) {
        SCOPED_TRACE(botao);
        escreverConfig(configValida());
        abrir();
        // A real click near the button's top-left corner, sent through the window, so the choice
        // goes through mouse handling rather than setChecked.
        QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, {},
                          controle<QRadioButton>(botao)->mapTo(janela.get(), QPoint(6, 8)));
        ASSERT_TRUE(controle<QRadioButton>(botao)->isChecked());
        periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
        gerar();
        EXPECT_TRUE(configGravada().contains(linha)) << configGravada().toStdString();
        // The window and its previews are destroyed, as in TearDown, so the next abrir reads the
        // saved file into a fresh window.
        janela.reset();
        for (QWidget* w : QApplication::topLevelWidgets()) delete qobject_cast<TFPreviewRelatorio*>(w);
        abrir();
        EXPECT_TRUE(controle<QRadioButton>(botao)->isChecked());
    }
}

TEST_F(JanelaPrincipal, SincronizaEmpresaNosDoisSentidos) {
    abrir();
    auto* edit = controle<QLineEdit>("EditEmpresa");
    auto* combo = controle<QComboBox>("cmbEmpresa");

    // keyClicks go straight to the field here. Typing "7" must select the company whose code is 7
    // in the combo.
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("7"));
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("Farmácia Sete"));

    QTest::keyClicks(edit, QStringLiteral("7"));  // 77: no such company, the combo shows nothing
    EXPECT_EQ(combo->currentIndex(), -1);

    // setCurrentIndex alone does not emit activated, the signal a user's pick in the combo sends,
    // so the test emits it to drive the combo-to-field direction.
    const int drogaria = combo->findText(QStringLiteral("Drogaria Teste"));
    combo->setCurrentIndex(drogaria);
    emit combo->activated(drogaria);
    EXPECT_EQ(edit->text(), QStringLiteral("45911"));
}

TEST_F(JanelaPrincipal, ValidacaoEmOrdemComFoco) {
    abrir();
    // Kept word for word from the window's messages, double spaces included, because the
    // comparisons are exact.
    const QString acesse = QString::fromUtf8(" Acesse \"Configurações ->  Configurações gerais\" e selecione ");
    // A path under the output folder that is never created, used as a directory that does not
    // exist.
    const QString inexistente = ambiente->saida.filePath(QStringLiteral("nao-existe"));
    struct Passo {
        QByteArray config;
        QString empresa;
        QString mensagem;
        const char* foco;
    } passos[] = {
        {"Diretorio=" + inexistente.toLocal8Bit() + "\r\n", QStringLiteral("45911"),
         acesse + QStringLiteral("o CNPJ da matriz."), "btnConfiguracoes"},
        {"CNPJMatriz= \t\r\nDiretorio=x\r\n", QStringLiteral("45911"), acesse + QStringLiteral("o CNPJ da matriz."),
         "btnConfiguracoes"},
        {"CNPJMatriz=12AB5678CD0195\r\nDiretorio=x\r\n", QStringLiteral("45911"),
         QString::fromUtf8("O CNPJ da matriz \"12AB5678CD0195\" não é válido,  acesse \"Configurações ->  "
                           "Configurações gerais\" e informe o CNPJ da matriz."),
         "btnConfiguracoes"},
        {"CNPJMatriz=12345678000195\r\n", QStringLiteral("45911"),
         acesse + QString::fromUtf8("o diretório onde será gerado o arquivo."), "btnConfiguracoes"},
        {"CNPJMatriz=12345678000195\r\nDiretorio=" + QDir::toNativeSeparators(inexistente).toLocal8Bit() + "\r\n",
         QStringLiteral("45911"),
         QString::fromUtf8("O Diretório \"") + QDir::toNativeSeparators(inexistente) + QDir::separator() +
             QString::fromUtf8("\" não existe,  acesse \"Configurações ->  Configurações gerais\" e selecione o "
                               "diretório onde será gerado o arquivo"),
         "btnConfiguracoes"},
        {configValida(), QStringLiteral("999"), QStringLiteral("Selecione a Empresa desejada."), "cmbEmpresa"},
    };
    // Steps in the order the checks run. A missing CNPJ is reported even when the directory is
    // also bad. A blank or tab-only CNPJ counts as missing. One with letters is called invalid.
    // Then the directory is checked: missing, or absent on disk, with its path plus a separator
    // quoted. Only then is an unknown company (999) refused. The first five steps send the focus
    // to the settings button, the last to the company combo.
    for (const Passo& p : passos) {
        escreverConfig(p.config);
        controle<QLineEdit>("EditEmpresa")->setText(p.empresa);
        controle<QLineEdit>("EditEmpresa")->setFocus();
        // Cleared per step, so each step must show exactly one box of its own.
        Dialogos::Mostradas().clear();
        gerar();
        ASSERT_EQ(Dialogos::Mostradas().size(), 1) << p.mensagem.toStdString();
        EXPECT_EQ(Dialogos::Mostradas().first().texto, p.mensagem);
        EXPECT_EQ(Dialogos::Mostradas().first().titulo, QString::fromUtf8("Atenção"));
        EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Aviso);
        EXPECT_EQ(QApplication::focusWidget(), controle<QWidget>(p.foco)) << p.foco;
        // A refused generation writes nothing.
        EXPECT_FALSE(configGravada().contains("Empresa=")) << p.mensagem.toStdString();
    }
}

// January 2024 has no sales in the script, so the prescription run finds nothing. It is reported
// under the success title with an information icon, and no preview opens.
TEST_F(JanelaPrincipal, ComReceitaSemCuponsAvisaESalvaConfiguracoes) {
    escreverConfig(configValida());
    abrir();
    controle<QRadioButton>("rdDataVencimento")->setChecked(true);
    periodo(QDate(2024, 1, 1), QDate(2024, 1, 31));
    gerar();

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().texto, ComVazio);
    EXPECT_EQ(Dialogos::Mostradas().first().titulo, Sucesso);
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Informacao);
    EXPECT_TRUE(previewsMostrados().isEmpty());
    EXPECT_FALSE(controle<QWidget>("pnlProgress")->isVisible());
    // Even an empty run saves the company and the date kind. TipoData=1 is Vencimento, the option
    // checked above.
    const QByteArray gravada = configGravada();
    EXPECT_TRUE(gravada.contains("Empresa=45911\r\n"));
    EXPECT_TRUE(gravada.contains("TipoData=1\r\n"));
    // The lines written by configValida must still open the file, in order, so saving keeps the
    // lines it does not set.
    EXPECT_TRUE(gravada.startsWith(QByteArray("[CONFIG]\r\n" + configValida())));  // other lines kept
}

// A May run with "Ambos": both runs find a sale, leave one file each named with 052024, show one
// joined summary and open the PROMED preview before the PROFARM one.
TEST_F(JanelaPrincipal, AmbosComCuponsNasDuasExecucoes) {
    escreverConfig(configValida());
    abrir();
    controle<QRadioButton>("rdAmbos")->setChecked(true);
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    gerar();

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().texto, QString(ComGerado + QStringLiteral("\r\n") + SemGerado));
    EXPECT_EQ(previewsMostrados(),
              QStringList({QString::fromUtf8("Relatório PROMED"), QString::fromUtf8("Relatório PROFARM")}));
    EXPECT_TRUE(QFileInfo::exists(ambiente->saida.filePath(QStringLiteral("PROMED - COM RECEITA_052024.TXT"))));
    EXPECT_TRUE(QFileInfo::exists(ambiente->saida.filePath(QStringLiteral("PROFARM - SEM RECEITA_052024.TXT"))));
    // Lançamento, the default date kind, is saved as 0.
    EXPECT_TRUE(configGravada().contains("TipoData=0\r\n"));

    // The two previews in cascade: the second one title bar lower and to the right, so the first
    // one's title still shows, both within the screen.
    const TFPreviewRelatorio* promed = previa(QStringLiteral("Relatório PROMED"));
    const TFPreviewRelatorio* profarm = previa(QStringLiteral("Relatório PROFARM"));
    ASSERT_TRUE(promed && profarm);
    // Neither blocks the main window, and each offers export, zoom, search and page navigation.
    for (const TFPreviewRelatorio* janela : {promed, profarm}) {
        SCOPED_TRACE(janela->windowTitle().toStdString());
        EXPECT_EQ(janela->windowModality(), Qt::NonModal);
        QStringList visiveis;
        // Both the objectName and the text of each visible action are collected, so a command
        // matches by either, as "actExportar" by name and "Próxima" by text.
        for (const QAction* a : janela->findChildren<QAction*>()) {
            if (a->isVisible()) visiveis << a->objectName() << a->text();
        }
        for (const char* comando : {"actExportar", "Aumentar", "Localizar", "Próxima"})
            EXPECT_TRUE(visiveis.contains(QString::fromUtf8(comando))) << comando;
    }
    const QRect primeira = promed->frameGeometry();
    const QRect segunda = profarm->frameGeometry();
    // At least 15 pixels lower, so the first preview's title bar stays visible above the second.
    EXPECT_GE(segunda.top() - primeira.top(), 15) << "the second covers the first one's title";
    EXPECT_GT(segunda.left(), primeira.left());
    EXPECT_EQ(segunda.size(), primeira.size());
    // The cascade fills the screen's available area: the first preview at its top-left corner and
    // the second with its bottom-right corner at the area's bottom-right, both the same size.
    const QRect tela = promed->screen()->availableGeometry();
    EXPECT_EQ(primeira.topLeft(), tela.topLeft());
    EXPECT_EQ(segunda.bottomRight(), tela.bottomRight());
}

// The summary's text stays as it was; behind "Mostrar detalhes" each file written, newest first,
// with its full path, coupons, items and total, and the branches sent with code 0000; its
// "Abrir pasta" opens the output folder.
TEST_F(JanelaPrincipal, ResumoTrazDetalhesEAbreAPasta) {
    // A blank code makes branch 1 go out as 0000. It is set back to '7' right after the run,
    // because the database is shared with later tests.
    ambiente->banco.executar(QStringLiteral("update quelvar_config_filial set codigo_quelvar = ''"));
    escreverConfig(configValida());
    abrir();
    controle<QRadioButton>("rdAmbos")->setChecked(true);
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    // Arranges for the next summary's "Abrir pasta" to be taken. The output folder opened is
    // checked through PastasAbertas at the end.
    Dialogos::ProximoAbrirPasta();
    gerar();
    ambiente->banco.executar(QStringLiteral("update quelvar_config_filial set codigo_quelvar = '7'"));

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    const Dialogos::Mensagem& resumo = Dialogos::Mostradas().first();
    // The branch sent as 0000 is told in the main text too, once for both files, with a warning.
    EXPECT_EQ(resumo.texto,
              QString(ComGerado + QStringLiteral("\r\n") + SemGerado +
                      QString::fromUtf8("\r\n\r\nFiliais sem código Quelvar (enviadas com o código 0000): "
                                        "1 - Loja Centro")));
    EXPECT_EQ(resumo.icone, Dialogos::Icone::Aviso);
    EXPECT_EQ(resumo.titulo, Sucesso);
    const QString pasta = QDir::toNativeSeparators(ambiente->saida.path());
    const QString semCodigo =
        QString::fromUtf8("\r\nFiliais sem código Quelvar (enviadas com o código 0000): 1 - Loja Centro");
    EXPECT_EQ(
        resumo.detalhes,
        QStringLiteral("Arquivo: ") +
            QDir::toNativeSeparators(ambiente->saida.filePath(QStringLiteral("PROMED - COM RECEITA_052024.TXT"))) +
            QStringLiteral("\r\nCupons: 1\r\nItens: 1\r\nTotal: R$ 10,50") + semCodigo +
            QStringLiteral("\r\n\r\nArquivo: ") +
            QDir::toNativeSeparators(ambiente->saida.filePath(QStringLiteral("PROFARM - SEM RECEITA_052024.TXT"))) +
            QStringLiteral("\r\nCupons: 1\r\nItens: 1\r\nTotal: R$ 20,00") + semCodigo);
    EXPECT_EQ(resumo.pasta, pasta);
    EXPECT_EQ(Dialogos::PastasAbertas(), QStringList{pasta});
}

// A sale of a branch the settings grid does not list (an office here) goes out with that
// branch's code; the summary names the branch and the code, with a warning, and the previews
// open as after any run.
TEST_F(JanelaPrincipal, ResumoNomeiaFiliaisForaDasConfiguracoes) {
    // Adds branch 9, flagged 'S' in the fourth column and shown as an office, with one 5.00 sale
    // on 12/05/2024. It has no venda_receita row, so it falls in the SEM RECEITA run, and its code
    // 55 is written with four digits, as 0055.
    ambiente->banco.executarScript(QStringLiteral(R"(
INSERT INTO filial VALUES (9, 'Escritório Norte', '', 'S', 'N');
INSERT INTO movment VALUES (9, 9, 900, 1, 1);
INSERT INTO receber (filial_id, numlanc, movment_id, clientes_id, produto_id, empresa_id, datahora, vencimento,
                     quantidade, valor, valortotal, crm, num_ecf, amort, apagado) VALUES
  (9, 900, 9, 1, 1, 45911, '2024-05-12 09:00:00', '2024-06-12', 1, 5, 5, '', 57, 0, 'N');
INSERT INTO quelvar_config_filial VALUES (9, '55');
)"));
    // The guard deletes the added rows when the test leaves, even when an ASSERT returns early, so
    // later tests see the original ERP.
    const auto desfazer = qScopeGuard([] {
        ambiente->banco.executarScript(QStringLiteral(R"(
DELETE FROM receber WHERE filial_id = 9;
DELETE FROM movment WHERE movment_id = 9;
DELETE FROM filial WHERE filial_id = 9;
DELETE FROM quelvar_config_filial WHERE filial_id = 9;
)"));
    });
    escreverConfig(configValida());
    abrir();
    controle<QRadioButton>("rdSemReceita")->setChecked(true);
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    gerar();

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    const Dialogos::Mensagem& resumo = Dialogos::Mostradas().first();
    EXPECT_EQ(resumo.texto, SemGerado + QString::fromUtf8("\r\n\r\nFiliais enviadas que não aparecem nas "
                                                          "Configurações: 9 - Escritório Norte (escritório, código "
                                                          "0055)"));
    EXPECT_EQ(resumo.icone, Dialogos::Icone::Aviso);
    // Only the PROFARM preview opens, because "Sem receita" makes a single run.
    EXPECT_EQ(previewsMostrados(), QStringList{QString::fromUtf8("Relatório PROFARM")});
}

TEST_F(JanelaPrincipal, AmbosSoComCuponsSemReceita) {
    // Marks the only prescription deleted, so the prescription run finds nothing. It is set back
    // after the run for the later tests.
    ambiente->banco.executar(QStringLiteral("update venda_receita set apagado = 'S'"));
    escreverConfig(configValida());
    abrir();
    controle<QRadioButton>("rdAmbos")->setChecked(true);
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    gerar();
    ambiente->banco.executar(QStringLiteral("update venda_receita set apagado = 'N'"));

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    // The prescription run's text ends with a line break: an empty line stands between the two.
    EXPECT_EQ(Dialogos::Mostradas().first().texto, QString(ComVazio + QStringLiteral("\r\n") + SemGerado));
    // The PROMED preview opens all the same, with no coupon rows, before the PROFARM one.
    EXPECT_EQ(previewsMostrados(),
              QStringList({QString::fromUtf8("Relatório PROMED"), QString::fromUtf8("Relatório PROFARM")}));
}

// Numbers too wide in two sales: the error box says the file was not made, and its details
// name each value with its sale and product, one a line.
TEST_F(JanelaPrincipal, ValoresLargosNosDetalhesDaCaixa) {
    escreverConfig(configValida());
    abrir();
    controle<QRadioButton>("rdAmbos")->setChecked(true);
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    ambiente->banco.executar(QStringLiteral("update receber set quantidade = 123456"));
    gerar();
    ambiente->banco.executar(QStringLiteral("update receber set quantidade = if(movment_id = 1, 1, 2)"));

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    const Dialogos::Mensagem& m = Dialogos::Mostradas().first();
    EXPECT_EQ(m.icone, Dialogos::Icone::Erro);
    EXPECT_TRUE(m.texto.startsWith(QString::fromUtf8("Arquivo \"SEM RECEITA\" não gerado: 1 valor de venda")))
        << m.texto.toStdString();
    EXPECT_EQ(m.detalhes, QString::fromUtf8("Filial 1, documento fiscal 56, venda de 11/05/2024 11:00:00, produto 1 "
                                            "(Dipirona): O valor 123456 não cabe no campo \"quantidade\" do "
                                            "registro I (5 dígitos)."));
    // No file was made, so the error box offers no folder.
    EXPECT_EQ(m.pasta, QStringLiteral(""));
    EXPECT_TRUE(previewsMostrados().isEmpty());
}

TEST_F(JanelaPrincipal, ErroDuranteAGeracao) {
    escreverConfig(configValida());
    abrir();
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    // Renaming the table makes the run's query fail on its thread. The name is restored right
    // after, so the retry below and later tests find the table.
    ambiente->banco.executar(QStringLiteral("rename table receber to receber_fora"));
    gerar();
    ambiente->banco.executar(QStringLiteral("rename table receber_fora to receber"));

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    const Dialogos::Mensagem& m = Dialogos::Mostradas().first();
    EXPECT_EQ(m.icone, Dialogos::Icone::Erro);
    // An unexpected error box is titled with the program's executable name, not "Atenção" or
    // "Sucesso".
    EXPECT_EQ(m.titulo, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    EXPECT_TRUE(m.texto.contains(QStringLiteral("receber"))) << m.texto.toStdString();
    EXPECT_FALSE(controle<QWidget>("pnlProgress")->isVisible());
    EXPECT_FALSE(configGravada().contains("Empresa="));
    EXPECT_TRUE(previewsMostrados().isEmpty());

    // The window goes on: the next generation works.
    Dialogos::Mostradas().clear();
    // The same window, with the table back, must make a normal prescription run, so the failed run
    // left no lock behind.
    gerar();
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().texto, ComGerado);
}

TEST_F(JanelaPrincipal, PedidosDuranteUmaGeracaoEsperamOFim) {
    escreverConfig(configValida());
    abrir();
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    // These come while the generation works on its thread; the close is asked about, and
    // answered Não, the run goes on.
    QTimer::singleShot(0, janela.get(), [this] {
        EXPECT_TRUE(controle<QWidget>("pnlProgress")->isVisible());
        controle<QPushButton>("btnGerar")->click();
        janela->close();
        EXPECT_TRUE(janela->isVisible());
    });
    gerar();

    // Two boxes: the question asked on close, then the summary. The second click made no run and
    // no box of its own.
    ASSERT_EQ(Dialogos::Mostradas().size(), 2);
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Pergunta);
    EXPECT_EQ(Dialogos::Mostradas().last().texto, ComGerado);
    // Gives a refused close time to act, if it were going to, before checking the window is still
    // open.
    QTest::qWait(50);
    EXPECT_TRUE(janela->isVisible());
}

// While a generation works its choices cannot be changed from the keyboard or the mouse; even
// changed from code, they reach neither the second run of "Ambos", nor the choice of its report,
// nor the settings saved after it. The focus goes back where it was.
TEST_F(JanelaPrincipal, EscolhasMudadasDuranteAmbosNaoValemParaEssaGeracao) {
    escreverConfig(configValida());
    abrir();
    controle<QRadioButton>("rdAmbos")->setChecked(true);
    controle<QRadioButton>("rdDataLancamento")->setChecked(true);
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    controle<QWidget>("EditAte")->setFocus();
    // Filled inside the timer with the controls found disabled while the run works. All 11 must be
    // there.
    QStringList travados;
    QTimer::singleShot(0, janela.get(), [this, &travados] {
        for (const char* nome :
             {"EditEmpresa", "cmbEmpresa", "rdComReceita", "rdSemReceita", "rdAmbos", "rdDataLancamento",
              "rdDataVencimento", "EditDe", "EditAte", "btnConfiguracoes", "btnGerar"}) {
            if (!controle<QWidget>(nome)->isEnabled()) travados << QString::fromUtf8(nome);
        }
        // Changes made from code during the run: company 7, January, Vencimento and Com receita.
        // None of them may reach the running generation, its reports or the settings saved at its
        // end.
        controle<QLineEdit>("EditEmpresa")->setText(QStringLiteral("7"));  // a company without sales
        periodo(QDate(2024, 1, 1), QDate(2024, 1, 31));
        controle<QRadioButton>("rdDataVencimento")->setChecked(true);
        controle<QRadioButton>("rdComReceita")->setChecked(true);
    });
    gerar();

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().texto, QString(ComGerado + QStringLiteral("\r\n") + SemGerado));
    EXPECT_EQ(previewsMostrados(),
              QStringList({QString::fromUtf8("Relatório PROMED"), QString::fromUtf8("Relatório PROFARM")}));
    EXPECT_TRUE(QFileInfo::exists(ambiente->saida.filePath(QStringLiteral("PROMED - COM RECEITA_052024.TXT"))));
    // A January file would mean the second run of "Ambos" took the period changed mid-run.
    EXPECT_FALSE(QFileInfo::exists(ambiente->saida.filePath(QStringLiteral("PROMED - COM RECEITA_012024.TXT"))));
    EXPECT_EQ(travados.size(), 11) << "left enabled during the run: "
                                   << travados.join(QStringLiteral(", ")).toStdString();
    // The saved company and date kind are those of when Gerar was pressed, not the ones set during
    // the run.
    EXPECT_TRUE(configGravada().contains("Empresa=45911\r\n")) << configGravada().toStdString();
    EXPECT_TRUE(configGravada().contains("TipoData=0\r\n")) << configGravada().toStdString();
    // The locked controls are enabled again once the run ends.
    EXPECT_TRUE(controle<QWidget>("EditEmpresa")->isEnabled());
    EXPECT_TRUE(controle<QWidget>("btnGerar")->isEnabled());
    // The previews are in front; the main window keeps its focus for when it comes back.
    EXPECT_EQ(janela->focusWidget(), controle<QWidget>("EditAte"));
}

TEST_F(JanelaPrincipal, ErroAoAbrirRecusaGeracao) {
    escreverConfig(configValida());
    // The empresa table is hidden only while the window opens, so loading the companies fails and
    // shows an error box. It is restored at once for the later tests.
    ambiente->banco.executar(QStringLiteral("rename table empresa to empresa_fora"));
    abrir();
    ambiente->banco.executar(QStringLiteral("rename table empresa_fora to empresa"));
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Erro);

    Dialogos::Mostradas().clear();
    // The window opened in error refuses to generate and says to close the program, although the
    // table is back. No file is made.
    gerar();
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().titulo, QString::fromUtf8("Atenção"));
    EXPECT_TRUE(Dialogos::Mostradas().first().texto.contains(QStringLiteral("Feche o programa")));
    EXPECT_FALSE(QFileInfo::exists(ambiente->saida.filePath(QStringLiteral("PROMED - COM RECEITA_052024.TXT"))));
}

// A date typed digit by digit stays as typed, whatever was shown before; a click picks the
// section that the digits then replace. Dates the calendar lacks are shown as typed and refused
// by name when Gerar is pressed; nothing is generated and the field gets the focus.
TEST_F(JanelaPrincipal, DataDigitadaFicaComoFoiDigitada) {
    // Each case sets a field's date, enters the field in a set way (Tab, Backtab, or a click on a
    // section), types keys, and checks the text shown. When recusa is not empty, it also checks
    // the F3 refusal. Entering by Tab or Backtab must start typing at the day.
    escreverConfig(configValida());
    abrir();
    const struct {
        const char* caso;
        const char* campo;
        QDate antes;
        std::function<void()> entrar;
        QString teclas;
        QString texto;
        // Typed digits fill the sections in order. "31/1/2024" shows that '/' moves to the next
        // section and pads a single digit, giving 31/01/2024. One digit in the day gives 05, and
        // "2" typed in the year gives 0002.
        QString recusa;  // empty: a date that exists
    } casos[] = {
        {"31122026 over November", "EditAte", QDate(2026, 11, 30),
         [this] {
             clicarNaSecao(controle<CampoData>("EditDe"), 0);
             tecla(Qt::Key_Tab);
         },
         QStringLiteral("31122026"), QStringLiteral("31/12/2026"), QStringLiteral("")},
        {"31012024 over a 30-day month", "EditAte", QDate(2024, 4, 30),
         [this] {
             clicarNaSecao(controle<CampoData>("EditDe"), 0);
             tecla(Qt::Key_Tab);
         },
         QStringLiteral("31012024"), QStringLiteral("31/01/2024"), QStringLiteral("")},
        {"29022024, a leap year", "EditDe", QDate(2024, 1, 31),
         [this] {
             controle<QWidget>("rdDataLancamento")->setFocus();
             tecla(Qt::Key_Tab);
         },
         QStringLiteral("29022024"), QStringLiteral("29/02/2024"), QStringLiteral("")},
        {"29022023", "EditAte", QDate(2023, 1, 31),
         [this] {
             clicarNaSecao(controle<CampoData>("EditDe"), 2);
             tecla(Qt::Key_Tab);
         },
         QStringLiteral("29022023"), QStringLiteral("29/02/2023"),
         QStringLiteral("A data final 29/02/2023 não existe.")},
        {"31042026", "EditDe", QDate(2026, 3, 31),
         [this] {
             controle<QWidget>("EditAte")->setFocus();
             tecla(Qt::Key_Backtab);
         },
         QStringLiteral("31042026"), QStringLiteral("31/04/2026"),
         QStringLiteral("A data inicial 31/04/2026 não existe.")},
        {"a click on the month", "EditAte", QDate(2026, 11, 30),
         [this] { clicarNaSecao(controle<CampoData>("EditAte"), 1); }, QStringLiteral("12"),
         QStringLiteral("30/12/2026"), QStringLiteral("")},
        {"a click on the year", "EditAte", QDate(2026, 11, 30),
         [this] { clicarNaSecao(controle<CampoData>("EditAte"), 2); }, QStringLiteral("2024"),
         QStringLiteral("30/11/2024"), QStringLiteral("")},
        {"a click on the day, one digit", "EditDe", QDate(2026, 11, 30),
         [this] { clicarNaSecao(controle<CampoData>("EditDe"), 0); }, QStringLiteral("5"), QStringLiteral("05/11/2026"),
         QStringLiteral("")},
        {"a click on the day, then month and year", "EditDe", QDate(2026, 11, 30),
         [this] { clicarNaSecao(controle<CampoData>("EditDe"), 0); }, QStringLiteral("31/1/2024"),
         QStringLiteral("31/01/2024"), QStringLiteral("")},
        {"a click on the day of a 30-day month", "EditAte", QDate(2026, 4, 30),
         [this] { clicarNaSecao(controle<CampoData>("EditAte"), 0); }, QStringLiteral("31"),
         QStringLiteral("31/04/2026"), QStringLiteral("A data final 31/04/2026 não existe.")},
        {"a year before the ERP", "EditDe", QDate(2024, 5, 1),
         [this] { clicarNaSecao(controle<CampoData>("EditDe"), 2); }, QStringLiteral("2"), QStringLiteral("01/05/0002"),
         QStringLiteral("A data inicial 01/05/0002 não é aceita: o ano deve estar entre 1900 e 9999.")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
        auto* campo = controle<CampoData>(caso.campo);
        campo->setDate(caso.antes);
        caso.entrar();
        // Checked before typing, so a failing case shows that the field did not get the focus, not
        // that the typing went wrong.
        ASSERT_EQ(focado(), QString::fromUtf8(caso.campo));
        digitar(caso.teclas);
        EXPECT_EQ(campo->text(), caso.texto);
        // The parsed date is valid when the case is accepted, and also for the year-range refusal:
        // 01/05/0002 is a real calendar date that the window refuses for its year.
        EXPECT_EQ(campo->date().isValid(), caso.recusa.isEmpty() || caso.recusa.contains(QStringLiteral("1900")));

        if (caso.recusa.isEmpty()) continue;
        Dialogos::Mostradas().clear();
        // F3 starts a generation like Gerar does. The short wait lets its checks and the recorded
        // box happen before they are read.
        tecla(Qt::Key_F3);
        QTest::qWait(20);
        ASSERT_EQ(Dialogos::Mostradas().size(), 1);
        EXPECT_EQ(Dialogos::Mostradas().first().texto, caso.recusa);
        EXPECT_EQ(Dialogos::Mostradas().first().titulo, QString::fromUtf8("Atenção"));
        EXPECT_FALSE(janela->gerando());
        // After a refusal the focus stays on, or goes back to, the field with the bad date.
        EXPECT_EQ(focado(), QString::fromUtf8(caso.campo));
        EXPECT_EQ(campo->text(), caso.texto) << "the refused date is left as typed";
        EXPECT_TRUE(QDir(ambiente->saida.path()).isEmpty());
        EXPECT_FALSE(configGravada().contains("Empresa="));
    }
}

// Up and Down step the selected section, the day and the month going round; Left, Right and
// "/" move between the sections.
TEST_F(JanelaPrincipal, SetasDoCampoDeData) {
    abrir();
    // Each case enters EditAte by Tab from EditDe, which selects the day section, then sends the
    // keys. The day and month wrap without carrying: 30 Nov Up gives 01/11, and December Up gives
    // January of the same year. End goes to the year, Left and Right stop at the first and last
    // section, and a month step may show a day that does not exist, as 31/02/2026.
    auto* campo = controle<CampoData>("EditAte");
    const struct {
        QDate antes;
        QList<Qt::Key> teclas;
        QString texto;
    } casos[] = {
        {QDate(2026, 11, 30), {Qt::Key_Up}, QStringLiteral("01/11/2026")},
        {QDate(2026, 11, 1), {Qt::Key_Down}, QStringLiteral("30/11/2026")},
        {QDate(2026, 12, 15), {Qt::Key_Right, Qt::Key_Up}, QStringLiteral("15/01/2026")},
        {QDate(2026, 1, 15), {Qt::Key_Right, Qt::Key_Down}, QStringLiteral("15/12/2026")},
        {QDate(2026, 1, 15),
         {Qt::Key_End, Qt::Key_Down, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up},
         QStringLiteral("16/01/2025")},
        {QDate(2026, 1, 31), {Qt::Key_Right, Qt::Key_Up}, QStringLiteral("31/02/2026")},
        {QDate(2026, 1, 15), {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Up}, QStringLiteral("15/01/2027")},
        {QDate(2026, 1, 15), {Qt::Key_Left, Qt::Key_Down}, QStringLiteral("14/01/2026")},
    };
    for (const auto& caso : casos) {
        campo->setDate(caso.antes);
        controle<QWidget>("EditDe")->setFocus();
        tecla(Qt::Key_Tab);
        for (Qt::Key k : caso.teclas) tecla(k);
        EXPECT_EQ(campo->text(), caso.texto) << caso.antes.toString(Qt::ISODate).toStdString();
    }
}

// F4 opens the calendar on the date shown (or on the month typed, when the day does not exist);
// Enter there takes the date picked, Esc closes the calendar alone.
TEST_F(JanelaPrincipal, CalendarioDoCampoDeData) {
    abrir();
    auto* campo = controle<CampoData>("EditAte");
    // The calendar lives in the active popup. No popup, or a popup without a calendar, gives null,
    // which is how the test tells that the calendar closed.
    const auto calendario = []() -> QCalendarWidget* {
        QWidget* popup = QApplication::activePopupWidget();
        return popup ? popup->findChild<QCalendarWidget*>() : nullptr;
    };
    const struct {
        QDate antes;
        const char* digitado;   // typed over it first, when not empty
        QList<Qt::Key> teclas;  // in the calendar
        QDate aberta;
        QString texto;
    } casos[] = {
        {QDate(2026, 11, 30), "", {Qt::Key_Right, Qt::Key_Return}, QDate(2026, 11, 30), QStringLiteral("01/12/2026")},
        {QDate(2026, 11, 30), "31042026", {Qt::Key_Return}, QDate(2026, 4, 1), QStringLiteral("01/04/2026")},
        {QDate(2026, 11, 30), "", {Qt::Key_Down, Qt::Key_Escape}, QDate(2026, 11, 30), QStringLiteral("30/11/2026")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto.toStdString());
        campo->setDate(caso.antes);
        controle<QWidget>("EditDe")->setFocus();
        tecla(Qt::Key_Tab);
        digitar(QString::fromUtf8(caso.digitado));
        tecla(Qt::Key_F4);
        ASSERT_NE(calendario(), nullptr) << "F4 did not open the calendar";
        EXPECT_EQ(calendario()->selectedDate(), caso.aberta);
        // Keys go to the popup's own QWindow, because the popup, not the main window, receives
        // them while it is open.
        QWindow* janelaDoCalendario = QApplication::activePopupWidget()->windowHandle();
        for (Qt::Key k : caso.teclas) QTest::keyClick(janelaDoCalendario, k);
        QTest::qWait(20);
        EXPECT_EQ(calendario(), nullptr) << "the calendar stayed open";
        EXPECT_EQ(campo->text(), caso.texto);
        // Escape in the calendar closes only the popup; the main window stays open.
        EXPECT_TRUE(janela->isVisible());
    }
}

// Start after end is refused before any run: nothing is generated or saved, no preview opens, and
// the focus moves to EditDe though F3 was pressed in EditAte.
TEST_F(JanelaPrincipal, PeriodoInvertidoEhRecusadoAntesDeGerar) {
    escreverConfig(configValida());
    abrir();
    periodo(QDate(2024, 6, 1), QDate(2024, 5, 31));
    controle<QWidget>("EditAte")->setFocus();
    tecla(Qt::Key_F3);
    QTest::qWait(20);

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(
        Dialogos::Mostradas().first().texto,
        QString::fromUtf8("Período inválido: a data inicial (01/06/2024) é posterior à data final (31/05/2024)."));
    EXPECT_EQ(Dialogos::Mostradas().first().titulo, QString::fromUtf8("Atenção"));
    EXPECT_FALSE(janela->gerando());
    EXPECT_EQ(focado(), QStringLiteral("EditDe"));
    EXPECT_TRUE(QDir(ambiente->saida.path()).isEmpty());
    EXPECT_FALSE(configGravada().contains("Empresa="));
    EXPECT_TRUE(previewsMostrados().isEmpty());

    // One day is a period.
    Dialogos::Mostradas().clear();
    // 10/05/2024 is the day of the prescription sale, so a one-day period makes a normal run,
    // which the wait below lets end.
    periodo(QDate(2024, 5, 10), QDate(2024, 5, 10));
    tecla(Qt::Key_F3);
    esperarGeracao();
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_EQ(Dialogos::Mostradas().first().texto, ComGerado);
}

// Tab stops once in each group, on its checked button, whichever it is; the arrows move within a
// group.
TEST_F(JanelaPrincipal, OrdemDeTabulacaoNaoDependeDoBotaoMarcado) {
    abrir();
    const struct {
        const char* vendas;
        const char* tipoData;
    } casos[] = {
        {"rdComReceita", "rdDataLancamento"},
        {"rdSemReceita", "rdDataVencimento"},
        {"rdAmbos", "rdDataVencimento"},
        {"rdAmbos", "rdDataLancamento"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.vendas);
        controle<QRadioButton>(caso.vendas)->setChecked(true);
        controle<QRadioButton>(caso.tipoData)->setChecked(true);
        // Ten Tab stops that wrap from btnFechar back to EditEmpresa. Each radio group is one
        // stop, on whichever of its buttons is checked.
        const QStringList esperada{QStringLiteral("cmbEmpresa"),     QString::fromUtf8(caso.vendas),
                                   QString::fromUtf8(caso.tipoData), QStringLiteral("EditDe"),
                                   QStringLiteral("EditAte"),        QStringLiteral("btnConfiguracoes"),
                                   QStringLiteral("btnHistorico"),   QStringLiteral("btnGerar"),
                                   QStringLiteral("btnFechar"),      QStringLiteral("EditEmpresa")};
        controle<QWidget>("EditEmpresa")->setFocus();
        QStringList vista;
        for (int i = 0; i < esperada.size(); ++i) {
            tecla(Qt::Key_Tab);
            vista << focado();
        }
        EXPECT_EQ(vista, esperada);
        QStringList volta;
        for (int i = 0; i < esperada.size(); ++i) {
            tecla(Qt::Key_Backtab);
            volta << focado();
        }
        // Backtab from EditEmpresa visits the same stops backwards: btnFechar down to cmbEmpresa,
        // then EditEmpresa again. The reversed list skips its first element (the final
        // EditEmpresa) and appends it at the end.
        QStringList inversa{esperada.rbegin() + 1, esperada.rend()};
        inversa << QStringLiteral("EditEmpresa");
        EXPECT_EQ(volta, inversa);
    }

    // Right moves the focus within the Vendas group and checks the button it lands on. Tab then
    // goes to the date-kind group's checked button, Lançamento, the last one the loop above
    // checked.
    controle<QRadioButton>("rdComReceita")->setChecked(true);
    controle<QWidget>("rdComReceita")->setFocus();
    tecla(Qt::Key_Right);
    EXPECT_EQ(focado(), QStringLiteral("rdSemReceita"));
    EXPECT_TRUE(controle<QRadioButton>("rdSemReceita")->isChecked());
    tecla(Qt::Key_Right);
    EXPECT_EQ(focado(), QStringLiteral("rdAmbos"));
    EXPECT_TRUE(controle<QRadioButton>("rdAmbos")->isChecked());
    tecla(Qt::Key_Tab);
    EXPECT_EQ(focado(), QStringLiteral("rdDataLancamento"));
}

// Counts the key presses a control receives with a given key.
class ContadorDeTecla : public QObject {
public:
    // The filter is installed in the constructor and counts KeyPress events of one key only,
    // letting each one through. A test can see that a shortcut did not take the key away from the
    // control, nor deliver it twice.
    ContadorDeTecla(QObject* controle, int tecla) : m_tecla(tecla) { controle->installEventFilter(this); }
    int vezes = 0;
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == m_tecla) ++vezes;
        return false;
    }

private:
    int m_tecla;
};

// Keys go in through the window system (the top-level QWindow), as a real key press does, and the
// boxes they open are real and closed by a key too. Each press acts once, from any control, and
// the focused control still gets the key.
TEST_F(JanelaPrincipal, F3SemCnpjMostraUmSoAvisoDeQualquerControle) {
    // Real boxes here. ModaisPorTecla records each modal that opens and closes it by key, so the
    // window system's handling of the box is exercised too.
    Dialogos::Simular(false);
    abrir();
    const struct {
        const char* nome;
        Qt::KeyboardModifiers modificadores;
    } casos[] = {
        {"EditEmpresa", Qt::NoModifier},      {"cmbEmpresa", Qt::NoModifier}, {"rdComReceita", Qt::NoModifier},
        {"rdDataLancamento", Qt::NoModifier}, {"EditDe", Qt::ShiftModifier},  {"EditAte", Qt::ControlModifier},
        {"btnConfiguracoes", Qt::NoModifier}, {"btnGerar", Qt::NoModifier},   {"btnFechar", Qt::AltModifier},
    };
    for (const auto& [nome, modificadores] : casos) {
        SCOPED_TRACE(nome);
        // Nothing here gives the window back its activation after a box, as a desktop would.
        janela->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        controle<QWidget>(nome)->setFocus();
        QWidget* foco = QApplication::focusWidget();
        ASSERT_NE(foco, nullptr);
        // Counts F3 presses on the focused widget, which may be an inner widget of the named
        // control. Exactly one press must arrive.
        ContadorDeTecla recebidas(foco, Qt::Key_F3);
        // Created before the key, so it is watching when the warning opens.
        ModaisPorTecla modais;
        QTest::keyClick(janela->windowHandle(), Qt::Key_F3, modificadores);
        // Leaves time for a second, duplicate warning to show, if one were coming.
        QTest::qWait(100);
        ASSERT_EQ(modais.vistos.size(), 1) << modais.titulos().join(u'|').toStdString();
        EXPECT_EQ(modais.vistos.first().titulo, QString::fromUtf8("Atenção"));
        EXPECT_TRUE(modais.vistos.first().texto.contains(QStringLiteral("CNPJ da matriz")));
        EXPECT_EQ(recebidas.vezes, 1);
        // SetUp left no CNPJ, so each press ends in that warning with the focus on the settings
        // button.
        EXPECT_EQ(janela->focusWidget(), controle<QWidget>("btnConfiguracoes"));
    }
}

TEST_F(JanelaPrincipal, F9AbreUmaJanelaDeConfiguracoesEscFechaAPrincipal) {
    Dialogos::Simular(false);
    abrir();
    for (const char* nome : {"EditEmpresa", "EditAte", "btnGerar"}) {
        SCOPED_TRACE(nome);
        controle<QWidget>(nome)->setFocus();
        ModaisPorTecla modais;
        QTest::keyClick(janela->windowHandle(), Qt::Key_F9);
        QTest::qWait(100);
        // The settings window is recognised by its title. Exactly one must open per F9, while the
        // main window stays open.
        EXPECT_EQ(modais.titulos(), QStringList{QStringLiteral("FConfiguracoesQuelvar")});
        EXPECT_TRUE(janela->isVisible());
    }
    controle<QWidget>("EditEmpresa")->setFocus();
    // Escape on the main window, outside any box, closes it.
    QTest::keyClick(janela->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(janela->isVisible());
}

// F7, whatever has the focus, opens one Histórico window, as its button says.
TEST_F(JanelaPrincipal, F7AbreUmaJanelaDeHistorico) {
    Dialogos::Simular(false);
    abrir();
    EXPECT_EQ(controle<QPushButton>("btnHistorico")->text(), QString::fromUtf8("Histórico (F7)"));
    for (const char* nome : {"EditEmpresa", "EditAte", "btnGerar"}) {
        SCOPED_TRACE(nome);
        controle<QWidget>(nome)->setFocus();
        ModaisPorTecla modais;
        QTest::keyClick(janela->windowHandle(), Qt::Key_F7);
        QTest::qWait(100);
        EXPECT_EQ(modais.titulos(), QStringList{QString::fromUtf8("Histórico")});
        EXPECT_TRUE(janela->isVisible());
    }
}

// With valid settings, one F3 from a date field must make one run: a single success box and a
// single PROMED preview.
TEST_F(JanelaPrincipal, F3ComTudoPreenchidoFazUmaSoGeracao) {
    Dialogos::Simular(false);
    escreverConfig(configValida());
    abrir();
    periodo(QDate(2024, 5, 1), QDate(2024, 5, 31));
    controle<QWidget>("EditDe")->setFocus();
    ModaisPorTecla modais;
    QTest::keyClick(janela->windowHandle(), Qt::Key_F3);
    // The short wait lets the key start the run before gerando() is polled. The longer one after
    // it lets the summary box open so it can be counted.
    QTest::qWait(50);
    esperarGeracao();
    QTest::qWait(200);
    ASSERT_EQ(modais.vistos.size(), 1) << modais.titulos().join(u'|').toStdString();
    EXPECT_EQ(modais.vistos.first().titulo, Sucesso);
    EXPECT_EQ(modais.vistos.first().texto, ComGerado);
    EXPECT_EQ(previewsMostrados(), QStringList{QString::fromUtf8("Relatório PROMED")});
}

}  // namespace
