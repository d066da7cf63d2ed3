/*
 * The preview window of a prepared report: it builds a toolbar, a search bar and key shortcuts,
 * and shows one page at a time in a FolhaPagina inside a scroll area. The current page, zoom,
 * search hits and current hit are kept as members. Each command changes them and then calls
 * atualizar, the one place that redraws the labels and the page. Pages come through Mostrar, which
 * calls definirPaginas; until then m_relatorio is null and the window shows nothing. Search
 * indexing and export each run as a TarefaSegundoPlano, and their results come back to the window
 * through callbacks.
 */
#include "forms/TFPreviewRelatorio.h"

#include "dados/ConfiguracaoExportacao.h"
#include "dados/HistoricoGeracoes.h"
#include "forms/Dialogos.h"
#include "plataforma/ContagemProgresso.h"
#include "plataforma/Erro.h"
#include "plataforma/relatorio/Pintor.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// ajustarZoom also subtracts this margin twice from the viewport, so the fit modes and the
// widget's fixed size stay consistent.
constexpr int kMargemTela = 12;  // pixels of grey around the page
// Aumentar multiplies and Diminuir divides by this step, and the result is clamped to the limits
// below. From 1.0 one step gives 1.25, then 1.5625; from 3.5 it gives 4.375, which is clamped to
// 4.0.
constexpr double kPassoZoom = 1.25;
constexpr double kZoomMinimo = 0.25;
constexpr double kZoomMaximo = 4.0;

// Used as the title of the file chooser, the progress dialog and the final message of an export.
QString tituloExportacao(FormatoExportacao formato) {
    return QStringLiteral("Exportar para %1").arg(QString::fromLatin1(TipoDe(formato).nome));
}

// The kind a chosen name asks for by its extension; PDF, the first offered, for any other.
FormatoExportacao formatoDoNome(const QString& caminho) {
    // The match ignores case, so a suffix in capitals picks the same kind as in lower case. A name
    // with no suffix, or an unknown one, gives null here and so PDF.
    const TipoExportacao* tipo = TipoDaExtensao(QFileInfo(caminho).suffix(), Qt::CaseInsensitive);
    return tipo ? tipo->formato : FormatoExportacao::Pdf;
}

// An export's side of the window that shows it: the pages done go to `mostrar`, from the export's
// thread, each time their percentage moves (a page at a time would flood the window with events in
// a big month), and the window's cancel stops the export at its next page.
class AndamentoParaJanela : public AndamentoExportacao {
public:
    // `mostrar` is called on the export's thread, so the callback given here must not touch
    // widgets itself; iniciarExportacao posts it to the window's thread.
    AndamentoParaJanela(std::stop_token parada, std::function<void(int, int)> mostrar)
        : m_parada(std::move(parada)), m_mostrar(std::move(mostrar)) {}

    // Called by the export with its pages done and total. The maximum is reset only when the total
    // changes. Returning true asks the export to stop.
    bool parar(int feitas, int total) override {
        if (total != m_contagem.Maximo()) m_contagem.DefinirMaximo(total);
        m_contagem.DefinirPosicao(feitas);
        // ContagemProgresso decides whether this position is worth showing, so most pages produce
        // no event at all.
        if (m_contagem.Mostrar()) m_mostrar(feitas, total);
        return m_parada.stop_requested();
    }

private:
    std::stop_token m_parada;
    std::function<void(int, int)> m_mostrar;
    ContagemProgresso m_contagem;
};

}  // namespace

// The pages done of all and "Cancelar"; Esc and the title bar's close box cancel too. A dialog of
// our own rather than QProgressDialog, which runs the event loop from inside setValue.
class DialogoAndamento : public QDialog {
public:
    // Window-modal, so it blocks the preview while an export runs but leaves other windows alone.
    // Cancelar, Esc and the close box all end in reject(), which iniciarExportacao connects to
    // cancelling the task.
    DialogoAndamento(QWidget* pai, const QString& titulo) : QDialog(pai) {
        setWindowTitle(titulo);
        setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(this);
        m_texto = new QLabel(this);
        m_texto->setObjectName(QStringLiteral("lblAndamento"));
        m_barra = new QProgressBar(this);
        auto* botoes = new QDialogButtonBox(this);
        QPushButton* cancelar = botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
        cancelar->setObjectName(QStringLiteral("btnCancelar"));
        connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(m_texto);
        layout->addWidget(m_barra);
        layout->addWidget(botoes);
        // About fifty average characters wide, so the label does not resize the dialog as the page
        // numbers grow.
        setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    }

