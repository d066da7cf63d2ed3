/*
 * Modal settings window for the export: it edits the head office's CNPJ and name, the folder for
 * the .TXT files, the database's TLS options and one code per branch. TCdsConfig holds the branch
 * rows for the grid. TDelegateFiliais and TGradeFiliais keep any code that RecusaCodigo refuses
 * out of the model and reopen the cell on it. Each non-spontaneous show reloads everything and
 * remembers the values as read. Saving, by button or F3, commits a half-typed cell, validates,
 * sums up what differs from the read values, writes it and only after closing applies TLS to the
 * shared connection.
 */
#include "forms/UConfiguracoesQuelvar.h"

#include "forms/Aparencia.h"

#include "dados/ConexaoCompartilhada.h"
#include "dados/ConfiguracaoExportacao.h"
#include "dados/ConfiguracaoFiliais.h"
#include "dados/LayoutRegistros.h"
#include "dados/ValidacaoDocumento.h"
#include "forms/Dialogos.h"
#include "forms/PreviaDeTeclas.h"
#include "plataforma/Pastas.h"
#include "plataforma/Texto.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>

namespace {

// Each '9' marks a digit position and every other character is punctuation; ValorCNPJ walks this
// same string to pick out the entered positions.
const QString MascaraCNPJ = QStringLiteral("99.999.999/9999-99");
// Appended after ';' in the input mask as the blank character; ValorCNPJ compares displayed
// characters with it to tell unfilled positions.
const QChar BrancoMascara = QLatin1Char('_');

const QColor CorTextoSuave(51, 51, 51);
const QColor CorFundoPainel(225, 225, 225);
// Background of the code column, given through Qt::BackgroundRole so the column to fill stands
// out.
const QColor CorFundoCodigo(252, 253, 189);
const QColor CorTitulos(0, 64, 128);
const QColor CorLinhasColunas(192, 192, 192);
// The TLS group's height, which the window grows by below the branches.
constexpr int AlturaTls = 134;
// Used both for rows out of the list and for the delegate's "→" text showing a code's file form.
const QColor CorForaDaLista(128, 128, 128);
// Colour of the name-length label once the name exceeds the file's field.
const QColor CorExcesso(192, 0, 0);

// Only the position is given; adjustSize sizes the label to its text, so callers never pass a
// width.
QLabel* NovoRotulo(const QString& texto, QWidget* pai, int esquerda, int topo) {
    auto* rotulo = new QLabel(texto, pai);
    rotulo->move(esquerda, topo);
    rotulo->adjustSize();
    return rotulo;
}

QPushButton* NovoBotao(const QString& texto, QWidget* pai, const QRect& posicao) {
    auto* botao = new QPushButton(texto, pai);
    botao->setGeometry(posicao);
    // Enter in a field must not press a button behind the user's back.
    botao->setAutoDefault(false);
    return botao;
}

// White "i" on a blue disc, drawn here so the program carries no image files.
QPixmap IconeInformacao() {
    // The disc is inset by half a pixel so its antialiased edge stays inside the 18×18 pixmap.
    QPixmap icone(18, 18);
    icone.fill(Qt::transparent);
    QPainter pintor(&icone);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(QColor(0, 102, 204));
    pintor.drawEllipse(QRectF(0.5, 0.5, 17, 17));
    pintor.setBrush(Qt::white);
    pintor.drawEllipse(QRectF(7.5, 3.5, 3, 3));
    pintor.drawRect(QRectF(7.6, 7.5, 2.8, 7));
    return icone;
}

// Cell editors take no more characters than their field holds, but for the code: a code too long
// for the file is refused with a word, not cut short while typing. Beside a code the file carries
// differently ("ab" goes out as "00ab") the cell shows that form. Only column lines are drawn.
class TDelegateFiliais : public QStyledItemDelegate {
public:
    // Called with the cell and the text it refused.
    using Recusa = std::function<void(const QModelIndex&, const QString&)>;

    // The refusal callback is kept and called from setModelData only, once per refused commit.
    TDelegateFiliais(QObject* pai, Recusa recusar) : QStyledItemDelegate(pai), m_recusar(std::move(recusar)) {}

    // The code column gets no maximum length, so RecusaCodigo sees the whole typed text; name and
    // CNPJ editors are capped at TamanhoCampo (80 and 20).
    QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(pai, opcao, indice);
        auto* linha = qobject_cast<QLineEdit*>(editor);
        if (linha && indice.column() != TCdsConfig::ColCodigo)
            linha->setMaxLength(TCdsConfig::TamanhoCampo(indice.column()));
        return editor;
    }

