/*
 * Drives the branch export settings window through real mouse and key events, against one database
 * and one settings folder set up once for the whole suite. Before each test, SetUp switches
 * message boxes to recorded ones, deletes the settings file, drops the code table and reloads five
 * fixed branches, so every test starts from a known state. Loops that reuse one test's state
 * repeat the resets they need. Janela opens the window and reaches its controls by object name.
 * The fixture reads back what a save left: the settings file, the stored codes and the recorded
 * messages.
 */
#include "BancoTeste.h"
#include "ModaisPorTecla.h"
#include "dados/ConexaoCompartilhada.h"
#include "dados/ConfiguracaoExportacao.h"
#include "forms/Dialogos.h"
#include "forms/UConfiguracoesQuelvar.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// gtest looks this overload up to print QString values in failure messages, so a mismatch shows
// the text in quotes instead of a byte dump.
void PrintTo(const QString& texto, std::ostream* saida) { *saida << '"' << texto.toStdString() << '"'; }

namespace {

// Name of the settings file inside the suite's folder; caminhoArquivo joins it to that folder, and
// the window reads and writes it there.
const char* const ArquivoConfiguracao = "ExportacaoQuelvar.ini";

// Branches 1, 2 and 5 are listed; 3 is an office and 4 is deleted.
const char* const Filiais =
    "DELETE FROM filial;\n"
    "INSERT INTO filial (filial_id, nome, cgc, escritorio, apagado) VALUES\n"
    " (1, 'MATRIZ', '12345678000195', 'N', 'N'),\n"
    " (2, 'LOJA CENTRO', '12345678000276', 'N', 'N'),\n"
    " (3, 'ESCRITORIO', '12345678000357', 'S', 'N'),\n"
    " (4, 'LOJA FECHADA', '12345678000438', 'N', 'S'),\n"
    " (5, 'LOJA SÃO JOSÉ', NULL, 'N', 'N');\n";

// Lets a test create the code table and fill it before the window opens, since SetUp drops it; the
// window must then find the table and keep it. The column takes up to 20 characters, so codes
// longer than the grid's four, such as 123456 or APAGADA, can be stored.
const char* const CriarTabelaCodigos =
    "CREATE TABLE quelvar_config_filial (filial_id INT(11) NOT NULL DEFAULT 0, "
    "codigo_quelvar VARCHAR(20) NOT NULL DEFAULT '', PRIMARY KEY (filial_id))";

// One database and one settings folder for the whole program, as the window reaches the
// process-wide connection.
struct Ambiente : ErpConectado {
    // Connects once when the suite starts; SetUpTestSuite builds it and TearDownTestSuite deletes
    // it.
    Ambiente() { conectar(); }
};
// Null outside the suite's lifetime; the fixture's static helpers dereference it, so they work
// only between SetUpTestSuite and TearDownTestSuite.
Ambiente* ambiente = nullptr;

// The window, shown and active, with its controls at hand.
struct Janela {
    // Built with each Janela, so whatever the window does on opening, such as creating the table
    // and loading the file and branches, has happened before a test's next line runs.
    TFConfiguracoesQuelvar janela;

    Janela() {
        janela.show();
        janela.activateWindow();
        // Keys sent through the window handle reach the focused widget only while the window is
        // active, so a window that never activates fails here instead of in a later key check.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    }

    template <typename T = QWidget>
    T* controle(const char* nome) {
        // T picks the cast, QWidget by default; controls are found by the object names the window
        // gives them.
        T* c = janela.findChild<T*>(QString::fromUtf8(nome));
        // EXPECT rather than ASSERT, since gtest's ASSERT needs a function returning void; a
        // missing name is reported with that name and null comes back.
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    QLineEdit* cnpj() { return controle<QLineEdit>("EdCNPJMatriz"); }
    QLineEdit* nome() { return controle<QLineEdit>("EditNome"); }
    QLineEdit* caminho() { return controle<QLineEdit>("EditCaminhoTxt"); }
    QTableView* grade() { return controle<QTableView>("gradeFiliais"); }
    // Nothing here gives the window back its activation after a box, as a desktop would.
    void activateWindow() {
        janela.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&janela));
    }
    // The model behind the grid; every cell read and every direct setData in the tests goes
    // through it.
    QAbstractItemModel* filiais() { return grade()->model(); }

    void digitarCnpj(const QString& digitos) {
        cnpj()->setFocus();
        // The field shows its digits formatted, as 12.345.678/0001-95, so the cursor is put at its
        // start for the typed digits to fill it from the first position.
        cnpj()->setCursorPosition(0);
        QTest::keyClicks(cnpj(), digitos);
    }
    // QTest types ASCII only; the accented names go in as one typed insertion.
    void digitarNome(const QString& texto) {
        nome()->setFocus();
        // insert puts the whole text at the cursor at once, so a field that already holds text
        // keeps it; tests that need only the new text clear the field first.
        nome()->insert(texto);
    }
    void escolherPasta(const QString& pasta) {
        // Queues the folder the recorded chooser returns on the next button press; a press with
        // nothing queued acts as a cancelled chooser, as
        // EscolhaDePastaAcrescentaOSeparadorUmaSoVez shows.
        Dialogos::ProximaPasta(pasta);
        QTest::mouseClick(controle<QPushButton>("ButtonDiretorio"), Qt::LeftButton);
    }
    // Opens the cell editor of a grid cell and returns it, focused.
    QLineEdit* editarCelula(int linha, int coluna) {
        grade()->setFocus();
        const QModelIndex indice = filiais()->index(linha, coluna);
        grade()->setCurrentIndex(indice);
        // edit opens the cell's editor, which takes the focus; the focus widget is therefore the
        // editor, and the cast gives null when the cell cannot be edited.
        grade()->edit(indice);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        EXPECT_NE(editor, nullptr);
        // Selected so that typed text replaces the cell's value instead of adding to it.
        if (editor) editor->selectAll();
        return editor;
    }
    // A key as the user presses it: through the window system into the window, which hands it to
    // whatever has the focus.
    void tecla(Qt::Key k, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
        // Sent to the QWindow instead of a widget, so Qt routes the key as for a real press: to
        // the focused widget first and, when that ignores it, up through its parents. The tests of
        // keys the window itself handles rely on that climb.
        QTest::keyClick(janela.windowHandle(), k, modificadores);
    }
    // Characters through the window system, one key each.
    void digitar(const char* texto) {
        // Each char goes as its own key, so only characters that have a key of their own, such as
        // ASCII digits and letters, belong here.
        for (const char* c = texto; *c; ++c) QTest::keyClick(janela.windowHandle(), *c);
    }
    // The grid's open cell editor; null when none is open.
    QLineEdit* editorAberto() {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // A cell editor is parented to the grid's viewport, which tells it apart from the window's
        // own line edits such as the name field.
        return editor && editor->parentWidget() == grade()->viewport() ? editor : nullptr;
    }
    void preencherValidos() {
        // 12345678000195 carries valid check digits, 95 for 123456780001, so a save started after
        // this passes validation unless the test breaks something else.
        digitarCnpj(QStringLiteral("12345678000195"));
        digitarNome(QStringLiteral("Farmácia Boa Saúde"));
        escolherPasta(QStringLiteral("/tmp/saida"));
    }
    // DisplayRole text, which for the code column is the code as typed, not the form the file
    // carries.
    QString celula(int linha, int coluna) { return filiais()->index(linha, coluna).data().toString(); }
};

class ConfiguracoesTeste : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ambiente = new Ambiente; }
    static void TearDownTestSuite() {
        delete ambiente;
        ambiente = nullptr;
    }

    void SetUp() override {
        // Recorded mode: boxes are kept in Dialogos::Mostradas instead of being shown, so no test
        // waits on a modal.
        Dialogos::Simular(true);
        // With the file removed and the code table dropped, every test opens the window as on a
        // first run; the branch script then puts back the five branches a test may have changed.
        QFile::remove(caminhoArquivo());
        banco().executar(QStringLiteral("DROP TABLE IF EXISTS quelvar_config_filial"));
        banco().executarScript(QString::fromUtf8(Filiais));
    }
    // Turns recording off again; the next test's SetUp turns it back on.
    void TearDown() override { Dialogos::Simular(false); }

    static BancoTeste& banco() { return ambiente->banco; }
    static QString caminhoArquivo() { return ambiente->pasta.caminho() + QString::fromUtf8(ArquivoConfiguracao); }
    static QString arquivo() {
        QFile f(caminhoArquivo());
        // Latin-1, the same encoding escreverArquivo writes, so accented names such as Farmácia
        // read back as written; a missing file reads as an empty string, which lets tests call
        // contains without first checking that the file exists.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    static void escreverArquivo(const QString& conteudo) {
        ambiente->pasta.escreverArquivo(QString::fromUtf8(ArquivoConfiguracao), conteudo.toLatin1());
    }
    // "id=code" of every stored row, by id.
    static QString codigos() {
        // group_concat over no rows gives NULL, and coalesce turns that into an empty string, so
        // an empty table compares equal to an empty QString. Example: rows (2,'0042') and (1,'')
        // give 1=,2=0042.
        return banco().valor(QStringLiteral(
            "SELECT coalesce(group_concat(concat(filial_id, '=', codigo_quelvar) ORDER BY filial_id), '') "
            "FROM quelvar_config_filial"));
    }
    static bool tabelaExiste() {
        // Looks in information_schema only within the connected schema, so a table of that name
        // elsewhere does not count; the count comes back as text, hence the comparison with "1".
        return banco().valor(
                   QStringLiteral("SELECT count(*) FROM information_schema.tables WHERE table_schema = database() "
                                  "AND table_name = 'quelvar_config_filial'")) == QStringLiteral("1");
    }
    static QStringList mensagens() {
        QStringList textos;
        // Every recorded message in the order shown, confirmations included.
        for (const Dialogos::Mensagem& m : Dialogos::Mostradas()) textos << m.texto;
        return textos;
    }
    // The messages but the confirmation a save ends with.
    static QStringList avisos() {
        QStringList textos;
        for (const Dialogos::Mensagem& m : Dialogos::Mostradas())
            if (m.icone != Dialogos::Icone::Informacao) textos << m.texto;
        return textos;
    }
    // The confirmation a save ended with; empty when none.
    static QString confirmacao() {
        // The first informational message wins; the tests expect at most one.
        for (const Dialogos::Mensagem& m : Dialogos::Mostradas())
            if (m.icone == Dialogos::Icone::Informacao) return m.texto;
        return {};
    }
};