    // The range is set on every call because the total can change during the export. With 30 of
    // 120 pages done, the bar shows 25 % and the text reads "página 30 de 120".
    void mostrar(int feitas, int total) {
        m_barra->setRange(0, total);
        m_barra->setValue(feitas);
        m_texto->setText(QStringLiteral("Exportando o relatório: página %1 de %2").arg(feitas).arg(total));
    }

private:
    QLabel* m_texto;
    QProgressBar* m_barra;
};

// The page being shown, on a grey margin, with the search hits marked under the text.
class FolhaPagina : public QWidget {
public:
    using QWidget::QWidget;

    // Takes its own copy of the page. Highlights are in page units, and `atual` is an index into
    // them, or -1. The fixed size is the scaled page plus the margin on each side: a 595×842 page
    // at zoom 1.0 gives 619×866. That size lets the scroll area show scroll bars once a zoomed
    // page outgrows the view.
    void mostrar(PaginaPreparada pagina, QSizeF tamanho, double zoom, QList<QRectF> realces, int atual) {
        m_pagina = std::move(pagina);
        m_tamanho = tamanho;
        m_zoom = zoom;
        m_realces = std::move(realces);
        m_atual = atual;
        setFixedSize(paraTela(QRectF(QPointF(), tamanho)).size() + QSize(2 * kMargemTela, 2 * kMargemTela));
        update();
    }

    // Converts page units to widget pixels: it scales, rounds outward so the whole box is covered,
    // then shifts by the margin. The box (10,20,30,5) at zoom 2 becomes (32,52,60,10).
    QRect paraTela(const QRectF& caixa) const {
        return QRectF(caixa.topLeft() * m_zoom, caixa.size() * m_zoom)
            .toAlignedRect()
            .translated(kMargemTela, kMargemTela);
    }

protected:
    // The painter is scaled, so the white sheet, the highlights and DesenharPagina all work in
    // page units. Highlights are filled before the text so they lie beneath it. The current hit is
    // orange and the others yellow. Before the first page arrives, only the grey shows.
    void paintEvent(QPaintEvent*) override {
        QPainter pintor(this);
        pintor.fillRect(rect(), palette().color(QPalette::Mid));
        if (!m_pagina) return;
        pintor.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        pintor.translate(kMargemTela, kMargemTela);
        pintor.scale(m_zoom, m_zoom);
        pintor.fillRect(QRectF(QPointF(), m_tamanho), Qt::white);
        for (int i = 0; i < m_realces.size(); ++i)
            pintor.fillRect(m_realces[i], i == m_atual ? QColor(255, 150, 50) : QColor(255, 240, 100));
        DesenharPagina(pintor, *m_pagina);
    }

private:
    std::optional<PaginaPreparada> m_pagina;  // made from the rows when it comes into view
    QSizeF m_tamanho;
    double m_zoom = 1.0;
    QList<QRectF> m_realces;
    int m_atual = -1;
};

// The pages are set before the window is maximised and raised, so a window already open for other
// pages comes forward with the new ones.
void TFPreviewRelatorio::Mostrar(std::shared_ptr<const RelatorioPreparado> relatorio, const OpcoesPrevia& opcoes) {
    definirPaginas(std::move(relatorio), opcoes);
    showMaximized();
    raise();
    activateWindow();
}

// With WA_DeleteOnClose, closing destroys the object, so anything that keeps the window must hold
// it by QPointer. The sheet is created without a parent and the scroll area takes it over.
// montarAtalhos needs m_rolagem to exist already, and focus goes to the page so its keys work at
// once.
TFPreviewRelatorio::TFPreviewRelatorio() {
    setAttribute(Qt::WA_DeleteOnClose);
    m_rolagem = new QScrollArea(this);
    m_rolagem->setAlignment(Qt::AlignCenter);
    m_rolagem->setBackgroundRole(QPalette::Mid);
    m_folha = new FolhaPagina;
    m_rolagem->setWidget(m_folha);
    m_rolagem->setFocusPolicy(Qt::StrongFocus);

    auto* centro = new QWidget(this);
    auto* layout = new QVBoxLayout(centro);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    montarBarra();
    montarLocalizar();
    layout->addWidget(pnlLocalizar);
    layout->addWidget(m_rolagem, 1);
    setCentralWidget(centro);
    montarAtalhos();
    m_rolagem->setFocus();
}

