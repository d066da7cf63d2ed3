#include "forms/RegistroPrevias.h"

#include "forms/TFPreviewRelatorio.h"
#include "plataforma/Erro.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QEvent>
#include <QScreen>
#include <QStyleOptionTitleBar>
#include <QWindow>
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
    const auto margens = [](const QWidget* janela) {
        const QRect moldura = janela->frameGeometry();
        const QRect cliente = janela->geometry();
        return QMargins(cliente.left() - moldura.left(), cliente.top() - moldura.top(),
                        moldura.right() - cliente.right(), moldura.bottom() - cliente.bottom());
    };
    const int passo = qMax(margens(abertas.first()).top(), AlturaDoTitulo(abertas.first()));
    const int ultima = int(abertas.size()) - 1;
    for (int i = 0; i <= ultima; ++i) {
        TFPreviewRelatorio* janela = abertas[i];
        janela->showNormal();
        const int fim = (i - ultima) * passo;
        janela->setGeometry(area.adjusted(i * passo, i * passo, fim, fim) - margens(janela));
    }
}
