#pragma once

#include <QObject>
#include <functional>

class QWidget;

// A window's key preview: `acao` gets every key pressed in `janela` once, whatever control has
// the focus, and runs as soon as the key has been delivered to that control. Owned by the window.
class PreviaDeTeclas : public QObject {
public:
    PreviaDeTeclas(QWidget* janela, std::function<void(int tecla)> acao);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* m_janela;
    std::function<void(int)> m_acao;
};