TEST_F(ConfiguracoesTeste, AoAbrirCriaATabelaELeArquivoEFiliaisListadas) {
    // CRLF line ends and an accented name; opening must read all three keys into their fields.
    escreverArquivo(QStringLiteral(
        "[CONFIG]\r\nDiretorio=/dados/saida/\r\nCNPJMatriz=12345678000195\r\nNomeMatriz=Farmácia Central\r\n"));
    // The table must not exist yet, so its presence after opening proves the window created it.
    ASSERT_FALSE(tabelaExiste());
    Janela j;
    // An opening that goes well shows no box at all.
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    EXPECT_TRUE(tabelaExiste());
    // The stored 14 digits are shown in the field's formatted form.
    EXPECT_EQ(j.cnpj()->displayText(), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(j.nome()->text(), QStringLiteral("Farmácia Central"));
    EXPECT_EQ(j.caminho()->text(), QStringLiteral("/dados/saida/"));
    // The CNPJ field has the focus when the window opens.
    EXPECT_EQ(QApplication::focusWidget(), j.cnpj());

    // The listed branches first; after them the office and the deleted branch, marked.
    ASSERT_EQ(j.filiais()->rowCount(), 5);
    ASSERT_EQ(j.filiais()->columnCount(), 3);
    // Branch 5 comes before 3 and 4 despite its higher id: listed branches go first by id, then
    // the ones outside the list with their reason appended. Branch 5's NULL CNPJ shows as empty,
    // and no code is stored yet, so every third column is empty.
    const QStringList esperadas[] = {
        {QStringLiteral("1 - MATRIZ"), QStringLiteral("12345678000195"), QStringLiteral("")},
        {QStringLiteral("2 - LOJA CENTRO"), QStringLiteral("12345678000276"), QStringLiteral("")},
        {QStringLiteral("5 - LOJA SÃO JOSÉ"), QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("3 - ESCRITORIO (escritório)"), QStringLiteral("12345678000357"), QStringLiteral("")},
        {QStringLiteral("4 - LOJA FECHADA (apagada)"), QStringLiteral("12345678000438"), QStringLiteral("")}};
    for (int linha = 0; linha < 5; ++linha)
        for (int coluna = 0; coluna < 3; ++coluna)
            EXPECT_EQ(j.celula(linha, coluna), esperadas[linha][coluna]) << linha << "," << coluna;
    // The grid's current cell starts on the first row.
    EXPECT_EQ(j.grade()->currentIndex().row(), 0);
}

TEST_F(ConfiguracoesTeste, GradeTemOsTitulosLarguraseSoCodigoECnpjEditaveis) {
    Janela j;
    // Title, width in pixels and editability of each column; only CNPJ and the code can be edited,
    // and the name column is read only.
    const struct {
        const char* titulo;
        int largura;
        bool editavel;
    } colunas[] = {{"Filial", 240, false}, {"CNPJ", 108, true}, {"Código Quelvar", 88, true}};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(j.filiais()->headerData(c, Qt::Horizontal).toString(), QString::fromUtf8(colunas[c].titulo));
        EXPECT_EQ(j.grade()->columnWidth(c), colunas[c].largura);
        EXPECT_EQ(j.filiais()->index(0, c).flags().testFlag(Qt::ItemIsEditable), colunas[c].editavel) << c;
    }
    EXPECT_EQ(j.filiais()->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), QColor(252, 253, 189));
    EXPECT_TRUE(j.grade()->verticalHeader()->isHidden());
}

TEST_F(ConfiguracoesTeste, AbrirDuasVezesCriaATabelaUmaSoVezERecarrega) {
    {
        // The first window closes at the end of this block, before the row below is inserted.
        Janela primeira;
        EXPECT_TRUE(tabelaExiste());
    }
    // A row added after the first opening; if the second opening dropped and recreated the table,
    // codigos would come back empty.
    banco().executar(QStringLiteral("INSERT INTO quelvar_config_filial VALUES (2, '0042')"));
    // The file changes between the openings as well, and the second window must show the new name,
    // so loading happens on every opening.
    escreverArquivo(QStringLiteral("[CONFIG]\r\nNomeMatriz=Outra\r\n"));
    Janela segunda;
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join(u'|').toStdString();
    EXPECT_EQ(codigos(), QStringLiteral("2=0042")) << "the second opening must not recreate the table";
    EXPECT_EQ(segunda.celula(1, 2), QStringLiteral("0042"));
    EXPECT_EQ(segunda.nome()->text(), QStringLiteral("Outra"));
}