    // An editor reopened on a refused code shows it again, to be mended.
    void setEditorData(QWidget* editor, const QModelIndex& indice) const override {
        auto* linha = qobject_cast<QLineEdit*>(editor);
        // One-shot: the stored index is cleared on use, so later openings of the same cell show
        // the model's value again.
        if (linha && indice == m_indiceRecusado) {
            linha->setText(m_textoRecusado);
            m_indiceRecusado = QPersistentModelIndex();
            return;
        }
        QStyledItemDelegate::setEditorData(editor, indice);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* modelo, const QModelIndex& indice) const override {
        auto* linha = qobject_cast<QLineEdit*>(editor);
        // A refused code never reaches the model; index and text are kept (mutable, as the
        // override is const) so setEditorData can restore them when the grid reopens the cell.
        if (linha && indice.column() == TCdsConfig::ColCodigo && !RecusaCodigo(linha->text()).isEmpty()) {
            m_indiceRecusado = indice;
            m_textoRecusado = linha->text();
            m_recusar(indice, linha->text());
            return;
        }
        QStyledItemDelegate::setModelData(editor, modelo, indice);
    }

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::paint(pintor, opcao, indice);
        pintor->save();
        // PapelNoArquivo is only answered for the code column, so other cells skip the arrow; it
        // is drawn right-aligned, 4 px in from the cell's edge.
        const QString noArquivo = indice.data(TCdsConfig::PapelNoArquivo).toString();
        if (!noArquivo.isEmpty() && noArquivo != indice.data().toString()) {
            pintor->setPen(CorForaDaLista);
            pintor->drawText(opcao.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("→ ") + noArquivo);
        }
        // The grid's own lines are turned off, so this right-edge line is the only separator
        // between columns; rows get none.
        pintor->setPen(CorLinhasColunas);
        pintor->drawLine(opcao.rect.topRight(), opcao.rect.bottomRight());
        pintor->restore();
    }

private:
    Recusa m_recusar;
    // Persistent so the index follows row changes between the refusal and the queued reopening.
    mutable QPersistentModelIndex m_indiceRecusado;
    mutable QString m_textoRecusado;
};

}  // namespace

// The branch grid, able to hand a half-typed cell to the model when saving starts from the keyboard.
class TGradeFiliais : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // Typing on a cell that cannot change (the branch's name) goes into the row's code, the
    // column the user is here to fill.
    bool edit(const QModelIndex& indice, EditTrigger gatilho, QEvent* evento) override {
        // Only a key press on a valid, read-only cell is redirected; in this model that is the
        // branch name column, since flags makes CNPJ and code editable.
        if (gatilho != AnyKeyPressed || !indice.isValid() || indice.flags().testFlag(Qt::ItemIsEditable))
            return QTableView::edit(indice, gatilho, evento);
        // The code cell is made current before editing so the selection and the opened editor
        // agree; the same trigger and event are passed on.
        const QModelIndex codigo = indice.siblingAtColumn(TCdsConfig::ColCodigo);
        setCurrentIndex(codigo);
        return QTableView::edit(codigo, gatilho, evento);
    }

    // Delete and Backspace clear the current cell, as in a spreadsheet, and do nothing on a cell
    // that cannot change; with a modifier they are the grid's (Ctrl+Delete deletes no row).
    void keyPressEvent(QKeyEvent* evento) override {
        const bool limpar = evento->key() == Qt::Key_Delete || evento->key() == Qt::Key_Backspace;
        // While an editor is open the keys belong to it; only then, with no modifier, do they
        // clear the cell.
        if (limpar && evento->modifiers() == Qt::NoModifier && state() != EditingState) {
            const QModelIndex atual = currentIndex();
            // The event is accepted even on a read-only cell, so QTableView does nothing further
            // with the key.
            if (atual.flags().testFlag(Qt::ItemIsEditable)) model()->setData(atual, QString());
            evento->accept();
            return;
        }
        QTableView::keyPressEvent(evento);
    }

public:
    // A code the file cannot carry is told to the user once the editor has closed, and the cell
    // opens again on the text, to be mended.
    void RecusarCodigo(const QModelIndex& indice, const QString& texto) {
        // Set synchronously during commitData, so ConfirmarEdicao can read it straight after
        // committing.
        m_recusou = true;
        // Queued so the message and reopening run after the delegate's commit and the editor's
        // close have returned; the reason is worked out now from the refused text.
        QMetaObject::invokeMethod(
            this,
            [this, celula = QPersistentModelIndex(indice), motivo = RecusaCodigo(texto)] {
                Mensagem(window(), motivo, Dialogos::Icone::Aviso);
                // The persistent index is invalid if the row went away in the meantime (for
                // example a reset by Esvaziar), and then only the message is shown.
                if (!celula.isValid()) return;
                setFocus();
                setCurrentIndex(celula);
                QTableView::edit(celula);
            },
            Qt::QueuedConnection);
    }

    // Hands a half-typed cell to the model; false when the grid refused it.
    bool ConfirmarEdicao() {
        m_recusou = false;
        // With no editor open there is nothing to commit and nothing can be refused.
        if (state() != EditingState) return true;
        // Open editors are direct children of the viewport; commitData goes through the delegate's
        // setModelData, which may refuse and set m_recusou before the loop ends.
        for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!editor->isVisible()) continue;
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
        // A refusal has already queued its message and reopening, so the caller only needs to
        // stop.
        return !m_recusou;
    }

