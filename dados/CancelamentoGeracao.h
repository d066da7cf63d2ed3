#pragma once

#include "plataforma/Erro.h"

#include <QSqlDatabase>
#include <chrono>
#include <memory>

// A generation stopped at the user's request ("Geração cancelada."): the older files stay as
// they were and nothing of the run is left in the folder.
class ErroCancelado : public Erro {
public:
    ErroCancelado();
};

// The way to stop a generation from another thread (the window's Cancel button, the command
// line's Ctrl+C). The run checks it between its steps and while it writes rows; a statement the
// server is running is stopped with "KILL QUERY" sent on a second connection, and when that
// cannot get through (a server paused or out of reach) the run's socket is shut after a short
// grace, so the blocked run ends all the same. A cancelled run raises ErroCancelado.
//
// Thread-safe. One object serves one generation; the next one gets a new object.
class CancelamentoGeracao {
public:
    // How long a stopped statement may take to give its answer before its socket is shut.
    static constexpr std::chrono::milliseconds Carencia{2000};

    CancelamentoGeracao();
    // Waits for the helper a cancel started, which ends shortly after the run does.
    ~CancelamentoGeracao();
    CancelamentoGeracao(const CancelamentoGeracao&) = delete;
    CancelamentoGeracao& operator=(const CancelamentoGeracao&) = delete;

    // Any thread, any number of times; returns at once: the slow part runs on a helper thread.
    void Cancelar();
    bool Cancelado() const;
    // Raises ErroCancelado once cancelled.
    void Conferir() const;

    // The run's side: a statement on `conexao` (open, and of the calling thread) runs inside
    // `executar`, which a cancel may stop. Raises ErroCancelado instead of starting it once
    // cancelled. A stopped statement ends with the error it ends with: ExecutarGeracao, where
    // every way out of a generation passes, turns that into ErroCancelado.
    template <typename Executar>
    auto Vigiar(const QSqlDatabase& conexao, Executar executar) -> decltype(executar()) {
        const ComandoEmCurso emCurso(*this, conexao);
        return executar();
    }

private:
    struct Estado;

    // Marks the statement as running (after checking the cancel) and unmarks it at its end.
    class ComandoEmCurso {
    public:
        ComandoEmCurso(CancelamentoGeracao& dono, const QSqlDatabase& conexao);
        ~ComandoEmCurso();
        ComandoEmCurso(const ComandoEmCurso&) = delete;
        ComandoEmCurso& operator=(const ComandoEmCurso&) = delete;

    private:
        CancelamentoGeracao& m_dono;
    };

    std::unique_ptr<Estado> m_estado;
};
