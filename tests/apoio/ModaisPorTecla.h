#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWindow>

// Real modal windows, answered as a user would: each one that opens is recorded and closed by a
// key pressed on its own window (Return for a message box, Esc for any other window), a key that
// travels the window system's path. A modal window already open when the object is made is left
// alone. For test programs that link QtWidgets and QtTest.
class ModaisPorTecla : public QObject {
public:
    struct Modal {
        QString titulo;
        QString texto;  // a message box's text; empty for other windows
    };

    ModaisPorTecla() : m_jaAberto(QApplication::activeModalWidget()) {
        connect(&m_relogio, &QTimer::timeout, this, &ModaisPorTecla::responder);
        m_relogio.start(5);
    }

    QList<Modal> vistos;

    QStringList titulos() const {
        QStringList t;
        for (const Modal& m : vistos) t << m.titulo;
        return t;
    }

private:
    void responder() {
        QWidget* modal = QApplication::activeModalWidget();
        if (m_respondendo || !modal || modal == m_jaAberto || !modal->isVisible() || !modal->windowHandle()) return;
        m_respondendo = true;
        auto* caixa = qobject_cast<QMessageBox*>(modal);
        vistos.append({modal->windowTitle(), caixa ? caixa->text() : QString()});
        QTest::keyClick(modal->windowHandle(), caixa ? Qt::Key_Return : Qt::Key_Escape);
        m_respondendo = false;
    }

    QPointer<QWidget> m_jaAberto;
    QTimer m_relogio;
    bool m_respondendo = false;
};