// The actions are collected in groups (export, zoom, navigation, search) so that definirPaginas
// can hide each group according to the preview options.
void TFPreviewRelatorio::montarBarra() {
    m_barra = addToolBar(QStringLiteral("Visualização"));
    m_barra->setMovable(false);
    m_barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* estilo = style();

    auto* menuExportar = new QMenu(this);
    // One entry per export kind. Its object name is the kind's name without spaces, and each
    // lambda keeps its own format by value.
    for (const TipoExportacao& tipo : TiposExportacao) {
        QAction* acao = menuExportar->addAction(QString::fromLatin1(tipo.nome) + QStringLiteral("..."));
        acao->setObjectName(QStringLiteral("actExportar") + QString::fromLatin1(tipo.nome).remove(u' '));
        connect(acao, &QAction::triggered, this, [this, formato = tipo.formato] { Exportar(formato); });
    }
    auto* botaoExportar = new QToolButton(this);
    botaoExportar->setText(QStringLiteral("Exportar"));
    botaoExportar->setIcon(estilo->standardIcon(QStyle::SP_DialogSaveButton));
    botaoExportar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    botaoExportar->setPopupMode(QToolButton::InstantPopup);
    botaoExportar->setMenu(menuExportar);
    // Ctrl+S, wherever the focus is: a chooser of every kind.
    auto* qualquer = new QAction(QStringLiteral("Exportar..."), this);
    qualquer->setObjectName(QStringLiteral("actExportar"));
    qualquer->setShortcut(QKeySequence::Save);
    connect(qualquer, &QAction::triggered, this, [this] { ExportarEmQualquerFormato(); });
    addAction(qualquer);
    botaoExportar->setToolTip(
        QStringLiteral("Exportar (%1)").arg(qualquer->shortcut().toString(QKeySequence::NativeText)));
    // The list holds the bar's widget action, its separator and the Ctrl+S action. Hiding them
    // removes the button, and iniciarExportacao disables all three while an export runs.
    m_acoesExportar = {m_barra->addWidget(botaoExportar), m_barra->addSeparator(), qualquer};

    // Adds a command to the bar. The tooltip names the key only when there is one.
    auto acao = [this](const QString& texto, const QKeySequence& tecla, auto alvo) {
        QAction* a = m_barra->addAction(texto);
        a->setShortcut(tecla);
        if (!tecla.isEmpty())
            a->setToolTip(QStringLiteral("%1 (%2)").arg(texto, tecla.toString(QKeySequence::NativeText)));
        connect(a, &QAction::triggered, this, alvo);
        return a;
    };
    // The zoom commands in a menu of their own, so the bar fits a screen scaled to 200 %; their
    // keys work from the window while the menu is closed.
    auto* menuZoom = new QMenu(this);
    auto zoom = [&](const QString& texto, const QKeySequence& tecla, auto alvo) {
        QAction* a = menuZoom->addAction(texto);
        a->setShortcut(tecla);
        connect(a, &QAction::triggered, this, alvo);
        addAction(a);
        return a;
    };
    auto* botaoZoom = new QToolButton(this);
    botaoZoom->setText(QStringLiteral("Zoom"));
    botaoZoom->setPopupMode(QToolButton::InstantPopup);
    botaoZoom->setMenu(menuZoom);
    // The level in use, beside the commands that change it.
    lblZoom = new QLabel(this);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setContentsMargins(4, 0, 8, 0);
    // The fit modes pass the current zoom only as a placeholder; ajustarZoom replaces it from the
    // window's size.
    m_acoesZoom = {
        m_barra->addWidget(botaoZoom),
        m_barra->addWidget(lblZoom),
        zoom(QStringLiteral("Aumentar"), QKeySequence::ZoomIn,
             [this] { definirZoom(ModoZoom::Fixo, std::min(m_zoom * kPassoZoom, kZoomMaximo)); }),
        zoom(QStringLiteral("Diminuir"), QKeySequence::ZoomOut,
             [this] { definirZoom(ModoZoom::Fixo, std::max(m_zoom / kPassoZoom, kZoomMinimo)); }),
        zoom(QStringLiteral("Página inteira"), QKeySequence(),
             [this] { definirZoom(ModoZoom::PaginaInteira, m_zoom); }),
        zoom(QStringLiteral("Largura da página"), QKeySequence(),
             [this] { definirZoom(ModoZoom::LarguraPagina, m_zoom); }),
        zoom(QStringLiteral("Tela cheia"), QKeySequence(Qt::Key_F11), [this] { alternarTelaCheia(); }),
        m_barra->addSeparator(),
    };
    // When the search bar is reopened, the text kept in the field is searched again.
    // fecharLocalizar cleared m_procurado, and textChanged does not fire for an unchanged field.
    m_localizar = acao(QStringLiteral("Localizar"), QKeySequence::Find, [this] {
        pnlLocalizar->show();
        EditLocalizar->setFocus();
        EditLocalizar->selectAll();
        indexar();  // the texts are gathered while the first word is typed
        if (!EditLocalizar->text().isEmpty()) Localizar(EditLocalizar->text());
    });
    m_localizar->setIcon(estilo->standardIcon(QStyle::SP_FileDialogContentsView));

    QAction* primeira = acao(QStringLiteral("Primeira"), QKeySequence(), [this] { irParaPagina(0); });
    // On the first page this asks for page -1, which irParaPagina clamps to 0, leaving nothing to
    // do.
    QAction* anterior = acao(QStringLiteral("Anterior"), QKeySequence(), [this] { irParaPagina(m_pagina - 1); });
    lblPagina = new QLabel(this);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    lblPagina->setContentsMargins(8, 0, 8, 0);
    lblPagina->setAlignment(Qt::AlignCenter);
    QAction* rotulo = m_barra->addWidget(lblPagina);
    QAction* proxima = acao(QStringLiteral("Próxima"), QKeySequence(), [this] { irParaPagina(m_pagina + 1); });
    // With no pages this asks for -1, which is clamped to 0.
    QAction* ultima = acao(QStringLiteral("Última"), QKeySequence(), [this] { irParaPagina(totalPaginas() - 1); });
    primeira->setIcon(estilo->standardIcon(QStyle::SP_MediaSkipBackward));
    anterior->setIcon(estilo->standardIcon(QStyle::SP_MediaSeekBackward));
    proxima->setIcon(estilo->standardIcon(QStyle::SP_MediaSeekForward));
    ultima->setIcon(estilo->standardIcon(QStyle::SP_MediaSkipForward));
    // The arrows say enough; their names stay as tooltips, and the bar fits a narrow screen.
    for (QAction* a : {primeira, anterior, proxima, ultima})
        qobject_cast<QToolButton*>(m_barra->widgetForAction(a))->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The separator goes first so it hides along with the navigation.
    m_acoesNavegar = {m_barra->addSeparator(), primeira, anterior, rotulo, proxima, ultima};

    m_barra->addSeparator();
    QAction* fechar = acao(QStringLiteral("Fechar"), QKeySequence(), [this] { close(); });
    fechar->setIcon(estilo->standardIcon(QStyle::SP_DialogCloseButton));
    // These are the buttons whose text ajustarBarra may drop; the arrows are already icon-only and
    // the Zoom button has no icon.
    m_botoesComNome = {botaoExportar, qobject_cast<QToolButton*>(m_barra->widgetForAction(m_localizar)),
                       qobject_cast<QToolButton*>(m_barra->widgetForAction(fechar))};
}

