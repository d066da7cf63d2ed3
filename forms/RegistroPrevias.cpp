#include "forms/RegistroPrevias.h"

#include "forms/TFPreviewRelatorio.h"
#include "plataforma/Erro.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QEvent>
#include <QScreen>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <functional>

namespace {

// A title bar's height as the style draws one.
int AlturaDoTitulo(const QWidget* janela) {
    QStyleOptionTitleBar opcao;
    opcao.initFrom(janela);
    opcao.titleBarFlags = janela->windowFlags();
    return janela->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opcao, janela);
}

// Runs an action once, when a window is first on the screen.
class AoExpor : public QObject {
public:
    AoExpor(QWindow* janela, std::function<void()> acao) : QObject(janela), m_acao(std::move(acao)) {
        janela->installEventFilter(this);
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Expose && static_cast<QWindow*>(objeto)->isExposed()) {
            objeto->removeEventFilter(this);
            // After the window has taken its expose event in.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_acao();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_acao;
};

// The parts of a window's frame: title bar and borders.
QMargins Margens(const QWidget* janela) {
    const QRect moldura = janela->frameGeometry();
    const QRect cliente = janela->geometry();
    return QMargins(cliente.left() - moldura.left(), cliente.top() - moldura.top(), moldura.right() - cliente.right(),
                    moldura.bottom() - cliente.bottom());
}

// Puts a window's frame on a place of the cascade, and keeps it there while the window system
// frames it. The frame's parts are known only once a window is framed, and they change when a
// maximised window is made normal (a window manager draws no borders around a maximised one),
// with no event to tell: a window placed with the parts it had then grows past the screen's edge
// once framed anew. So for a while after the placement the frame is looked at again. A window
// whose own area is where it was put, but whose frame has other parts, is placed anew; one moved
// or resized by the user is left where the user put it.
class Encaixe : public QObject {
public:
    Encaixe(QWidget* janela, const QRect& moldura) : QObject(janela), m_janela(janela), m_moldura(moldura) {
        setObjectName(Nome);
        encaixar();
        auto* relogio = new QTimer(this);
        relogio->setInterval(Intervalo);
        connect(relogio, &QTimer::timeout, this, [this, relogio] {
            if (m_janela->geometry() == m_pedido && Margens(m_janela) != m_margens) encaixar();
            if (++m_vezes == Vezes) relogio->stop();
        });
        relogio->start();
    }

    // A window's place in an earlier cascade gives way to its place in a new one.
    static void Substituir(QWidget* janela, const QRect& moldura) {
        delete janela->findChild<QObject*>(Nome, Qt::FindDirectChildrenOnly);
        new Encaixe(janela, moldura);
    }

private:
    void encaixar() {
        m_margens = Margens(m_janela);
        m_pedido = m_moldura - m_margens;
        m_janela->setGeometry(m_pedido);
    }

    inline static const QString Nome = QStringLiteral("EncaixeNaCascata");
    // Two seconds, well past what a window manager takes to frame a window.
    static constexpr std::chrono::milliseconds Intervalo{50};
    static constexpr int Vezes = 40;
    QWidget* m_janela;
    QRect m_moldura;
    QRect m_pedido;
    QMargins m_margens;
    int m_vezes = 0;
};

}  // namespace

RegistroPrevias::~RegistroPrevias() {
    for (const Previa& previa : std::as_const(m_previas)) delete previa.janela.data();
}

TFPreviewRelatorio* RegistroPrevias::Mostrar(const Relatorio& relatorio, const OpcoesPrevia& opcoes) {
    std::shared_ptr<const RelatorioPreparado> preparado = relatorio.preparado();
    if (!preparado) throw Erro(QStringLiteral("O relatório \"%1\" não foi preparado.").arg(relatorio.modelo().titulo));
    QPointer<TFPreviewRelatorio> janela = this->janela(relatorio);
    m_previas.removeIf([&](const Previa& previa) { return previa.relatorio == &relatorio; });
    if (!janela) janela = new TFPreviewRelatorio();
    m_previas.append({&relatorio, janela});
    janela->Mostrar(std::move(preparado), opcoes);
    Cascatear();
    return janela;
}

TFPreviewRelatorio* RegistroPrevias::janela(const Relatorio& relatorio) const {
    for (const Previa& previa : m_previas) {
        if (previa.relatorio == &relatorio) return previa.janela;
    }
    return nullptr;
}

// Previews open maximised, so a second one would lie exactly over the first and hide its title.
// Open together, they get one size, each one title bar down and right of the one shown before
// it, the last ending at the screen's bottom right.
void RegistroPrevias::Cascatear() {
    QList<TFPreviewRelatorio*> abertas;
    for (const Previa& previa : std::as_const(m_previas)) {
        if (previa.janela && previa.janela->isVisible()) abertas << previa.janela;
    }
    if (abertas.size() < 2) return;
    // An X window manager reads a window's wanted state once, when it takes the window in; a
    // change asked before then is lost, and a preview just shown maximised would stay so. It
    // takes windows in the order they were shown, so once the last one is on the screen every
    // one is, framed and maximised, and the same cascade asked again is carried out.
    if (QWindow* ultimaJanela = abertas.last()->windowHandle(); !ultimaJanela->isExposed())
        new AoExpor(ultimaJanela, [this] { Cascatear(); });
    const QRect area = abertas.last()->screen()->availableGeometry();
    // The frame's parts are known once a window has been shown with one (none, or a thin border,
    // without a window manager); the step is the title bar of the window open longest, or the
    // style's when the frame tells less.
    const int passo = qMax(Margens(abertas.first()).top(), AlturaDoTitulo(abertas.first()));
    const int ultima = int(abertas.size()) - 1;
    for (int i = 0; i <= ultima; ++i) {
        TFPreviewRelatorio* janela = abertas[i];
        janela->showNormal();
        const int fim = (i - ultima) * passo;
        Encaixe::Substituir(janela, area.adjusted(i * passo, i * passo, fim, fim));
    }
}