// The code is what the grid is for: Tab into the grid and type, or click a branch's name and
// type, and the code takes the digits; the branch's name never does.
TEST_F(ConfiguracoesTeste, DigitarNaGradeVaiParaOCodigo) {
    Janela j;
    j.preencherValidos();
    // The click goes to the window handle at the cell's centre, mapped from viewport into window
    // coordinates, so the press reaches the grid as a real click does.
    const auto clicarNaCelula = [&](int linha, int coluna) {
        const QRect celula = j.grade()->visualRect(j.filiais()->index(linha, coluna));
        QTest::mouseClick(j.janela.windowHandle(), Qt::LeftButton, {},
                          j.grade()->viewport()->mapTo(&j.janela, celula.center()));
    };
    // Unlike Janela::digitar, ends with Return, so each typed code is committed before the next
    // click.
    const auto digitar = [&](const char* texto) {
        for (const char* c = texto; *c; ++c) QTest::keyClick(j.janela.windowHandle(), *c);
        j.tecla(Qt::Key_Return);
    };

    j.controle("ButtonDiretorio")->setFocus();
    // Tab from the folder button must land in the grid, the next control in tab order.
    j.tecla(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), j.grade());
    // The current cell is on row 0; whatever its column, the digits must end up in the code
    // column.
    digitar("12");
    clicarNaCelula(1, 0);
    digitar("34");
    clicarNaCelula(2, 0);
    // Clicking row 2's name made that cell current; Right moves one column, to its CNPJ cell.
    j.tecla(Qt::Key_Right);
    digitar("5");  // into the CNPJ, which can be edited too, not into the code

    EXPECT_EQ(j.celula(0, 2), QStringLiteral("12"));
    EXPECT_EQ(j.celula(1, 2), QStringLiteral("34"));
    EXPECT_EQ(j.celula(2, 1), QStringLiteral("5"));
    EXPECT_EQ(j.celula(2, 2), QStringLiteral(""));
    // The names stay whole, still in the form id - name.
    for (int linha = 0; linha < 3; ++linha)
        EXPECT_TRUE(j.celula(linha, 0).contains(QStringLiteral(" - "))) << j.celula(linha, 0).toStdString();
    j.tecla(Qt::Key_F3);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
    // Every listed branch gets a row even with an empty code, as 5= shows, while the CNPJ typed
    // into the grid does not reach the code table.
    EXPECT_EQ(codigos(), QStringLiteral("1=12,2=34,5="));
}

TEST_F(ConfiguracoesTeste, CodigoGuardadoComMaisDeQuatroCaracteresApareceCortado) {
    banco().executar(QString::fromUtf8(CriarTabelaCodigos));
    banco().executar(
        QStringLiteral("INSERT INTO quelvar_config_filial VALUES (1, '123456'), (3, 'OFIC99'), (4, 'APAG')"));
    Janela j;
    // The stored 123456 of branch 1 is shown as its first four characters.
    EXPECT_EQ(j.celula(0, 2), QStringLiteral("1234"));
}

TEST_F(ConfiguracoesTeste, ValidacaoMostraAMensagemMoveOFocoENaoGravaNada) {
    // One case per validation rule, each with the message and the control the focus must move to.
    // For the wrong check digit, the mod-11 CNPJ digits of 123456780001 are 9 and then 5, so 94 is
    // refused and the message names 95.
    const struct {
        const char* caso;
        QString cnpj;
        QString nome;
        QString pasta;
        QString mensagem;
        const char* foco;
    } casos[] = {
        {"nothing typed", QStringLiteral(""), QStringLiteral(""), QStringLiteral(""),
         QStringLiteral("Informe o campo \"CNPJ da matriz\"."), "EdCNPJMatriz"},
        {"some positions filled", QStringLiteral("1234"), QStringLiteral("Nome"), QStringLiteral("/tmp"),
         QStringLiteral("CNPJ inválido: tem 4 dígitos, e o CNPJ tem 14."), "EdCNPJMatriz"},
        {"wrong check digit", QStringLiteral("12345678000194"), QStringLiteral("Nome"), QStringLiteral("/tmp"),
         QStringLiteral("CNPJ inválido: os dígitos verificadores não conferem (para 123456780001, seriam 95)."),
         "EdCNPJMatriz"},
        {"eight digits, wrong check digit", QStringLiteral("12345670"), QStringLiteral("Nome"), QStringLiteral("/tmp"),
         QStringLiteral("CNPJ inválido: o último dígito não confere com os sete primeiros."), "EdCNPJMatriz"},
        {"blocked value", QStringLiteral("11111111111111"), QStringLiteral("Nome"), QStringLiteral("/tmp"),
         QStringLiteral("CNPJ inválido: um só algarismo repetido não é um CNPJ."), "EdCNPJMatriz"},
        {"zeros", QStringLiteral("00000000"), QStringLiteral("Nome"), QStringLiteral("/tmp"),
         QStringLiteral("CNPJ inválido: o número é zero."), "EdCNPJMatriz"},
        {"blank name", QStringLiteral("12345678000195"), QStringLiteral("   "), QStringLiteral("/tmp"),
         QStringLiteral("Informe o campo \"Razão social\"."), "EditNome"},
        {"no folder", QStringLiteral("12345678000195"), QStringLiteral("Nome"), QStringLiteral(""),
         QStringLiteral("Selecione o caminho para armazenar os arquivos \".TXT\"."), "ButtonDiretorio"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Dialogos::Mostradas().clear();
        Janela j;
        // An empty string skips the step, so that field stays as the window opened it, empty
        // because SetUp deleted the file.
        if (!caso.cnpj.isEmpty()) j.digitarCnpj(caso.cnpj);
        if (!caso.nome.isEmpty()) j.digitarNome(caso.nome);
        if (!caso.pasta.isEmpty()) j.escolherPasta(caso.pasta);
        // The focus is put on the name first, so a case expecting another control proves that the
        // refusal moved it; the button is clicked directly, not through the window.
        j.controle<QLineEdit>("EditNome")->setFocus();
        QTest::mouseClick(j.controle<QPushButton>("btnSalvar"), Qt::LeftButton);

        // Checking stops at the first rule that fails: with everything empty only the CNPJ message
        // appears, and a name of three spaces counts as empty.
        ASSERT_EQ(Dialogos::Mostradas().size(), 1);
        EXPECT_EQ(Dialogos::Mostradas().first().texto, caso.mensagem);
        EXPECT_EQ(Dialogos::Mostradas().first().titulo, QStringLiteral("Atenção"));
        EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Aviso);
        EXPECT_EQ(QApplication::focusWidget(), j.controle(caso.foco));
        EXPECT_TRUE(j.janela.isVisible());
        // A refused save writes neither the file nor any code, and keeps the window open.
        EXPECT_FALSE(QFile::exists(caminhoArquivo()));
        EXPECT_EQ(codigos(), QStringLiteral(""));
    }
}

// A key a control ignores climbs to its parents; the window must act on it once.
TEST_F(ConfiguracoesTeste, F3ComCamposVaziosMostraUmaSoMensagemDeQualquerControle) {
    // Every control of the window, the grid and the Cancel button included; the expected list
    // holds exactly one message, so a key acted on twice would show two.
    for (const char* controle :
         {"EdCNPJMatriz", "EditNome", "EditCaminhoTxt", "ButtonDiretorio", "gradeFiliais", "btnCancelar"}) {
        SCOPED_TRACE(controle);
        Dialogos::Mostradas().clear();
        Janela j;
        j.controle(controle)->setFocus();
        j.tecla(Qt::Key_F3);
        EXPECT_EQ(mensagens(), QStringList{QStringLiteral("Informe o campo \"CNPJ da matriz\".")});
        // The failed save leaves the window open.
        EXPECT_TRUE(j.janela.isVisible());
    }
}

// The same with the real message box, closed by a key as a user would; each key acts once and the
// window ends once.
TEST_F(ConfiguracoesTeste, TeclasAgemUmaVezComCaixasReais) {
    // Real boxes for this test.
    Dialogos::Simular(false);
    Janela j;
    int terminos = 0;
    // Counts finished signals, to prove the window ends once even though the Escape below reaches
    // a cell editor and the window.
    QObject::connect(&j.janela, &QDialog::finished, [&] { ++terminos; });
    for (const char* controle : {"EditNome", "gradeFiliais"}) {
        SCOPED_TRACE(controle);
        j.controle(controle)->setFocus();
        // Lives for one iteration only, so vistos holds only the boxes that this F3 raised.
        ModaisPorTecla modais;
        j.tecla(Qt::Key_F3);
        // Gives the box time to open and be closed before the count is read.
        QTest::qWait(100);
        ASSERT_EQ(modais.vistos.size(), 1) << modais.titulos().join(u'|').toStdString();
        EXPECT_EQ(modais.vistos.first().titulo, QStringLiteral("Atenção"));
        EXPECT_EQ(modais.vistos.first().texto, QStringLiteral("Informe o campo \"CNPJ da matriz\"."));
        EXPECT_TRUE(j.janela.isVisible());
    }
    // Reactivated, because key delivery through the window handle needs an active window.
    j.activateWindow();
    QLineEdit* editor = j.editarCelula(0, 2);
    ASSERT_NE(editor, nullptr);
    // Escape while a cell editor is open ends the whole window as a cancel, not only the edit.
    j.tecla(Qt::Key_Escape);
    QTest::qWait(50);
    EXPECT_FALSE(j.janela.isVisible());
    EXPECT_EQ(terminos, 1);
    EXPECT_EQ(j.janela.result(), QDialog::Rejected);
}