// A screen scaled to 150 or 200 % leaves the window few of its own pixels: when the bar would not
// show every command, the commands with an icon show it alone, their names staying as tooltips.
void TFPreviewRelatorio::ajustarBarra() {
    // Tries text beside the icon first, then icon only, and stops at the first style the window's
    // width holds. If neither fits, the icons alone stay.
    for (Qt::ToolButtonStyle estilo : {Qt::ToolButtonTextBesideIcon, Qt::ToolButtonIconOnly}) {
        for (QToolButton* botao : std::as_const(m_botoesComNome)) botao->setToolButtonStyle(estilo);
        if (m_barra->sizeHint().width() <= width()) return;
    }
}

// The bar starts hidden. Each keystroke runs Localizar again, and Enter goes to the next hit.
void TFPreviewRelatorio::montarLocalizar() {
    pnlLocalizar = new QWidget(this);
    auto* layout = new QHBoxLayout(pnlLocalizar);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(new QLabel(QStringLiteral("Localizar:"), pnlLocalizar));
    EditLocalizar = new QLineEdit(pnlLocalizar);
    EditLocalizar->setObjectName(QStringLiteral("EditLocalizar"));
    EditLocalizar->setClearButtonEnabled(true);
    layout->addWidget(EditLocalizar, 1);
    auto botao = [&](const QString& texto, auto alvo) {
        auto* b = new QToolButton(pnlLocalizar);
        b->setText(texto);
        connect(b, &QToolButton::clicked, this, alvo);
        layout->addWidget(b);
    };
    // Both directions wrap around through proximoAchado.
    botao(QStringLiteral("Anterior"), [this] { proximoAchado(-1); });
    botao(QStringLiteral("Próxima"), [this] { proximoAchado(1); });
    lblAchados = new QLabel(pnlLocalizar);
    lblAchados->setObjectName(QStringLiteral("lblAchados"));
    lblAchados->setMinimumWidth(140);
    layout->addWidget(lblAchados);
    botao(QStringLiteral("Fechar"), [this] { fecharLocalizar(); });
    connect(EditLocalizar, &QLineEdit::textChanged, this, &TFPreviewRelatorio::Localizar);
    connect(EditLocalizar, &QLineEdit::returnPressed, this, [this] { proximoAchado(1); });
    pnlLocalizar->hide();
}