private:
    bool m_recusou = false;
};

// ---------------------------------------------------------------- TCdsConfig

int TCdsConfig::TamanhoCampo(int coluna) {
    // Widths the model truncates to: name 80, CNPJ 20, and the code's from CampoCodigoFilial; any
    // other column falls back to the code's.
    switch (coluna) {
        case ColFilial: return 80;
        case ColCnpj: return 20;
        default: return CampoCodigoFilial.largura;
    }
}

// One template serves both a const and a mutable Linha: auto& becomes a const or mutable QString
// reference, so data reads and setData and Acrescentar write through the same switch.
template <typename L>
auto& TCdsConfig::Campo(L& linha, int coluna) {
    switch (coluna) {
        case ColFilial: return linha.nome_filial;
        case ColCnpj: return linha.cnpj_filial;
        default: return linha.codigo_quelvar;
    }
}

void TCdsConfig::Esvaziar() {
    // m_codigosLidos is cleared inside the same reset so it stays row-for-row with m_linhas.
    beginResetModel();
    m_linhas.clear();
    m_codigosLidos.clear();
    endResetModel();
}

void TCdsConfig::Acrescentar(const Linha& linha) {
    Linha nova = linha;
    // Every field is cut to its width before insertion, e.g. a 90-character name keeps its first
    // 80.
    for (int coluna = 0; coluna < TotalColunas; ++coluna) Campo(nova, coluna).truncate(TamanhoCampo(coluna));
    // Appending at the end: with 3 rows the new one is row 3, first and last both.
    beginInsertRows(QModelIndex(), m_linhas.size(), m_linhas.size());
    m_linhas.append(nova);
    // The code as read, already truncated, is kept alongside the row at the same position.
    m_codigosLidos.append(nova.codigo_quelvar);
    endInsertRows();
}

QList<TCdsConfig::Linha> TCdsConfig::LinhasAGravar() const {
    QList<Linha> linhas;
    for (int i = 0; i < m_linhas.size(); ++i) {
        // Rows in the list are always written; a row out of the list (foraDaLista non-empty) only
        // when CodigoAlterado reports a change.
        if (m_linhas[i].foraDaLista.isEmpty() || CodigoAlterado(i)) linhas.append(m_linhas[i]);
    }
    return linhas;
}

int TCdsConfig::CodigosAlterados() const {
    int alterados = 0;
    for (int i = 0; i < m_linhas.size(); ++i) alterados += CodigoAlterado(i) ? 1 : 0;
    return alterados;
}

// Flat table: a valid parent has no children.
int TCdsConfig::rowCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : m_linhas.size(); }

int TCdsConfig::columnCount(const QModelIndex& pai) const { return pai.isValid() ? 0 : TotalColunas; }

// A branch the list leaves out shows why beside its name, in grey.
QVariant TCdsConfig::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid()) return {};
    const Linha& linha = m_linhas[indice.row()];
    const bool fora = !linha.foraDaLista.isEmpty();
    // Only the displayed name carries the reason; EditRole still returns the bare name.
    if (papel == Qt::DisplayRole && indice.column() == ColFilial && fora)
        return QStringLiteral("%1 (%2)").arg(linha.nome_filial, linha.foraDaLista);
    if (papel == Qt::DisplayRole || papel == Qt::EditRole) return Campo(linha, indice.column());
    // The delegate compares this file form with the displayed code to decide whether to draw the
    // arrow.
    if (papel == PapelNoArquivo && indice.column() == ColCodigo) return CodigoNoArquivo(linha.codigo_quelvar);
    if (papel == Qt::BackgroundRole && indice.column() == ColCodigo) return CorFundoCodigo;
    if (papel == Qt::ForegroundRole && fora) return CorForaDaLista;
    if (papel == Qt::ToolTipRole && fora) {
        // Two tooltips: with no code the text shows the code the file will use instead; with a
        // code it says that code is used.
        if (linha.codigo_quelvar.isEmpty())
            return QStringLiteral(
                       "Filial fora da lista (%1), sem código: as vendas dela vão no arquivo com o código %2.")
                .arg(linha.foraDaLista, CodigoNoArquivo(linha.codigo_quelvar));
        return QStringLiteral(
                   "Filial fora da lista (%1), mas com código: as vendas dela vão no arquivo com "
                   "este código.")
            .arg(linha.foraDaLista);
    }
    return {};
}

bool TCdsConfig::setData(const QModelIndex& indice, const QVariant& valor, int papel) {
    // Only EditRole writes; other roles are refused with false.
    if (!indice.isValid() || papel != Qt::EditRole) return false;
    const QString texto = valor.toString();
    // The model refuses a bad code too, covering writes that bypass the delegate such as
    // Delete/Backspace clearing a cell.
    if (indice.column() == ColCodigo && !RecusaCodigo(texto).isEmpty()) return false;
    // Truncated to the column's width, e.g. a 25-character CNPJ keeps 20; both roles are signalled
    // since they read the same field.
    Campo(m_linhas[indice.row()], indice.column()) = texto.left(TamanhoCampo(indice.column()));
    emit dataChanged(indice, indice, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TCdsConfig::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    // Only horizontal display titles; the vertical header is hidden anyway.
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole) return {};
    switch (secao) {
        case ColFilial: return QStringLiteral("Filial");
        case ColCnpj: return QStringLiteral("CNPJ");
        case ColCodigo: return QStringLiteral("Código Quelvar");
        default: return {};
    }
}

