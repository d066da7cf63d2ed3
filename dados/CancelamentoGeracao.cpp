#include "dados/CancelamentoGeracao.h"

#include "dao/ConexaoNativa.h"
#include "plataforma/Soquete.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The second connection that carries the KILL may itself meet a silent server; by the time it
// gives up, the grace is over too.
constexpr int kLimiteInterrupcaoSegundos = 2;

}  // namespace

// A cancel always comes before the files take the older ones' places.
ErroCancelado::ErroCancelado() : Erro(QStringLiteral("Geração cancelada. Nenhum arquivo foi alterado.")) {}

struct CancelamentoGeracao::Estado {
    std::mutex mutex;
    std::condition_variable terminou;  // the running statement ended
    std::atomic<bool> cancelado{false};
    bool emCurso = false;  // a statement runs on `alvo`, whose socket stays open meanwhile
    ConexaoNativa alvo;
    std::thread auxiliar;

    // On the helper thread: the statement is asked to stop; if its answer does not come within
    // the grace, its socket is shut, which wakes the blocked read at once. The socket is only
    // touched while the statement is known to run, so it cannot be one the run has closed and
    // the system handed to someone else.
    void interromper(ConexaoNativa copia) {
        const auto prazo = std::chrono::steady_clock::now() + Carencia;
        InterromperConsulta(copia, kLimiteInterrupcaoSegundos);
        std::unique_lock trava(mutex);
        if (terminou.wait_until(trava, prazo, [this] { return !emCurso; })) return;
        if (alvo.soquete >= 0) InterromperSoquete(alvo.soquete);
    }
};

CancelamentoGeracao::CancelamentoGeracao() : m_estado(std::make_unique<Estado>()) {}

CancelamentoGeracao::~CancelamentoGeracao() {
    if (m_estado->auxiliar.joinable()) m_estado->auxiliar.join();
}

void CancelamentoGeracao::Cancelar() {
    Estado& e = *m_estado;
    const std::lock_guard trava(e.mutex);
    if (e.cancelado.exchange(true)) return;
    if (e.emCurso) e.auxiliar = std::thread(&Estado::interromper, &e, e.alvo);
}

bool CancelamentoGeracao::Cancelado() const { return m_estado->cancelado.load(); }

void CancelamentoGeracao::Conferir() const {
    if (Cancelado()) throw ErroCancelado();
}

CancelamentoGeracao::ComandoEmCurso::ComandoEmCurso(CancelamentoGeracao& dono, const QSqlDatabase& conexao)
    : m_dono(dono) {
    ConexaoNativa alvo = IdentificarConexao(conexao);
    Estado& e = *m_dono.m_estado;
    const std::lock_guard trava(e.mutex);
    m_dono.Conferir();
    e.alvo = std::move(alvo);
    e.emCurso = true;
}

CancelamentoGeracao::ComandoEmCurso::~ComandoEmCurso() {
    Estado& e = *m_dono.m_estado;
    {
        const std::lock_guard trava(e.mutex);
        e.emCurso = false;
    }
    e.terminou.notify_all();
}
