/*
 * Holds the out-of-line members of the background task: the state's destructor, the cancel calls
 * on its stop source and the queued call helper.
 */
#include "plataforma/TarefaSegundoPlano.h"

TarefaSegundoPlano::Estado::~Estado() {
    // A state dropped while its work still runs blocks here until the thread ends, because that
    // thread still uses the state's fim.
    if (linha) linha->wait();
}

bool TarefaSegundoPlano::emCurso() const { return m_estado && !m_estado->entregue; }

void TarefaSegundoPlano::Cancelar() {
    if (m_estado) m_estado->parada.request_stop();
}

bool TarefaSegundoPlano::Cancelado() const { return m_estado && m_estado->parada.stop_requested(); }

void ChamarNaLinhaDe(QObject* alvo, std::function<void()> chamada) {
    QMetaObject::invokeMethod(alvo, std::move(chamada), Qt::QueuedConnection);
}

void AvisoDeFim::avisar() { emit terminou(); }
