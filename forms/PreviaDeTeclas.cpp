#include "forms/PreviaDeTeclas.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

PreviaDeTeclas::PreviaDeTeclas(QWidget* janela, std::function<void(int)> acao)
    : QObject(janela), m_janela(janela), m_acao(std::move(acao)) {
    QCoreApplication::instance()->installEventFilter(this);
}

// A key from the window system enters the window's QWindow once; Qt then hands it to the focused
// control and, while no one accepts it, to each parent in turn. Only that entry is watched: at
// the later steps the focus may have moved (a message box opened by the key) or be missing for a
// while (the window not yet active again after the box), so no test of the focus tells the first
// step from a later one.
//
// The action runs just after the key's delivery, not inside it: a modal box or window opened
// while Qt's X11 backend is still delivering a key press gets that same press delivered a second
// time once the box closes (F9 opened the settings window again). So the focused control sees the
// key first, then the window acts on it.
bool PreviaDeTeclas::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress && objeto == m_janela->windowHandle()) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        QMetaObject::invokeMethod(
            this, [this, tecla] { m_acao(tecla); }, Qt::QueuedConnection);
    }
    return false;
}
