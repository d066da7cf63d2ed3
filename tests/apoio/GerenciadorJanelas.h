#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

// A window manager (openbox) on an X display, as on a clerk's desktop: it frames, places and
// maximises the windows, reading their wanted state when it takes them in. Gone with the object.
class GerenciadorJanelas {
public:
    explicit GerenciadorJanelas(const QString& display) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QStringLiteral("DISPLAY"), display);
        m_processo.setProcessEnvironment(ambiente);
        m_processo.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        m_processo.waitForStarted(5000);
        // Until it has taken the screen, a window mapped would go unmanaged.
        QThread::msleep(700);
    }
    ~GerenciadorJanelas() {
        m_processo.terminate();
        m_processo.waitForFinished(5000);
    }
    GerenciadorJanelas(const GerenciadorJanelas&) = delete;
    GerenciadorJanelas& operator=(const GerenciadorJanelas&) = delete;
    bool rodando() const { return m_processo.state() == QProcess::Running; }

private:
    QProcess m_processo;
};
