#include "RegistroPrevias.h"

#include "Erro.h"
#include "Relatorio.h"
#include "TFPreviewRelatorio.h"

#include <QScreen>
#include <QStyleOptionTitleBar>

namespace {

// A title bar's height as the style draws one.
int AlturaDoTitulo(const QWidget* janela) {
    QStyleOptionTitleBar opcao;
    opcao.initFrom(janela);
    opcao.titleBarFlags = janela->windowFlags();
    return janela->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opcao, janela);
}

}  // namespace

RegistroPrevias::~RegistroPrevias() {
    for (const Previa& previa : std::as_const(m_previas)) delete previa.janela.data();
}

TFPreviewRelatorio* RegistroPrevias::Mostrar(const Relatorio& relatorio) {
    std::shared_ptr<const RelatorioPreparado> preparado = relatorio.preparado();
    if (!preparado)
        throw Erro(QStringLiteral("O relatório \"%1\" não foi preparado.").arg(relatorio.modelo().titulo));
    QPointer<TFPreviewRelatorio> janela = this->janela(relatorio);
    m_previas.removeIf([&](const Previa& previa) { return previa.relatorio == &relatorio; });
    if (!janela) janela = new TFPreviewRelatorio();
    m_previas.append({&relatorio, janela});
    janela->Mostrar(std::move(preparado), relatorio.modelo().previa);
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