void TFPreviewRelatorio::montarAtalhos() {
    // Page keys act on the page area only, so they still edit text in the search field.
    auto naPagina = [this](QKeySequence tecla, auto alvo) {
        // WidgetWithChildrenShortcut limits these keys to the scroll area and its sheet.
        auto* atalho = new QShortcut(tecla, m_rolagem, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(atalho, &QShortcut::activated, this, alvo);
    };
    naPagina(QKeySequence(Qt::Key_PageDown), [this] { irParaPagina(m_pagina + 1); });
    naPagina(QKeySequence(Qt::Key_PageUp), [this] { irParaPagina(m_pagina - 1); });
    naPagina(QKeySequence(Qt::Key_Home), [this] { irParaPagina(0); });
    naPagina(QKeySequence(Qt::Key_End), [this] { irParaPagina(totalPaginas() - 1); });

    auto naJanela = [this](QKeySequence tecla, auto alvo) {
        // Window-wide, so F3, Shift+F3 and Esc also work from the search field.
        connect(new QShortcut(tecla, this), &QShortcut::activated, this, alvo);
    };
    naJanela(QKeySequence(Qt::Key_F3), [this] { proximoAchado(1); });
    naJanela(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { proximoAchado(-1); });
    naJanela(QKeySequence(Qt::Key_Escape), [this] { fecharOuVoltar(); });
}

// The tasks wait for their work as they go.
TFPreviewRelatorio::~TFPreviewRelatorio() { m_exportacao.Cancelar(); }

void TFPreviewRelatorio::definirPaginas(std::shared_ptr<const RelatorioPreparado> relatorio,
                                        const OpcoesPrevia& opcoes) {
    // Any index belongs to the previous pages, so it is dropped here. An index still being built
    // for them is discarded in indiceFeito.
    m_relatorio = std::move(relatorio);
    m_indice.reset();
    setWindowTitle(m_relatorio->titulo);
    setWindowModality(opcoes.modal ? Qt::ApplicationModal : Qt::NonModal);
    for (QAction* a : m_acoesExportar) a->setVisible(opcoes.botoes.testFlag(BotaoPrevia::Exportar));
    for (QAction* a : m_acoesZoom) a->setVisible(opcoes.botoes.testFlag(BotaoPrevia::Zoom));
    m_localizar->setVisible(opcoes.botoes.testFlag(BotaoPrevia::Localizar));
    m_localizar->setEnabled(opcoes.botoes.testFlag(BotaoPrevia::Localizar));
    for (QAction* a : m_acoesNavegar) a->setVisible(opcoes.botoes.testFlag(BotaoPrevia::Navegar));

    // Each new set of pages starts on its first page at a fixed 100 %.
    m_pagina = 0;
    m_modoZoom = ModoZoom::Fixo;
    m_zoom = 1.0;
    // As wide as its widest text, so the bar does not shift from page to page.
    const QString maisLargo = QStringLiteral("Página %1 de %1").arg(totalPaginas());
    lblPagina->setMinimumWidth(lblPagina->fontMetrics().horizontalAdvance(maisLargo) +
                               lblPagina->contentsMargins().left() + lblPagina->contentsMargins().right());
    // Repeats the current search on the new pages, which starts indexing when the text is not
    // blank. ajustarBarra follows because the visible groups changed the bar's width.
    Localizar(m_procurado);
    atualizar();
    ajustarBarra();
}

// Zero until pages have been set.
int TFPreviewRelatorio::totalPaginas() const { return m_relatorio ? int(m_relatorio->paginas.size()) : 0; }

// Clamps to [0, total-1], or to 0 with no pages: with five pages, a request for page 7 gives 4.
// When the page does not change there is no redraw and no scroll; otherwise the view returns to
// the top.
void TFPreviewRelatorio::irParaPagina(int pagina) {
    const int limitada = std::clamp(pagina, 0, std::max(totalPaginas() - 1, 0));
    if (limitada == m_pagina) return;
    m_pagina = limitada;
    atualizar();
    m_rolagem->verticalScrollBar()->setValue(0);
}

void TFPreviewRelatorio::definirZoom(ModoZoom modo, double zoom) {
    m_modoZoom = modo;
    m_zoom = zoom;
    ajustarZoom();
    atualizar();
}

// Fixed mode keeps its value. The fit modes measure the viewport less the margins. The width mode
// also leaves room for a vertical scroll bar, which the taller page will show. A 1000×700 viewport
// gives 976×676; for a 595×842 page with a 16-pixel bar, the width mode gives about 1.61 and the
// whole-page mode min(1.64, 0.80) = 0.80.
void TFPreviewRelatorio::ajustarZoom() {
    if (!m_relatorio || m_modoZoom == ModoZoom::Fixo) return;
    const QSizeF pagina = m_relatorio->tamanhoPagina();
    const QSize area = m_rolagem->viewport()->size() - QSize(2 * kMargemTela, 2 * kMargemTela);
    const double largura = (area.width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent)) / pagina.width();
    m_zoom = m_modoZoom == ModoZoom::LarguraPagina
                 ? largura
                 : std::min(area.width() / pagina.width(), area.height() / pagina.height());
    m_zoom = std::clamp(m_zoom, kZoomMinimo, kZoomMaximo);
}