Qt::ItemFlags TCdsConfig::flags(const QModelIndex& indice) const {
    Qt::ItemFlags base = QAbstractTableModel::flags(indice);
    // Only the branch name column is read-only; this is what TGradeFiliais::edit tests to redirect
    // typing.
    if (indice.isValid() && indice.column() != ColFilial) base |= Qt::ItemIsEditable;
    return base;
}

// ---------------------------------------------------------------- TFConfiguracoesQuelvar

TFConfiguracoesQuelvar::TFConfiguracoesQuelvar(QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    // 404 + 134 gives a 538-pixel-high window; the buttons sit at 371 + 134 = 505, below the TLS
    // group.
    setObjectName(QStringLiteral("FConfiguracoesQuelvar"));
    setWindowTitle(QStringLiteral("FConfiguracoesQuelvar"));
    setModal(true);
    setFixedSize(495, 404 + AlturaTls);
    setFont(FontePadrao());

    // Order matters: MontarOrdemTabulacao reads BotoesTls[0..2], filled by MontarTls, and the
    // Windows style is applied once all groups exist.
    MontarGeral();
    MontarFiliais();
    MontarTls();
    EstiloWindowsNosGrupos(this);
    btnSalvar = NovoBotao(QStringLiteral("Salvar (F3)"), this, {304, 371 + AlturaTls, 89, 25});
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnCancelar = NovoBotao(QStringLiteral("Cancelar (Esc)"), this, {399, 371 + AlturaTls, 89, 25});
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    MontarOrdemTabulacao();

    // Each handler runs inside Protegido, like the key preview's actions below.
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido(this, [this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Protegido(this, [this] { btnCancelarClick(); }); });
    connect(ButtonDiretorio, &QPushButton::clicked, this,
            [this] { Protegido(this, [this] { ButtonDiretorioClick(); }); });

    // F3 and Esc act from any control, also from inside a grid cell's editor.
    new PreviaDeTeclas(this, [this](int tecla) { FormKeyDown(tecla); });
    // Initial focus goes to the first field of the tab order.
    EdCNPJMatriz->setFocus();
}

void TFConfiguracoesQuelvar::MontarGeral() {
    auto* grupo = new QGroupBox(QStringLiteral(" Configurações gerais "), this);
    grupo->setObjectName(QStringLiteral("GroupConfigGerais"));
    grupo->setGeometry(5, 4, 484, 107);
    grupo->setFont(FonteArial());
    Colorir(grupo, QPalette::WindowText, Qt::black);

    NovoRotulo(QStringLiteral("CNPJ da matriz"), grupo, 11, 18);
    EdCNPJMatriz = new QLineEdit(grupo);
    EdCNPJMatriz->setObjectName(QStringLiteral("EdCNPJMatriz"));
    EdCNPJMatriz->setGeometry(11, 34, 126, 22);
    // Mask text, ';' and the blank character form one mask string, so unfilled positions display
    // as '_'.
    EdCNPJMatriz->setInputMask(MascaraCNPJ + QLatin1Char(';') + BrancoMascara);

    NovoRotulo(QStringLiteral("Razão social"), grupo, 144, 18);
    EditNome = new QLineEdit(grupo);
    EditNome->setObjectName(QStringLiteral("EditNome"));
    EditNome->setGeometry(144, 34, 327, 22);
    // How much of the name the file carries is seen while typing.
    lblTamanhoNome = new QLabel(grupo);
    lblTamanhoNome->setObjectName(QStringLiteral("lblTamanhoNome"));
    lblTamanhoNome->setGeometry(331, 18, 140, 14);
    lblTamanhoNome->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Refreshed on each keystroke; the direct call below shows the count for the initial empty
    // text too.
    connect(EditNome, &QLineEdit::textChanged, this, [this] { MostrarTamanhoNome(); });
    MostrarTamanhoNome();

    QLabel* rotuloDiretorio = NovoRotulo(QStringLiteral("Caminho para armazenar os arquivos .TXT"), grupo, 11, 60);
    Colorir(rotuloDiretorio, QPalette::WindowText, CorTextoSuave);
    EditCaminhoTxt = new QLineEdit(grupo);
    EditCaminhoTxt->setObjectName(QStringLiteral("EditCaminhoTxt"));
    EditCaminhoTxt->setGeometry(11, 76, 426, 22);
    // Read-only: only ButtonDiretorio sets the path; the button-coloured background and soft text
    // make that visible.
    EditCaminhoTxt->setReadOnly(true);
    Colorir(EditCaminhoTxt, QPalette::Base, palette().color(QPalette::Button));
    Colorir(EditCaminhoTxt, QPalette::Text, CorTextoSuave);

    ButtonDiretorio = NovoBotao(QStringLiteral("..."), grupo, {440, 76, 30, 21});
    ButtonDiretorio->setObjectName(QStringLiteral("ButtonDiretorio"));
}

