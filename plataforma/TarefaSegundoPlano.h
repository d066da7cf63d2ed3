#pragma once

#include <QObject>
#include <QThread>

#include <functional>
#include <future>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

// What a work ended with, handed to its receiver by value: the work's value, or the exception it
// threw, thrown again where the value is taken.
template <typename Valor>
class ResultadoTarefa {
public:
    // Once.
    Valor obter() && { return m_futuro.get(); }

private:
    friend class TarefaSegundoPlano;
    explicit ResultadoTarefa(std::future<Valor> futuro) : m_futuro(std::move(futuro)) {}

    std::future<Valor> m_futuro;  // ready
};

// Runs chamada on alvo's thread, through its event loop: how a work's thread tells its window how
// far it has got. alvo must outlive the call, as a window outlives the task it owns.
//
// Every call a work's thread queues for a window goes through here or through AvisoDeFim, so that
// ThreadSanitizer's suppressions can name the frame: Qt's event queue takes the call under a mutex
// the sanitizer cannot see.
void ChamarNaLinhaDe(QObject* alvo, std::function<void()> chamada);

// Tells the receiver that a work has ended: avisar() is called once from the work's thread, as the
// work's last act, and the signal is queued to the receiver by a connection, which goes with the
// receiver.
class AvisoDeFim : public QObject {
    Q_OBJECT
public:
    void avisar();
signals:
    void terminou();
};

// Slow work off a window's thread. The work runs on a thread of its own and shares nothing with
// the window but what it was given and a cancel token; what it ends with comes back by value to a
// callback on the receiver's thread, through the receiver's event loop, so the window reads no
// member the other thread writes and keeps no flag of its own for the run. A receiver destroyed
// before the work ends gets no callback.
//
// The task is used on the receiver's thread. Destroying or replacing it waits for its work to end
// (cancel first where the work should stop early), and a result not yet handed over is dropped.
class TarefaSegundoPlano {
public:
    TarefaSegundoPlano() = default;

    // Runs trabalho(std::stop_token) on a new thread; entrega(ResultadoTarefa<...>) then runs on
    // the receiver's thread, never from inside this call.
    template <typename Trabalho, typename Entrega>
    static TarefaSegundoPlano Iniciar(QObject* receptor, Trabalho trabalho, Entrega entrega);

    // From the start until its result is handed over: false again inside the callback, which may
    // start the next task in this one's place.
    bool emCurso() const;
    // The token tells the work from now on; returns at once, and the result still comes.
    void Cancelar();
    bool Cancelado() const;

private:
    struct Estado {
        Estado() = default;
        Estado(const Estado&) = delete;
        Estado& operator=(const Estado&) = delete;
        ~Estado();

        std::stop_source parada;
        std::unique_ptr<QThread> linha;
        AvisoDeFim fim;  // on the receiver's thread; outlives the work, whose end it tells
        bool entregue = false;
    };

    // Held by the task; the callback keeps only a weak reference, so a dropped task hands nothing.
    std::shared_ptr<Estado> m_estado;
};

template <typename Trabalho, typename Entrega>
TarefaSegundoPlano TarefaSegundoPlano::Iniciar(QObject* receptor, Trabalho trabalho, Entrega entrega) {
    using Valor = std::invoke_result_t<Trabalho&, std::stop_token>;
    std::packaged_task<Valor(std::stop_token)> executar(std::move(trabalho));
    std::future<Valor> futuro = executar.get_future();

    TarefaSegundoPlano tarefa;
    tarefa.m_estado = std::make_shared<Estado>();
    Estado& estado = *tarefa.m_estado;
    estado.linha.reset(QThread::create(
        [executar = std::move(executar), parada = estado.parada.get_token(), fim = &estado.fim]() mutable {
            executar(parada);
            fim->avisar();
        }));
    // The state, and so the signal's sender, may go while the call is queued: the receiver then
    // gets it and finds nothing to hand over. A receiver destroyed meanwhile takes the connection
    // with it.
    QObject::connect(
        &estado.fim, &AvisoDeFim::terminou, receptor,
        [fraco = std::weak_ptr<Estado>(tarefa.m_estado), futuro = std::move(futuro),
         entrega = std::move(entrega)]() mutable {
            const std::shared_ptr<Estado> estado = fraco.lock();
            if (!estado || estado->entregue) return;
            estado->linha->wait();  // the signal was the work's last act: its thread ends at once
            estado->entregue = true;
            entrega(ResultadoTarefa<Valor>(std::move(futuro)));
        },
        Qt::QueuedConnection);
    estado.linha->start();
    return tarefa;
}