TEST_F(ConfiguracoesTeste, SalvarGravaAsTresChavesSemApararEUmaLinhaPorFilialListada) {
    // A key the window does not own; a save must keep it.
    escreverArquivo(QStringLiteral("[CONFIG]\r\nEmpresa=7\r\n"));
    banco().executar(QString::fromUtf8(CriarTabelaCodigos));
    // 123456 for branch 1 is shown cut to 1234; branches 3 and 4, outside the list, have codes of
    // their own.
    banco().executar(
        QStringLiteral("INSERT INTO quelvar_config_filial VALUES (1, '123456'), (3, 'OFIC99'), (4, 'APAG')"));
    Janela j;
    j.digitarCnpj(QStringLiteral("12345678000195"));
    // Spaces at both ends; the file must carry them as typed.
    j.digitarNome(QStringLiteral("  Farmácia Boa Saúde "));
    j.escolherPasta(QStringLiteral("/tmp/saida"));
    QLineEdit* editor = j.editarCelula(1, 2);
    ASSERT_NE(editor, nullptr);
    // The editor's text is selected, so ABCD replaces branch 2's empty code.
    QTest::keyClicks(editor, QStringLiteral("ABCD"));
    QTest::keyClick(editor, Qt::Key_Return);
    QLineEdit* editorCnpj = j.editarCelula(0, 1);
    ASSERT_NE(editorCnpj, nullptr);
    // The grid's CNPJ cell of branch 1 changes, yet the filial table's cgc is the same after the
    // save.
    QTest::keyClicks(editorCnpj, QStringLiteral("99999999999999"));
    QTest::keyClick(editorCnpj, Qt::Key_Return);

    j.nome()->setFocus();
    // F3 from the name field saves and closes the window with Accepted.
    j.tecla(Qt::Key_F3);

    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
    EXPECT_FALSE(j.janela.isVisible());
    EXPECT_EQ(j.janela.result(), QDialog::Accepted);
    const QString texto = arquivo();
    const QString sep = QDir::separator();
    // The chosen folder comes back with native separators and one trailing separator; /tmp/saida
    // becomes /tmp/saida/ where the separator is a slash.
    const QString linhaDiretorio = QStringLiteral("Diretorio=") +
                                   QDir::toNativeSeparators(QStringLiteral("/tmp/saida")) + sep +
                                   QStringLiteral("\r\n");
    // Positions of the three lines; the checks below need them in the order Diretorio, CNPJMatriz,
    // NomeMatriz.
    const int d = texto.indexOf(linhaDiretorio);
    const int c = texto.indexOf(QStringLiteral("CNPJMatriz=12345678000195\r\n"));
    const int n = texto.indexOf(QStringLiteral("NomeMatriz=  Farmácia Boa Saúde \r\n"));
    EXPECT_TRUE(texto.contains(QStringLiteral("Empresa=7\r\n")));
    EXPECT_GE(d, 0) << texto.toStdString();
    EXPECT_GT(c, d) << texto.toStdString();
    EXPECT_GT(n, c) << texto.toStdString();
    // Branch 1 is saved with the 1234 the grid shows, not the stored 123456; 3 and 4, never
    // edited, keep OFIC99 and APAG.
    EXPECT_EQ(codigos(), QStringLiteral("1=1234,2=ABCD,3=OFIC99,4=APAG,5="))
        << "offices and deleted branches stay as they were";
    EXPECT_EQ(banco().valor(QStringLiteral("SELECT cgc FROM filial WHERE filial_id = 1")),
              QStringLiteral("12345678000195"));
}

TEST_F(ConfiguracoesTeste, CnpjDeOitoDigitosEhAceitoEGuardadoComAsPosicoesVaziasEmBranco) {
    Janela j;
    // Eight digits are accepted as a CNPJ: 12345674 passes here, while 12345670 is refused in the
    // validation test.
    j.digitarCnpj(QStringLiteral("12345674"));
    j.digitarNome(QStringLiteral("Nome"));
    j.escolherPasta(QStringLiteral("/tmp"));
    j.tecla(Qt::Key_F3);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
    // The file field is 14 wide, so the eight digits are followed by six spaces.
    EXPECT_TRUE(arquivo().contains(QStringLiteral("CNPJMatriz=12345674      \r\n"))) << arquivo().toStdString();
    // Reading it back drops the padding.
    EXPECT_EQ(ConfiguracaoExportacao::LerCNPJMatriz(), QStringLiteral("12345674"));
}