void TFConfiguracoesQuelvar::MontarFiliais() {
    auto* grupo = new QGroupBox(QStringLiteral(" Filiais "), this);
    grupo->setObjectName(QStringLiteral("GroupBox1"));
    grupo->setGeometry(5, 113, 484, 249);
    grupo->setFont(FonteArial());

    // The icon label is created after the text label, so it lies on top of the text's first 30
    // pixels.
    auto* painel = new QWidget(grupo);
    painel->setObjectName(QStringLiteral("Panel1"));
    painel->setGeometry(5, 15, 471, 26);
    painel->setAutoFillBackground(true);
    Colorir(painel, QPalette::Window, CorFundoPainel);
    // The leading blanks keep the text clear of the icon strip.
    auto* texto = new QLabel(QStringLiteral("          Informe o código da filial registrada na Quelvar"), painel);
    texto->setGeometry(0, 0, 471, 26);
    texto->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Colorir(texto, QPalette::WindowText, CorTextoSuave);
    auto* imagem = new QLabel(painel);
    imagem->setObjectName(QStringLiteral("Image1"));
    imagem->setGeometry(0, 0, 30, 26);
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setPixmap(IconeInformacao());

    // The model is owned by the dialog and the grid by its group box.
    cdsConfig = new TCdsConfig(this);
    grade = new TGradeFiliais(grupo);
    grade->setObjectName(QStringLiteral("gradeFiliais"));
    grade->setGeometry(8, 54, 464, 185);
    grade->setModel(cdsConfig);
    // The delegate's refusal goes to the grid, which reports it and reopens the cell.
    grade->setItemDelegate(new TDelegateFiliais(
        grade, [this](const QModelIndex& indice, const QString& texto) { grade->RecusarCodigo(indice, texto); }));
    // The delegate paints the column lines in place of the grid.
    grade->setShowGrid(false);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setSelectionBehavior(QAbstractItemView::SelectItems);
    // AnyKeyPressed is what lets TGradeFiliais::edit send typing on the name cell into the code.
    grade->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
    grade->setTabKeyNavigation(true);
    grade->verticalHeader()->hide();
    // Rows are the font height plus 4 pixels.
    grade->verticalHeader()->setDefaultSectionSize(grade->fontMetrics().height() + 4);

    QHeaderView* titulos = grade->horizontalHeader();
    titulos->setSectionResizeMode(QHeaderView::Interactive);
    titulos->setHighlightSections(false);
    titulos->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Header colours are inserted by their #rrggbb names, so the header matches the column lines
    // the delegate paints.
    titulos->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: %1; color: white; "
                                          "font-weight: normal; border: none; border-right: 1px solid %2; "
                                          "padding: 2px; }")
                               .arg(CorTitulos.name(), CorLinhasColunas.name()));
    // 240 + 108 + 88 = 436 of the grid's 464 pixels.
    titulos->resizeSection(TCdsConfig::ColFilial, 240);
    titulos->resizeSection(TCdsConfig::ColCnpj, 108);
    titulos->resizeSection(TCdsConfig::ColCodigo, 88);
}

// Below the branches, so the window the ERP's users know keeps its place; the files are the
// server's CA and, when the server asks for one, the client's own certificate and key.
void TFConfiguracoesQuelvar::MontarTls() {
    auto* grupo = new QGroupBox(QStringLiteral(" Conexão segura com o banco de dados (TLS) "), this);
    grupo->setObjectName(QStringLiteral("GroupTls"));
    // The group starts at 364 and is 6 pixels shorter than AlturaTls, leaving a gap above the
    // buttons at 505.
    grupo->setGeometry(5, 364, 484, AlturaTls - 6);
    grupo->setFont(FonteArial());

    ChkTls = new QCheckBox(QStringLiteral("Usar conexão segura (TLS)"), grupo);
    ChkTls->setObjectName(QStringLiteral("ChkTls"));
    ChkTls->setGeometry(11, 18, 220, 20);
    ChkTlsVerificarNome = new QCheckBox(QStringLiteral("Conferir o nome do servidor"), grupo);
    ChkTlsVerificarNome->setObjectName(QStringLiteral("ChkTlsVerificarNome"));
    ChkTlsVerificarNome->setGeometry(250, 18, 220, 20);

    // Label 16 pixels above the field; the field loses 33 pixels for the "..." button at the right
    // edge. For the CA, {11,58,460,22} gives a field 427 wide and a button at x 441.
    const auto campoArquivo = [&](const QString& rotulo, const QString& nome, const QRect& posicao) {
        NovoRotulo(rotulo, grupo, posicao.left(), posicao.top() - 16);
        auto* campo = new QLineEdit(grupo);
        campo->setObjectName(nome);
        campo->setGeometry(posicao.adjusted(0, 0, -33, 0));
        auto* botao = NovoBotao(QStringLiteral("..."), grupo, {posicao.right() - 29, posicao.top(), 30, 21});
        botao->setObjectName(nome + QStringLiteral("Escolher"));
        connect(botao, &QPushButton::clicked, this,
                [this, campo, rotulo] { Protegido(this, [&] { EscolherArquivoTls(campo, rotulo); }); });
        // Buttons are added in creation order (CA, certificate, key), the order
        // MontarOrdemTabulacao indexes them.
        BotoesTls << botao;
        return campo;
    };
    EditTlsCa = campoArquivo(QStringLiteral("Autoridade certificadora do servidor (arquivo PEM)"),
                             QStringLiteral("EditTlsCa"), {11, 58, 460, 22});
    EditTlsCertificado = campoArquivo(QStringLiteral("Certificado do cliente (opcional)"),
                                      QStringLiteral("EditTlsCertificado"), {11, 98, 225, 22});
    EditTlsChave =
        campoArquivo(QStringLiteral("Chave do cliente (opcional)"), QStringLiteral("EditTlsChave"), {246, 98, 225, 22});
    // toggled fires only on a change, which is why CarregarArquivoConfiguracao also calls
    // HabilitarTls directly.
    connect(ChkTls, &QCheckBox::toggled, this, [this] { HabilitarTls(); });
}