// The bar is fitted again on every resize, and a fit zoom follows the new size.
void TFPreviewRelatorio::resizeEvent(QResizeEvent* evento) {
    QMainWindow::resizeEvent(evento);
    ajustarBarra();
    if (m_modoZoom != ModoZoom::Fixo) {
        ajustarZoom();
        atualizar();
    }
}

// Refreshes everything from the state. The labels are set even with no pages ("Página 0 de 0"),
// before the early return. Only this page's hits are passed on. With hits on pages [0,2,2,3], page
// 2 in view and m_achado 2, two boxes are passed and `atual` is 1. The view then scrolls so the
// current hit shows with 20 pixels around it.
void TFPreviewRelatorio::atualizar() {
    const int total = totalPaginas();
    lblPagina->setText(QStringLiteral("Página %1 de %2").arg(total ? m_pagina + 1 : 0).arg(total));
    lblZoom->setText(QStringLiteral("%1%").arg(qRound(m_zoom * 100)));
    if (!total) return;
    QList<QRectF> realces;
    int atual = -1;
    for (int i = 0; i < m_achados.size(); ++i) {
        if (m_achados[i].pagina != m_pagina) continue;
        if (i == m_achado) atual = int(realces.size());
        realces.append(m_achados[i].caixa);
    }
    m_folha->mostrar(m_relatorio->paginas[m_pagina], m_relatorio->tamanhoPagina(), m_zoom, realces, atual);
    if (m_achado >= 0) {
        const QRect alvo = m_folha->paraTela(m_achados[m_achado].caixa);
        m_rolagem->ensureVisible(alvo.center().x(), alvo.center().y(), alvo.width() / 2 + 20, alvo.height() / 2 + 20);
    }
    if (procurando())
        lblAchados->setText(QStringLiteral("Procurando..."));
    else if (m_achados.isEmpty())
        lblAchados->setText(m_procurado.trimmed().isEmpty() ? QString() : QStringLiteral("Nada encontrado"));
    else
        lblAchados->setText(QStringLiteral("%1 de %2").arg(m_achado + 1).arg(m_achados.size()));
}

// True only while a non-blank search waits for the index; blank text never counts as searching.
bool TFPreviewRelatorio::procurando() const { return !m_indice && !m_procurado.trimmed().isEmpty(); }

// The report's texts as its pages show them, gathered on a thread of their own: a big month's
// take longer than a key may keep the window waiting.
void TFPreviewRelatorio::indexar() {
    // Does nothing when the index exists, is being built, or there are no pages. The task holds
    // its own shared_ptr to the report, so the pages outlive a switch to other ones.
    if (m_indice || m_indexacao.emCurso() || !m_relatorio) return;
    m_indexacao = TarefaSegundoPlano::Iniciar(
        this, [relatorio = m_relatorio](std::stop_token) { return std::make_shared<const IndiceBusca>(relatorio); },
        [this](ResultadoTarefa<std::shared_ptr<const IndiceBusca>> resultado) { indiceFeito(std::move(resultado)); });
}