TEST_F(ConfiguracoesTeste, F3DentroDeUmaCelulaEmEdicaoGuardaOQueFoiDigitado) {
    Janela j;
    j.preencherValidos();
    QLineEdit* editor = j.editarCelula(2, 2);
    ASSERT_NE(editor, nullptr);
    // Still in the editor, not committed, when F3 arrives, and Shift does not keep F3 from saving.
    QTest::keyClicks(editor, QStringLiteral("77"));
    j.tecla(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
    EXPECT_FALSE(j.janela.isVisible());
    // Branch 5's 77 is stored, so the open editor's text is committed before the save reads the
    // grid.
    EXPECT_EQ(codigos(), QStringLiteral("1=,2=,5=77"));
}

TEST_F(ConfiguracoesTeste, CancelarNaoGravaNada) {
    const struct {
        const char* caso;
        // Each way of cancelling runs on a fresh window with valid data filled in, so a save made
        // by mistake would leave a file and rows behind.
        std::function<void(Janela&)> cancelar;
    } casos[] = {
        {"button", [](Janela& j) { QTest::mouseClick(j.controle<QPushButton>("btnCancelar"), Qt::LeftButton); }},
        {"Esc in a field", [](Janela& j) { j.tecla(Qt::Key_Escape); }},
        {"Ctrl+Esc in the grid",
         [](Janela& j) {
             j.grade()->setFocus();
             j.tecla(Qt::Key_Escape, Qt::ControlModifier);
         }},
        {"Esc while a code is being edited",
         [](Janela& j) {
             QLineEdit* editor = j.editarCelula(0, 2);
             // ASSERT inside this void lambda leaves only the lambda; the checks after the call
             // still run.
             ASSERT_NE(editor, nullptr);
             QTest::keyClicks(editor, QStringLiteral("12"));
             // Escape with a cell editor open must end the window, not merely close the editor.
             j.tecla(Qt::Key_Escape);
         }},
        {"close box", [](Janela& j) { j.janela.close(); }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Janela j;
        j.preencherValidos();
        caso.cancelar(j);
        EXPECT_FALSE(j.janela.isVisible());
        EXPECT_EQ(j.janela.result(), QDialog::Rejected);
        EXPECT_FALSE(QFile::exists(caminhoArquivo()));
        EXPECT_EQ(codigos(), QStringLiteral(""));
        // Cancelling shows no box at all, not even a confirmation.
        EXPECT_TRUE(mensagens().isEmpty());
    }
}

TEST_F(ConfiguracoesTeste, GradeNaoAcrescentaNemApagaLinhas) {
    Janela j;
    const int linhas = j.filiais()->rowCount();
    ASSERT_EQ(linhas, 5);
    j.grade()->setFocus();
    // The last row's code cell is current, so Down has no row to go to; none of the three keys may
    // change the row count.
    j.grade()->setCurrentIndex(j.filiais()->index(linhas - 1, 2));
    for (auto [k, m] : {std::pair{Qt::Key_Insert, Qt::NoModifier}, std::pair{Qt::Key_Down, Qt::NoModifier},
                        std::pair{Qt::Key_Delete, Qt::ControlModifier}}) {
        j.tecla(k, m);
        EXPECT_EQ(j.filiais()->rowCount(), linhas) << k;
    }
    // The model itself refuses to insert or remove rows, not only the keys.
    EXPECT_FALSE(j.filiais()->insertRows(3, 1));
    EXPECT_FALSE(j.filiais()->removeRows(0, 1));
    EXPECT_TRUE(mensagens().isEmpty());
    j.preencherValidos();
    j.tecla(Qt::Key_F3);
    // After all the attempts, a save still stores just the three listed branches.
    EXPECT_EQ(codigos(), QStringLiteral("1=,2=,5="));
}

TEST_F(ConfiguracoesTeste, FalhaNumReplaceParaNaquelaFilialEMostraOErro) {
    banco().executar(QString::fromUtf8(CriarTabelaCodigos));
    // Makes the insert for branch 2 fail with a server error, while the trigger lets branches 1
    // and 5 through.
    banco().executar(QStringLiteral(
        "CREATE TRIGGER recusa_filial_2 BEFORE INSERT ON quelvar_config_filial FOR EACH ROW "
        "BEGIN IF NEW.filial_id = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'filial 2 recusada'; END IF; END"));
    Janela j;
    j.preencherValidos();
    // Codes 10, 11 and 12 for branches 1, 2 and 5, set on the model directly.
    for (int linha = 0; linha < 3; ++linha)
        j.filiais()->setData(j.filiais()->index(linha, 2), QString::number(linha + 10));
    // The current row is 2 before the save; the failure must leave it there.
    j.grade()->setCurrentIndex(j.filiais()->index(2, 1));
    j.tecla(Qt::Key_F3);

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    const Dialogos::Mensagem& erro = Dialogos::Mostradas().first();
    // The box carries the server's text, ending with a period, under the program's own name as its
    // title.
    EXPECT_TRUE(erro.texto.startsWith(QStringLiteral("filial 2 recusada"))) << erro.texto.toStdString();
    EXPECT_TRUE(erro.texto.endsWith(u'.'));
    EXPECT_EQ(erro.titulo, QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    EXPECT_EQ(erro.icone, Dialogos::Icone::Erro);
    // Rows are written in grid order: branch 1 goes in, branch 2 fails, and branch 5 is never
    // attempted.
    EXPECT_EQ(codigos(), QStringLiteral("1=10"))
        << "the rows before the failing one stay stored, the rest is not tried";
    // The settings file is written before the rows, so it holds the CNPJ although the save failed.
    EXPECT_TRUE(arquivo().contains(QStringLiteral("CNPJMatriz=12345678000195")));
    // The window stays open so the save can be tried again.
    EXPECT_TRUE(j.janela.isVisible());
    EXPECT_EQ(j.grade()->currentIndex().row(), 2);
}

TEST_F(ConfiguracoesTeste, ErroAoCarregarFiliaisEhMostradoEAJanelaAbreComOQueCarregou) {
    escreverArquivo(QStringLiteral("[CONFIG]\r\nNomeMatriz=Farmácia\r\n"));
    // With the branch table renamed away, loading the branches fails.
    banco().executar(QStringLiteral("RENAME TABLE filial TO filial_guardada"));
    // Runs at scope exit even when an ASSERT returns early, so later tests find the branch table
    // again.
    auto devolver = qScopeGuard([] { banco().executar(QStringLiteral("RENAME TABLE filial_guardada TO filial")); });
    Janela j;
    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    EXPECT_TRUE(Dialogos::Mostradas().first().texto.contains(QStringLiteral("filial")))
        << mensagens().join(u'|').toStdString();
    EXPECT_EQ(Dialogos::Mostradas().first().icone, Dialogos::Icone::Erro);
    EXPECT_TRUE(j.janela.isVisible());
    EXPECT_EQ(j.nome()->text(), QStringLiteral("Farmácia"));
    // The window opens anyway, with the file's name loaded and an empty grid.
    EXPECT_EQ(j.filiais()->rowCount(), 0);
}

TEST_F(ConfiguracoesTeste, EscolhaDePastaAcrescentaOSeparadorUmaSoVez) {
    const QString sep = QDir::separator();
    const QString raiz = QDir::toNativeSeparators(QDir::rootPath());
    // A path without a trailing separator gets one, a path that ends with one gets no second, and
    // the root path stays as it is.
    const struct {
        QString escolhida;
        QString esperado;
    } casos[] = {
        {QStringLiteral("/tmp/saida"), QDir::toNativeSeparators(QStringLiteral("/tmp/saida")) + sep},
        {QStringLiteral("/tmp/saida/"), QDir::toNativeSeparators(QStringLiteral("/tmp/saida/"))},
        {QDir::rootPath(), raiz},
    };
    Janela j;
    for (const auto& caso : casos) {
        j.escolherPasta(caso.escolhida);
        EXPECT_EQ(j.caminho()->text(), caso.esperado) << caso.escolhida.toStdString();
    }
    // Nothing is queued this time, so the chooser acts as cancelled.
    QTest::mouseClick(j.controle<QPushButton>("ButtonDiretorio"), Qt::LeftButton);
    EXPECT_EQ(j.caminho()->text(), raiz) << "a cancelled chooser leaves the path as it was";
    // Read only, so the path changes only through the chooser.
    EXPECT_TRUE(j.caminho()->isReadOnly());
}

// TLS is chosen in the window: the CA through its chooser, refused without one, saved to the
// settings file and applied to the shared connection at once, which against this server (it
// offers no TLS) is refused and said so.
TEST_F(ConfiguracoesTeste, ConexaoSeguraEscolhidaNaJanela) {
    QTemporaryDir pki;
    const QString ca = pki.filePath(QStringLiteral("ca.pem"));
    // Opening for writing creates an empty file, which is enough for a path that exists.
    QFile(ca).open(QIODevice::WriteOnly);
    Janela j;
    j.preencherValidos();
    auto* tls = j.controle<QCheckBox>("ChkTls");
    auto* campoCa = j.controle<QLineEdit>("EditTlsCa");
    EXPECT_FALSE(tls->isChecked());
    EXPECT_FALSE(campoCa->isEnabled()) << "the files wait for TLS to be turned on";

    // Turning TLS on enables the certificate authority field.
    QTest::mouseClick(tls, Qt::LeftButton);
    EXPECT_TRUE(campoCa->isEnabled());
    // With TLS on and no CA, the save is refused with one warning and the focus goes to the CA
    // field.
    j.tecla(Qt::Key_F3);
    EXPECT_EQ(mensagens(),
              QStringList{QStringLiteral("Informe o arquivo da autoridade certificadora do servidor para a conexão "
                                         "segura (TLS).")});
    EXPECT_EQ(QApplication::focusWidget(), campoCa);
    EXPECT_FALSE(arquivo().contains(QStringLiteral("TLS"))) << "a refused save writes nothing";
    // Reactivated before more keys go through the window handle.
    j.activateWindow();

    Dialogos::Mostradas().clear();
    // Queues the file the recorded file chooser returns on its next request.
    Dialogos::ProximoArquivo(QDir::toNativeSeparators(ca));
    QTest::mouseClick(j.controle<QPushButton>("EditTlsCaEscolher"), Qt::LeftButton);
    EXPECT_EQ(campoCa->text(), QDir::toNativeSeparators(ca));
    // One click on the name check; the saved verificarNome then reads false.
    QTest::mouseClick(j.controle<QCheckBox>("ChkTlsVerificarNome"), Qt::LeftButton);
    // Resets the shared connection's TLS options at scope exit, so later tests connect without
    // TLS.
    const auto restaurar = qScopeGuard([] { ConexaoCompartilhada::AplicarTls(OpcoesTls{}); });
    j.tecla(Qt::Key_F3);

    EXPECT_EQ(j.janela.result(), QDialog::Accepted);
    const OpcoesTls salvo = ConfiguracaoExportacao::LerTls();
    EXPECT_TRUE(salvo.ligado);
    EXPECT_EQ(salvo.ca, QDir::toNativeSeparators(ca));
    EXPECT_FALSE(salvo.verificarNome);
    // Two messages: the save's confirmation first, then the refusal that applying TLS to the
    // connection ran into.
    ASSERT_EQ(mensagens().size(), 2);
    EXPECT_TRUE(mensagens()[0].endsWith(QStringLiteral("e a conexão segura salvos."))) << mensagens()[0].toStdString();
    EXPECT_TRUE(
        mensagens()[1].startsWith(QStringLiteral("Conexão recusada: o servidor não oferece conexão segura (TLS)")))
        << mensagens()[1].toStdString();
}

// Every TLS control is reached by Tab, between the grid and the buttons.
TEST_F(ConfiguracoesTeste, TabPassaPelosControlesDaConexaoSegura) {
    Janela j;
    // TLS is turned on first, so the file fields are enabled and take part in the tab order.
    QTest::mouseClick(j.controle<QCheckBox>("ChkTls"), Qt::LeftButton);
    j.controle<QCheckBox>("ChkTls")->setFocus();
    QStringList visitados;
    // Eight Tabs: the seven TLS controls after the check box, then the Save button.
    for (int i = 0; i < 8; ++i) {
        j.tecla(Qt::Key_Tab);
        visitados << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visitados, (QStringList{QStringLiteral("ChkTlsVerificarNome"), QStringLiteral("EditTlsCa"),
                                      QStringLiteral("EditTlsCaEscolher"), QStringLiteral("EditTlsCertificado"),
                                      QStringLiteral("EditTlsCertificadoEscolher"), QStringLiteral("EditTlsChave"),
                                      QStringLiteral("EditTlsChaveEscolher"), QStringLiteral("btnSalvar")}));
}

// A code longer than the file's field is refused in its cell, with the width in the message,
// however the cell is left: the cell keeps its code, the editor opens again on the typed text,
// and nothing is stored until it is mended.
TEST_F(ConfiguracoesTeste, CodigoMaisLongoQueOArquivoEhRecusadoNaCelula) {
    // Enter, Tab and F3 each leave the cell; the refusal must be the same for all three.
    const struct {
        const char* caso;
        Qt::Key sair;
    } casos[] = {{"Enter", Qt::Key_Return}, {"Tab", Qt::Key_Tab}, {"F3", Qt::Key_F3}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Dialogos::Mostradas().clear();
        // Each case ends with a save, so the file and the table are reset before the next one.
        QFile::remove(caminhoArquivo());
        banco().executar(QStringLiteral("DROP TABLE IF EXISTS quelvar_config_filial"));
        Janela j;
        j.preencherValidos();
        ASSERT_NE(j.editarCelula(1, 2), nullptr);
        // Five characters, one more than the four the file carries.
        j.digitar("12345");
        j.tecla(caso.sair);
        // Runs pending events before the checks, so anything the window posts after the refusal
        // has taken effect.
        QCoreApplication::processEvents();

        EXPECT_EQ(avisos(), QStringList{QStringLiteral(
                                "O arquivo leva o código Quelvar com no máximo 4 caracteres; \"12345\" tem 5.")});
        // The refused text never reaches the cell, which keeps its earlier empty code.
        EXPECT_EQ(j.celula(1, 2), QStringLiteral(""));
        QLineEdit* editor = j.editorAberto();
        ASSERT_NE(editor, nullptr) << "the refused cell is open again";
        EXPECT_EQ(editor->text(), QStringLiteral("12345"));
        EXPECT_EQ(j.grade()->currentIndex(), j.filiais()->index(1, 2));
        EXPECT_TRUE(j.janela.isVisible());
        EXPECT_EQ(codigos(), QStringLiteral(""));

        // Selecting and then typing 1234 replaces the refused text with a code that fits.
        editor->selectAll();
        j.digitar("1234");
        j.tecla(Qt::Key_Return);
        EXPECT_EQ(j.celula(1, 2), QStringLiteral("1234"));
        Dialogos::Mostradas().clear();
        j.tecla(Qt::Key_F3);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
        // Only now is the code stored, along with rows for the other listed branches.
        EXPECT_EQ(codigos(), QStringLiteral("1=,2=1234,5="));
    }
}

// The grid shows, beside a code, what the file carries for it; letters are codes too, their case
// kept as typed, in the grid, in the table and in the file.
TEST_F(ConfiguracoesTeste, CodigoComoOArquivoOLevaECaixaMantida) {
    // The file carries each code right-aligned in four characters, padded with zeros: ab gives
    // 00ab, 7 gives 0007, and an empty code gives 0000. Only the first three cases are typed; the
    // fourth is set on the model below.
    const struct {
        const char* digitado;
        const char* noArquivo;
    } casos[] = {{"ab", "00ab"}, {"AB12", "AB12"}, {"7", "0007"}, {"", "0000"}};
    Janela j;
    j.preencherValidos();
    for (int linha = 0; linha < 3; ++linha) {
        const auto& caso = casos[linha];
        ASSERT_NE(j.editarCelula(linha, 2), nullptr);
        j.digitar(caso.digitado);
        j.tecla(Qt::Key_Return);
        const QModelIndex celula = j.filiais()->index(linha, 2);
        EXPECT_EQ(celula.data().toString(), QString::fromUtf8(caso.digitado));
        EXPECT_EQ(celula.data(TCdsConfig::PapelNoArquivo).toString(), QString::fromUtf8(caso.noArquivo));
    }
    // Clears branch 5's 7 through the model, which gives the empty case.
    j.filiais()->setData(j.filiais()->index(2, 2), QString());
    EXPECT_EQ(j.filiais()->index(2, 2).data(TCdsConfig::PapelNoArquivo).toString(),
              QString::fromUtf8(casos[3].noArquivo));
    j.tecla(Qt::Key_F3);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
    // Letter case is stored as typed, and the cleared code is stored as empty.
    EXPECT_EQ(codigos(), QStringLiteral("1=ab,2=AB12,5="));
}

// Two branches whose codes the file would carry alike are refused at save, both named; the
// office outside the list, shown because it has a code, counts as well. Nothing is stored.
TEST_F(ConfiguracoesTeste, CodigosRepetidosNoArquivoSaoRecusadosAoSalvar) {
    const struct {
        const char* caso;
        QString matriz, centro, saoJose;
        QString recusa;  // empty: accepted
    } casos[] = {
        {"the same code", QStringLiteral("12"), QStringLiteral("12"), QStringLiteral(""),
         QStringLiteral("As filiais \"1 - MATRIZ\" e \"2 - LOJA CENTRO\" iriam no arquivo com o mesmo "
                        "código Quelvar, 0012. Cada filial precisa de um código só seu.")},
        {"zeros in front", QStringLiteral("0012"), QStringLiteral(""), QStringLiteral("12"),
         QStringLiteral("As filiais \"1 - MATRIZ\" e \"5 - LOJA SÃO JOSÉ\" iriam no arquivo com o "
                        "mesmo código Quelvar, 0012. Cada filial precisa de um código só seu.")},
        {"the office's code", QStringLiteral(""), QStringLiteral("55"), QStringLiteral(""),
         QStringLiteral("As filiais \"2 - LOJA CENTRO\" e \"3 - ESCRITORIO\" iriam no arquivo com "
                        "o mesmo código Quelvar, 0055. Cada filial precisa de um código só seu.")},
        {"case differs", QStringLiteral("ab"), QStringLiteral("AB"), QStringLiteral(""), QStringLiteral("")},
        {"no codes at all", QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Dialogos::Mostradas().clear();
        QFile::remove(caminhoArquivo());
        banco().executar(QStringLiteral("DROP TABLE IF EXISTS quelvar_config_filial"));
        banco().executar(QString::fromUtf8(CriarTabelaCodigos));
        // The office, branch 3, has the stored code 0055, so it appears in the grid and its code
        // takes part in the comparison.
        banco().executar(QStringLiteral("INSERT INTO quelvar_config_filial VALUES (3, '0055')"));
        Janela j;
        j.preencherValidos();
        ASSERT_EQ(j.filiais()->rowCount(), 5);
        // This local array named codigos hides the fixture's codigos(), hence the qualified call
        // below.
        const QString codigos[] = {caso.matriz, caso.centro, caso.saoJose};
        // Codes are compared in their file form: 12 and 0012 both become 0012, and 55 matches the
        // office's 0055, while ab and AB give 00ab and 00AB and differ. Empty codes are not
        // compared, although each would go out as 0000.
        for (int linha = 0; linha < 3; ++linha) j.filiais()->setData(j.filiais()->index(linha, 2), codigos[linha]);
        j.nome()->setFocus();
        j.tecla(Qt::Key_F3);
        if (caso.recusa.isEmpty()) {
            EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
            EXPECT_FALSE(j.janela.isVisible());
            continue;
        }
        EXPECT_EQ(avisos(), QStringList{caso.recusa});
        // The refusal puts the focus on the grid.
        EXPECT_EQ(QApplication::focusWidget(), j.grade());
        EXPECT_TRUE(j.janela.isVisible());
        EXPECT_FALSE(QFile::exists(caminhoArquivo()));
        // The table keeps only the office's row, since nothing of the refused save is stored.
        EXPECT_EQ(ConfiguracoesTeste::codigos(), QStringLiteral("3=0055"));
    }
}

// Delete and Backspace clear the current cell, one key one cell, as a spreadsheet does; with
// Ctrl the key is the grid's and clears nothing.
TEST_F(ConfiguracoesTeste, DeleteEBackspaceLimpamACelula) {
    banco().executar(QString::fromUtf8(CriarTabelaCodigos));
    // Branches 1, 2 and 5 start with codes, so clearing one of them shows.
    banco().executar(QStringLiteral("INSERT INTO quelvar_config_filial VALUES (1, '0041'), (2, '0042'), (5, '0045')"));
    const struct {
        Qt::Key tecla;
        Qt::KeyboardModifiers modificadores;
        int linha, coluna;
        QString depois;
    } casos[] = {
        {Qt::Key_Delete, Qt::NoModifier, 0, 2, QStringLiteral("")},
        {Qt::Key_Backspace, Qt::NoModifier, 1, 2, QStringLiteral("")},
        {Qt::Key_Delete, Qt::NoModifier, 0, 1, QStringLiteral("")},
        {Qt::Key_Delete, Qt::ControlModifier, 2, 2, QStringLiteral("0045")},
        {Qt::Key_Delete, Qt::NoModifier, 2, 0, QStringLiteral("5 - LOJA SÃO JOSÉ")},
    };
    // All cases run on one window in order, each starting from what the one before left.
    Janela j;
    for (const auto& caso : casos) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(caso.linha).arg(caso.coluna).toStdString());
        j.grade()->setFocus();
        j.grade()->setCurrentIndex(j.filiais()->index(caso.linha, caso.coluna));
        // The three listed codes before the key, to check that only the current cell changes.
        const QStringList antes{j.celula(0, 2), j.celula(1, 2), j.celula(2, 2)};
        j.tecla(caso.tecla, caso.modificadores);
        EXPECT_EQ(j.celula(caso.linha, caso.coluna), caso.depois);
        // The cell is cleared without an editor being opened.
        EXPECT_EQ(j.editorAberto(), nullptr);
        for (int outra = 0; outra < 3; ++outra)
            if (outra != caso.linha) EXPECT_EQ(j.celula(outra, 2), antes[outra]) << outra;
    }
    j.preencherValidos();
    j.tecla(Qt::Key_F3);
    // Branches 1 and 2 were cleared, while 5 keeps 0045 because the only key pressed on its code
    // had Ctrl.
    EXPECT_EQ(codigos(), QStringLiteral("1=,2=,5=0045"));
}

// A save ends with a short confirmation naming what it changed.
TEST_F(ConfiguracoesTeste, SalvarConfirmaOQueMudou) {
    // Each case changes something against the same loaded values and then saves; the confirmation
    // names only what differs from what was loaded.
    const struct {
        const char* caso;
        std::function<void(Janela&)> mudar;
        QString confirmacao;
    } casos[] = {
        {"nothing", [](Janela&) {}, QStringLiteral("Nada foi alterado.")},
        {"one code", [](Janela& j) { j.filiais()->setData(j.filiais()->index(0, 2), QStringLiteral("1")); },
         QStringLiteral("1 código de filial salvo.")},
        {"three codes and the CNPJ",
         [](Janela& j) {
             for (int linha = 0; linha < 3; ++linha)
                 j.filiais()->setData(j.filiais()->index(linha, 2), QString::number(linha + 1));
             // Cleared first, so the new 14 digits replace the old ones instead of mixing with
             // them.
             j.cnpj()->clear();
             j.digitarCnpj(QStringLiteral("11222333000181"));
         },
         QStringLiteral("3 códigos de filial e o CNPJ salvos.")},
        {"the name", [](Janela& j) { j.nome()->setText(QStringLiteral("Outra Farmácia")); },
         QStringLiteral("A razão social salva.")},
        {"a code, the name and the folder",
         [](Janela& j) {
             j.filiais()->setData(j.filiais()->index(1, 2), QStringLiteral("9"));
             j.nome()->setText(QStringLiteral("Outra Farmácia"));
             j.escolherPasta(QStringLiteral("/tmp/outra"));
         },
         QStringLiteral("1 código de filial, a razão social e a pasta dos arquivos salvos.")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Dialogos::Mostradas().clear();
        banco().executar(QStringLiteral("DROP TABLE IF EXISTS quelvar_config_filial"));
        // The file is rewritten and the table dropped for each case, so every case starts from the
        // same values.
        escreverArquivo(QStringLiteral(
            "[CONFIG]\r\nDiretorio=/tmp/saida/\r\nCNPJMatriz=12345678000195\r\nNomeMatriz=Farmácia\r\n"));
        Janela j;
        caso.mudar(j);
        j.tecla(Qt::Key_F3);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
        // Exactly one message: a save that succeeds shows the confirmation and nothing else.
        ASSERT_EQ(Dialogos::Mostradas().size(), 1);
        EXPECT_EQ(Dialogos::Mostradas().first().texto, caso.confirmacao);
        EXPECT_EQ(Dialogos::Mostradas().first().titulo, QStringLiteral("Informação"));
        EXPECT_FALSE(j.janela.isVisible());
    }
}

// The legal name's field shows its count; past what the file carries, the save asks first,
// showing the part the file will carry. Não keeps the window and writes nothing; Sim saves the
// whole name.
TEST_F(ConfiguracoesTeste, RazaoSocialLongaMostraAContagemEAvisaAntesDeSalvar) {
    // Counted: 55 characters, 20 more than the 35 the counter allows.
    const QString longa = QStringLiteral("Farmácia e Drogaria Boa Saúde do Paraná Sociedade Ltda.");  // 55 characters
    // The first 35 characters, ending inside Paraná, are the part the file carries.
    const QString levada = longa.left(35);
    // Não first, then Sim; each run deletes the file, so the Não check that nothing was written
    // holds.
    for (bool sim : {false, true}) {
        SCOPED_TRACE(sim ? "Sim" : "Não");
        Dialogos::Mostradas().clear();
        QFile::remove(caminhoArquivo());
        Janela j;
        auto* contagem = j.controle<QLabel>("lblTamanhoNome");
        // The field is empty after SetUp deleted the file, hence 0 of 35.
        EXPECT_EQ(contagem->text(), QStringLiteral("0 de 35 caracteres"));
        j.digitarCnpj(QStringLiteral("12345678000195"));
        j.escolherPasta(QStringLiteral("/tmp/saida"));
        j.digitarNome(levada);
        EXPECT_EQ(contagem->text(), QStringLiteral("35 de 35 caracteres"));
        // The colour at exactly 35, the longest name that still fits.
        const QColor cabe = contagem->palette().color(QPalette::WindowText);
        // Cleared first, since digitarNome inserts at the cursor.
        j.nome()->clear();
        j.digitarNome(longa);
        EXPECT_EQ(contagem->text(), QStringLiteral("55 de 35 caracteres"));
        EXPECT_NE(contagem->palette().color(QPalette::WindowText), cabe) << "past what the file carries, it stands out";

        // Queues the answer the recorded question box returns.
        Dialogos::ProximaConfirmacao(sim);
        j.tecla(Qt::Key_F3);
        ASSERT_FALSE(Dialogos::Mostradas().isEmpty());
        const Dialogos::Mensagem& pergunta = Dialogos::Mostradas().first();
        EXPECT_EQ(pergunta.icone, Dialogos::Icone::Pergunta);
        EXPECT_TRUE(pergunta.texto.contains(QStringLiteral("55 caracteres"))) << pergunta.texto.toStdString();
        EXPECT_TRUE(pergunta.texto.contains(QStringLiteral("35 primeiros"))) << pergunta.texto.toStdString();
        EXPECT_TRUE(pergunta.texto.contains(QStringLiteral("\"") + levada + QStringLiteral("\"")))
            << pergunta.texto.toStdString();
        // Não keeps the window open; Sim closes it after saving.
        EXPECT_EQ(j.janela.isVisible(), !sim);
        if (sim) {
            // The whole 55 characters are saved, not the 35 the question showed.
            EXPECT_EQ(ConfiguracaoExportacao::LerNomeMatriz(), longa);
        } else {
            EXPECT_FALSE(QFile::exists(caminhoArquivo()));
            // Não gives the focus back to the name field.
            EXPECT_EQ(QApplication::focusWidget(), j.nome());
        }
    }
}

// Offices and deleted branches are not listed, but their sales carry their stored codes: they are
// shown after the list, marked, and a code fixed there is stored; the others keep theirs untouched.
TEST_F(ConfiguracoesTeste, FiliaisForaDaListaComCodigoAparecemMarcadas) {
    banco().executar(QString::fromUtf8(CriarTabelaCodigos));
    // Branch 3 has 0055, branch 4 has APAGADA, longer than four, and branch 2 has an empty code.
    banco().executar(QStringLiteral("INSERT INTO quelvar_config_filial VALUES (3, '0055'), (4, 'APAGADA'), (2, '')"));
    Janela j;
    ASSERT_EQ(j.filiais()->rowCount(), 5);
    const QStringList nomes{j.celula(3, 0), j.celula(4, 0)};
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("3 - ESCRITORIO (escritório)"),
                                  QStringLiteral("4 - LOJA FECHADA (apagada)")}));
    EXPECT_EQ(j.celula(3, 2), QStringLiteral("0055"));
    // APAGADA is shown cut to its first four characters.
    EXPECT_EQ(j.celula(4, 2), QStringLiteral("APAG"));
    // Rows outside the list have a tooltip, and a text colour that differs from that of the listed
    // rows.
    EXPECT_FALSE(j.filiais()->index(3, 0).data(Qt::ToolTipRole).toString().isEmpty());
    EXPECT_NE(j.filiais()->index(3, 0).data(Qt::ForegroundRole), j.filiais()->index(0, 0).data(Qt::ForegroundRole));

    j.preencherValidos();
    ASSERT_NE(j.editarCelula(3, 2), nullptr);
    // The office's code is changed to 0056.
    j.digitar("0056");
    j.tecla(Qt::Key_Return);
    j.tecla(Qt::Key_F3);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join(u'|').toStdString();
    // Branch 3 takes the new code; 4, never edited, keeps the full APAGADA although the grid
    // showed APAG; 2 keeps its empty row, and 1 and 5 get empty rows.
    EXPECT_EQ(codigos(), QStringLiteral("1=,2=,3=0056,4=APAGADA,5="));
}