void TFConfiguracoesQuelvar::HabilitarTls() {
    // The checkbox itself stays enabled; everything else in the group follows it.
    const bool ligado = ChkTls->isChecked();
    for (QWidget* w : QList<QWidget*>{ChkTlsVerificarNome, EditTlsCa, EditTlsCertificado, EditTlsChave})
        w->setEnabled(ligado);
    for (QPushButton* botao : BotoesTls) botao->setEnabled(ligado);
}

void TFConfiguracoesQuelvar::EscolherArquivoTls(QLineEdit* campo, const QString& titulo) {
    const QString arquivo = Dialogos::EscolherArquivoParaAbrir(
        this, titulo, campo->text(), QStringLiteral("Certificados e chaves (*.pem *.crt *.cer *.key);;Todos (*)"));
    // An empty result, as on cancel, leaves the field as it was.
    if (!arquivo.isEmpty()) campo->setText(arquivo);
}

void TFConfiguracoesQuelvar::MontarOrdemTabulacao() {
    QList<QWidget*> ordem{
        EdCNPJMatriz,        EditNome,  EditCaminhoTxt, ButtonDiretorio,    grade,        ChkTls,
        ChkTlsVerificarNome, EditTlsCa, BotoesTls[0],   EditTlsCertificado, BotoesTls[1], EditTlsChave,
        BotoesTls[2],        btnSalvar, btnCancelar};
    // Each widget is chained to the next, so Tab runs down the list and Shift+Tab back up it.
    for (int i = 1; i < ordem.size(); ++i) setTabOrder(ordem[i - 1], ordem[i]);
}

void TFConfiguracoesQuelvar::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // Spontaneous shows come from the window system (such as a restore), so centring and reloading
    // happen only when the program shows the window.
    if (evento->spontaneous()) return;
    // Centres on the window's screen, e.g. 1920×1080 and 495×538 give a top-left of (712, 271).
    if (QScreen* tela = screen()) move(tela->geometry().center() - rect().center());
    Protegido(this, [this] { FormShow(); });
}

// Esc cancels through the key preview; QDialog's own handling would cancel a second time.
void TFConfiguracoesQuelvar::keyPressEvent(QKeyEvent* evento) {
    // Ignoring Esc keeps QDialog from rejecting, since FormKeyDown already cancelled on the same
    // key.
    if (evento->key() == Qt::Key_Escape)
        evento->ignore();
    else
        QDialog::keyPressEvent(evento);
}

void TFConfiguracoesQuelvar::FormKeyDown(int tecla) {
    if (tecla == Qt::Key_F3)
        Protegido(this, [this] { btnSalvarClick(); });
    else if (tecla == Qt::Key_Escape)
        Protegido(this, [this] { btnCancelarClick(); });
}

void TFConfiguracoesQuelvar::FormShow() {
    // The grid is emptied before CriarTabelaConfigFilial and the loading run.
    cdsConfig->Esvaziar();
    CriarTabelaConfigFilial();
    CarregarDados();
}

void TFConfiguracoesQuelvar::CarregarDados() {
    CarregarArquivoConfiguracao();
    CarregarFiliais();
}