// A failed build leaves the index null, so neither branch below runs. An index built for pages
// since replaced is thrown away, and indexing starts again for the new ones. Either way the
// pending search is run again.
void TFPreviewRelatorio::indiceFeito(ResultadoTarefa<std::shared_ptr<const IndiceBusca>> resultado) {
    std::shared_ptr<const IndiceBusca> indice;
    try {
        indice = std::move(resultado).obter();
    } catch (const std::exception&) {
        // Left empty: the search then finds nothing rather than ending the program.
    }
    if (indice && indice->relatorio() == m_relatorio.get())
        m_indice = std::move(indice);
    else if (indice)
        indexar();  // other pages came in the meantime
    Localizar(m_procurado);
}

// Without an index, a non-blank text starts indexing, and indiceFeito calls this again once the
// texts are ready. The current hit is the first one at or after the page in view, or else the
// first of all. With hits on pages 1, 4 and 6, viewing page 5 goes to page 6, and viewing page 7
// goes back to page 1.
void TFPreviewRelatorio::Localizar(const QString& texto) {
    m_procurado = texto;
    m_achados.clear();
    m_achado = -1;
    if (m_indice)
        m_achados = m_indice->procurar(texto);
    else if (!texto.trimmed().isEmpty())
        indexar();
    // Start from the page in view, so a search does not jump back to the first page.
    for (int i = 0; i < m_achados.size() && m_achado < 0; ++i) {
        if (m_achados[i].pagina >= m_pagina) m_achado = i;
    }
    if (m_achado < 0 && !m_achados.isEmpty()) m_achado = 0;
    if (m_achado >= 0) m_pagina = m_achados[m_achado].pagina;
    atualizar();
}

// A closed search leaves no marks on the pages; the text stays in its field for the next time.
void TFPreviewRelatorio::fecharLocalizar() {
    pnlLocalizar->hide();
    m_achados.clear();
    m_achado = -1;
    m_procurado.clear();
    atualizar();
    m_rolagem->setFocus();
}

// Wraps in both directions; the added n keeps the index non-negative. With three hits, going back
// from 0 gives (-1 % 3 + 3) % 3 = 2.
void TFPreviewRelatorio::proximoAchado(int passo) {
    if (m_achados.isEmpty()) return;
    const int n = int(m_achados.size());
    m_achado = ((m_achado + passo) % n + n) % n;
    m_pagina = m_achados[m_achado].pagina;
    atualizar();
}

// Leaving full screen always returns to maximised, whatever the state was before.
void TFPreviewRelatorio::alternarTelaCheia() {
    if (isFullScreen())
        showMaximized();
    else
        showFullScreen();
}

// Esc backs out one step at a time: the search first, then full screen, then the window.
void TFPreviewRelatorio::fecharOuVoltar() {
    if (pnlLocalizar->isVisible()) {
        fecharLocalizar();
    } else if (isFullScreen()) {
        showMaximized();
    } else {
        close();
    }
}

// The chosen file's path, with the proposed name's extension when it has none; "" when cancelled. A
// refused replacement goes back to the chooser, on the name the user had picked.
QString TFPreviewRelatorio::escolherArquivo(const QString& titulo, const QString& nome, const QString& filtros) {
    // Starts in the export settings' folder when it is set and exists, otherwise in the home
    // folder. An empty result from the chooser means it was cancelled. A name typed without a
    // suffix takes the proposed one's, so "maio" proposed as "vendas.pdf" becomes "maio.pdf".
    const QString saida = ConfiguracaoExportacao::LerDiretorio();
    const QString pasta = !saida.trimmed().isEmpty() && QFileInfo(saida).isDir() ? saida : QDir::homePath();
    QString proposto = nome;
    for (;;) {
        QString caminho = Dialogos::EscolherArquivoParaSalvar(this, titulo, pasta, proposto, filtros);
        if (caminho.isEmpty()) return {};
        if (QFileInfo(caminho).suffix().isEmpty()) caminho += u'.' + QFileInfo(proposto).suffix();
        // Refused, the chooser opens again on the report's own name.
        if (const QString recusa = RecusaDestinoDeRelatorio(caminho, saida); !recusa.isEmpty()) {
            Dialogos::Mostrar(this, recusa, titulo, Dialogos::Icone::Aviso);
            proposto = nome;
            continue;
        }
        if (!QFileInfo::exists(caminho) ||
            Dialogos::Confirmar(this,
                                QStringLiteral("O arquivo \"%1\" já existe.\nDeseja substituí-lo?")
                                    .arg(QDir::toNativeSeparators(caminho)),
                                titulo))
            return caminho;
        proposto = QFileInfo(caminho).fileName();
    }
}