// An office or deleted branch without a code goes out as 0000 and is shown all the same, so it can
// be given one. Left alone it gets no row and no word in the confirmation; a code typed and then
// cleared is no change either.
TEST_F(ConfiguracoesTeste, FiliaisForaDaListaSemCodigoAparecemEPodemReceberUm) {
    const struct {
        const char* caso;
        std::function<void(Janela&)> mudar;
        QString codigos;
        QString confirmacao;
    } casos[] = {
        {"left alone", [](Janela&) {}, QStringLiteral("1=,2=,5="), QStringLiteral("Nada foi alterado.")},
        {"a code for the deleted branch",
         [](Janela& j) {
             ASSERT_NE(j.editarCelula(4, 2), nullptr);
             j.digitar("77");
             j.tecla(Qt::Key_Return);
         },
         QStringLiteral("1=,2=,4=77,5="), QStringLiteral("1 código de filial salvo.")},
        {"typed and cleared on the office",
         [](Janela& j) {
             ASSERT_NE(j.editarCelula(3, 2), nullptr);
             j.digitar("12");
             j.tecla(Qt::Key_Return);
             j.grade()->setCurrentIndex(j.filiais()->index(3, 2));
             j.tecla(Qt::Key_Delete);
         },
         QStringLiteral("1=,2=,5="), QStringLiteral("Nada foi alterado.")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Dialogos::Mostradas().clear();
        // No table rows at all, so branches 3 and 4 start without a stored code.
        banco().executar(QStringLiteral("DROP TABLE IF EXISTS quelvar_config_filial"));
        escreverArquivo(QStringLiteral(
            "[CONFIG]\r\nDiretorio=/tmp/saida/\r\nCNPJMatriz=12345678000195\r\nNomeMatriz=Farmácia\r\n"));
        Janela j;
        ASSERT_EQ(j.filiais()->rowCount(), 5);
        // The two rows outside the list, each with the reason its tooltip must name.
        const struct {
            int linha;
            QString nome, motivo;
        } fora[] = {{3, QStringLiteral("3 - ESCRITORIO (escritório)"), QStringLiteral("escritório")},
                    {4, QStringLiteral("4 - LOJA FECHADA (apagada)"), QStringLiteral("apagada")}};
        for (const auto& f : fora) {
            EXPECT_EQ(j.celula(f.linha, 0), f.nome);
            // Empty in the grid; the file form below is 0000.
            EXPECT_EQ(j.celula(f.linha, 2), QString());
            EXPECT_EQ(j.filiais()->index(f.linha, 2).data(TCdsConfig::PapelNoArquivo).toString(),
                      QStringLiteral("0000"));
            const QString dica = j.filiais()->index(f.linha, 0).data(Qt::ToolTipRole).toString();
            // The tooltip gives both the reason and the 0000 that the file carries.
            EXPECT_TRUE(dica.contains(f.motivo) && dica.contains(QLatin1String("0000"))) << dica.toStdString();
            EXPECT_NE(j.filiais()->index(f.linha, 0).data(Qt::ForegroundRole),
                      j.filiais()->index(0, 0).data(Qt::ForegroundRole));
        }
        caso.mudar(j);
        j.tecla(Qt::Key_F3);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(j.janela.isVisible());
        // Left alone, 3 and 4 get no row; a code typed and then cleared leaves no row either, and
        // the confirmation reports no change.
        EXPECT_EQ(codigos(), caso.codigos);
        EXPECT_EQ(confirmacao(), caso.confirmacao);
    }
}

}  // namespace