void TFConfiguracoesQuelvar::CarregarArquivoConfiguracao() {
    EditCaminhoTxt->setText(ConfiguracaoExportacao::LerDiretorio());
    EdCNPJMatriz->setText(ConfiguracaoExportacao::LerCNPJMatriz());
    // Puts the cursor at the start so the masked field shows from its first position.
    EdCNPJMatriz->setCursorPosition(0);
    EditNome->setText(ConfiguracaoExportacao::LerNomeMatriz());
    const OpcoesTls tls = ConfiguracaoExportacao::LerTls();
    ChkTls->setChecked(tls.ligado);
    ChkTlsVerificarNome->setChecked(tls.verificarNome);
    EditTlsCa->setText(tls.ca);
    EditTlsCertificado->setText(tls.certificado);
    EditTlsChave->setText(tls.chave);
    // Called directly, as setChecked emits no toggled when the state is unchanged.
    HabilitarTls();
    // Snapshots of the loaded values; DescricaoDoSalvo and SalvarArquivoConfiguracao compare the
    // fields with them. The CNPJ is read back through ValorCNPJ so both sides have the same form.
    m_diretorioLido = EditCaminhoTxt->text();
    m_cnpjLido = ValorCNPJ();
    m_nomeLido = EditNome->text();
    m_tlsLido = tls;
}

void TFConfiguracoesQuelvar::MostrarTamanhoNome() {
    const int tamanho = int(EditNome->text().size());
    // The count is always shown; only its colour changes once the name passes the file's width.
    const bool excede = tamanho > CampoRazaoSocialMatriz.largura;
    lblTamanhoNome->setText(QStringLiteral("%1 de %2 caracteres").arg(tamanho).arg(CampoRazaoSocialMatriz.largura));
    Colorir(lblTamanhoNome, QPalette::WindowText, excede ? CorExcesso : CorTextoSuave);
}

void TFConfiguracoesQuelvar::CarregarFiliais() {
    const QList<FilialQuelvar> filiais = ConsultarFiliais();
    // Filled only after the query returns, so the grid keeps its rows until then.
    cdsConfig->Esvaziar();
    for (const FilialQuelvar& filial : filiais) cdsConfig->Acrescentar(filial);
    // Starts on the first row's code; with no rows the index is invalid and nothing is selected.
    grade->setCurrentIndex(cdsConfig->index(0, TCdsConfig::ColCodigo));
}

void TFConfiguracoesQuelvar::btnSalvarClick() {
    // A half-typed cell is committed before validation so a refused code stops saving here; the
    // summary is taken before anything is written.
    if (!grade->ConfirmarEdicao()) return;
    if (!ValidarCampos() || !ConfirmarNomeCortado()) return;
    const QString salvo = DescricaoDoSalvo();
    SalvarArquivoConfiguracao();
    SalvarFiliais();
    Mensagem(this, salvo, Dialogos::Icone::Informacao);
    // Accepted before AplicarTls, so a refused connection is reported with the window already
    // closed.
    accept();
    AplicarTls();
}

// A name longer than the file's field is the user's to keep, once told what the file carries.
bool TFConfiguracoesQuelvar::ConfirmarNomeCortado() {
    const QString nome = EditNome->text();
    const int largura = CampoRazaoSocialMatriz.largura;
    // size() counts UTF-16 units, matching MostrarTamanhoNome's count.
    if (nome.size() <= largura) return true;
    const QString texto = QStringLiteral(
                              "A razão social tem %1 caracteres, e o arquivo leva só os %2 primeiros:\r\n\"%3\"\r\n\r\n"
                              "Salvar assim mesmo?")
                              .arg(nome.size())
                              .arg(largura)
                              .arg(nome.left(largura));
    if (Dialogos::Confirmar(this, texto, QStringLiteral("Atenção"))) return true;
    EditNome->setFocus();
    return false;
}

// "3 códigos de filial e o CNPJ salvos."
QString TFConfiguracoesQuelvar::DescricaoDoSalvo() const {
    // Example: two changed codes and the CNPJ give "2 códigos de filial e o CNPJ salvos."; only
    // the folder gives "A pasta dos arquivos salva.".
    QStringList partes;
    bool feminino = false;
    const int codigos = cdsConfig->CodigosAlterados();
    if (codigos == 1) partes << QStringLiteral("1 código de filial");
    if (codigos > 1) partes << QStringLiteral("%1 códigos de filial").arg(codigos);
    if (ValorCNPJ() != m_cnpjLido) partes << QStringLiteral("o CNPJ");
    if (EditNome->text() != m_nomeLido) {
        partes << QStringLiteral("a razão social");
        // feminino is true only when a feminine part comes first; it matters only when that part
        // is the sole one.
        feminino = partes.size() == 1;
    }
    if (EditCaminhoTxt->text() != m_diretorioLido) {
        partes << QStringLiteral("a pasta dos arquivos");
        feminino = partes.size() == 1;
    }
    if (TlsEscolhido() != m_tlsLido) {
        partes << QStringLiteral("a conexão segura");
        feminino = partes.size() == 1;
    }
    if (partes.isEmpty()) return QStringLiteral("Nada foi alterado.");
    QString texto = partes.takeLast();
    if (!partes.isEmpty()) texto = partes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + texto;
    // After takeLast a non-empty list means two or more parts; "N códigos" alone is plural too,
    // while "1 código" alone takes "salvo".
    const bool plural = partes.size() > 0 || codigos > 1;
    texto += plural ? QStringLiteral(" salvos.") : (feminino ? QStringLiteral(" salva.") : QStringLiteral(" salvo."));
    // Capitalises only the first character; a leading digit is left unchanged.
    texto[0] = texto[0].toUpper();
    return texto;
}

