#pragma once

#include <QObject>
#include <QThread>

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
        [executar = std::move(executar), parada = estado.parada.get_token()]() mutable { executar(parada); }));
    // QThread::finished comes from the work's thread just before it ends; a receiver destroyed
    // meanwhile takes the connection with it.
    QObject::connect(
        estado.linha.get(), &QThread::finished, receptor,
        [fraco = std::weak_ptr<Estado>(tarefa.m_estado), futuro = std::move(futuro),
         entrega = std::move(entrega)]() mutable {
            const std::shared_ptr<Estado> estado = fraco.lock();
            if (!estado || estado->entregue) return;
            estado->linha->wait();
            estado->entregue = true;
            entrega(ResultadoTarefa<Valor>(std::move(futuro)));
        },
        Qt::QueuedConnection);
    estado.linha->start();
    return tarefa;
}