void TFPreviewRelatorio::Exportar(FormatoExportacao formato) {
    // A second export is ignored while one runs. The proposed name is the report's file name plus
    // the format's extension.
    Protegido(this, [&] {
        if (exportando()) return;
        const QString caminho =
            escolherArquivo(tituloExportacao(formato), m_relatorio->nomeArquivo + u'.' + ExtensaoArquivo(formato),
                            FiltroArquivo(formato));
        if (!caminho.isEmpty()) iniciarExportacao(formato, caminho);
    });
}

void TFPreviewRelatorio::ExportarEmQualquerFormato() {
    Protegido(this, [&] {
        if (exportando()) return;
        // The name's extension picks the kind: of kinds that share one, the first is offered.
        QStringList filtros;
        QStringList extensoes;
        for (const TipoExportacao& tipo : TiposExportacao) {
            if (extensoes.contains(QLatin1String(tipo.extensao))) continue;
            extensoes << QLatin1String(tipo.extensao);
            filtros << FiltroArquivo(tipo.formato);
        }
        const QString caminho = escolherArquivo(
            QStringLiteral("Exportar"), m_relatorio->nomeArquivo + u'.' + ExtensaoArquivo(FormatoExportacao::Pdf),
            filtros.join(QStringLiteral(";;")));
        // The kind comes from the final path's suffix rather than from the chosen filter.
        if (!caminho.isEmpty()) iniciarExportacao(formatoDoNome(caminho), caminho);
    });
}

// The export commands are disabled until exportacaoTerminada. open() shows the dialog without a
// nested event loop, and its cancel stops the task. The work holds its own shared_ptr to the
// pages, and its progress is posted to this window's thread with ChamarNaLinhaDe.
void TFPreviewRelatorio::iniciarExportacao(FormatoExportacao formato, const QString& caminho) {
    for (QAction* a : m_acoesExportar) a->setEnabled(false);

    auto* andamento = new DialogoAndamento(this, tituloExportacao(formato));
    m_andamento = andamento;
    connect(andamento, &QDialog::rejected, this, [this] { m_exportacao.Cancelar(); });
    mostrarAndamento(0, totalPaginas());
    andamento->open();
    m_exportacao = TarefaSegundoPlano::Iniciar(
        this,
        [this, relatorio = m_relatorio, formato, caminho](std::stop_token parada) {
            AndamentoParaJanela paginas(std::move(parada), [this](int feitas, int total) {
                ChamarNaLinhaDe(this, [this, feitas, total] { mostrarAndamento(feitas, total); });
            });
            ExportarRelatorio(*relatorio, formato, caminho, &paginas);
        },
        [this, formato, caminho](ResultadoTarefa<void> resultado) {
            exportacaoTerminada(formato, caminho, std::move(resultado));
        });
}

void TFPreviewRelatorio::mostrarAndamento(int feitas, int total) {
    // A posted update can arrive after the dialog has been deleted; the QPointer is then null and
    // the update is dropped.
    if (m_andamento) m_andamento->mostrar(feitas, total);
}

void TFPreviewRelatorio::exportacaoTerminada(FormatoExportacao formato, const QString& caminho,
                                             ResultadoTarefa<void> resultado) {
    // The dialog is closed and deleted later, so updates already queued find the QPointer null.
    if (m_andamento) {
        m_andamento->accept();
        m_andamento->deleteLater();
    }
    for (QAction* a : m_acoesExportar) a->setEnabled(true);
    try {
        // A cancelled export ends silently. An Erro shows its own text, and any other
        // std::exception shows what() read as UTF-8. Only success reaches the final message, which
        // offers the file's folder.
        std::move(resultado).obter();
    } catch (const ExportacaoCancelada&) {
        return;
    } catch (const Erro& erro) {
        MostrarErro(this, erro.texto());
        return;
    } catch (const std::exception& erro) {
        MostrarErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    const QString nativo = QDir::toNativeSeparators(caminho);
    Dialogos::MostrarComPasta(this, QStringLiteral("Relatório exportado para o arquivo:\n%1").arg(nativo),
                              tituloExportacao(formato), Dialogos::Icone::Informacao, QString(),
                              QFileInfo(caminho).absolutePath());
}