void TFConfiguracoesQuelvar::btnCancelarClick() { reject(); }

void TFConfiguracoesQuelvar::ButtonDiretorioClick() {
    const QString pasta = Dialogos::EscolherPasta(this, QStringLiteral("Caminho para armazenar os arquivos gerados"));
    if (pasta.isEmpty()) return;
    // Stored with native separators and a trailing separator, so a path read back compares equal
    // when re-chosen.
    EditCaminhoTxt->setText(ComSeparadorFinal(QDir::toNativeSeparators(pasta)));
}

bool TFConfiguracoesQuelvar::ValidarCampos() {
    // Shows the message, moves focus to the control to correct and returns false, so each check
    // below ends validation.
    const auto recusar = [this](const QString& mensagem, QWidget* corrigir) {
        Mensagem(this, mensagem, 0);
        corrigir->setFocus();
        return false;
    };
    // Checks run in order and the first failure stops; the CNPJ must be non-blank before its
    // digits are validated.
    if (EmBranco(ValorCNPJ())) return recusar(QStringLiteral("Informe o campo \"CNPJ da matriz\"."), EdCNPJMatriz);
    if (const QString motivo = MotivoDocumentoInvalido(ValorCNPJ()); !motivo.isEmpty())
        return recusar(QStringLiteral("CNPJ inválido: %1.").arg(motivo), EdCNPJMatriz);
    if (EmBranco(EditNome->text())) return recusar(QStringLiteral("Informe o campo \"Razão social\"."), EditNome);
    if (EmBranco(EditCaminhoTxt->text()))
        return recusar(QStringLiteral("Selecione o caminho para armazenar os arquivos \".TXT\"."), ButtonDiretorio);
    // Only the CA file is required, and only with TLS on; certificate and key are not checked.
    if (ChkTls->isChecked() && !QFileInfo(EditTlsCa->text()).isFile())
        return recusar(QStringLiteral("Informe o arquivo da autoridade certificadora do servidor para a conexão "
                                      "segura (TLS)."),
                       EditTlsCa);
    // Repeated codes are judged over all rows, also those out of the list.
    if (const QString repetidos = RecusaCodigosRepetidos(cdsConfig->Linhas()); !repetidos.isEmpty())
        return recusar(repetidos, grade);
    return true;
}

void TFConfiguracoesQuelvar::SalvarArquivoConfiguracao() {
    ConfiguracaoExportacao::GravarDiretorio(EditCaminhoTxt->text());
    // Written every time, changed or not, unlike the TLS block below.
    ConfiguracaoExportacao::GravarCNPJMatriz(ValorCNPJ());
    ConfiguracaoExportacao::GravarNomeMatriz(EditNome->text());
    // A file that never had TLS keys keeps none until the user changes them.
    if (TlsEscolhido() != m_tlsLido) ConfiguracaoExportacao::GravarTls(TlsEscolhido());
}

OpcoesTls TFConfiguracoesQuelvar::TlsEscolhido() const {
    OpcoesTls tls;
    tls.ligado = ChkTls->isChecked();
    tls.verificarNome = ChkTlsVerificarNome->isChecked();
    tls.ca = EditTlsCa->text();
    tls.certificado = EditTlsCertificado->text();
    tls.chave = EditTlsChave->text();
    return tls;
}

// The shared connection takes new TLS settings at once: the window is closed by then, so a
// server that refuses them is told in the general error display and the main window's next
// action tries again with them.
void TFConfiguracoesQuelvar::AplicarTls() { ConexaoCompartilhada::AplicarTls(TlsEscolhido()); }

void TFConfiguracoesQuelvar::SalvarFiliais() { GravarCodigosFiliais(cdsConfig->LinhasAGravar()); }

// Qt's masked text drops unfilled positions altogether. The field's value keeps the 14 positions
// without punctuation: unfilled ones before the first entered character are left out, later
// ones read as blanks, so an untouched field is empty and a full one is its 14 digits.
QString TFConfiguracoesQuelvar::ValorCNPJ() const {
    const QString exibido = EdCNPJMatriz->displayText();
    QString valor;
    // Bounded by both lengths in case the displayed text is shorter than the mask.
    for (int i = 0; i < MascaraCNPJ.size() && i < exibido.size(); ++i) {
        // Punctuation positions are skipped, so only the 14 digit positions contribute. Example:
        // "12.3__.___/____-__" gives "123" followed by 11 blanks.
        if (MascaraCNPJ[i] != QLatin1Char('9')) continue;
        if (exibido[i] != BrancoMascara)
            valor += exibido[i];
        else if (!valor.isEmpty())
            valor += QLatin1Char(' ');
    }
    return valor;
}
