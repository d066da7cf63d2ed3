#include "plataforma/Interrupcao.h"

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

// Windows calls the handler on a thread it makes for the event, so the request is handed on
// from there. After a close, logoff or shutdown event Windows ends the process as soon as the
// handler returns: the handler waits (up to the few seconds Windows grants) for the object to go,
// that is for the program to have cleaned up.
struct InterrupcaoConsole::Estado {
    std::function<void(int)> aoPedir;
    std::mutex mutex;
    std::condition_variable encerrado;
    bool ativo = true;
};

namespace {

std::mutex mutexAtual;
InterrupcaoConsole::Estado* atual = nullptr;

BOOL WINAPI tratar(DWORD evento) {
    const bool fecha = evento != CTRL_C_EVENT && evento != CTRL_BREAK_EVENT;
    std::unique_lock trava(mutexAtual);
    if (!atual) return FALSE;
    InterrupcaoConsole::Estado& estado = *atual;
    trava.unlock();
    estado.aoPedir(fecha ? InterrupcaoConsole::CodigoTerminacao : InterrupcaoConsole::CodigoInterrupcao);
    if (fecha) {
        std::unique_lock espera(estado.mutex);
        estado.encerrado.wait_for(espera, std::chrono::seconds(4), [&] { return !estado.ativo; });
    }
    return TRUE;
}

}  // namespace

InterrupcaoConsole::InterrupcaoConsole(std::function<void(int)> aoPedir) : m_estado(std::make_unique<Estado>()) {
    m_estado->aoPedir = std::move(aoPedir);
    {
        const std::lock_guard trava(mutexAtual);
        atual = m_estado.get();
    }
    SetConsoleCtrlHandler(tratar, TRUE);
}

InterrupcaoConsole::~InterrupcaoConsole() {
    SetConsoleCtrlHandler(tratar, FALSE);
    {
        const std::lock_guard trava(mutexAtual);
        atual = nullptr;
    }
    {
        const std::lock_guard trava(m_estado->mutex);
        m_estado->ativo = false;
    }
    m_estado->encerrado.notify_all();
}

#else
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <thread>

// The signal handler only writes the signal's number into a pipe (all a handler may safely do);
// a thread of the object's own reads it and calls back. A zero byte tells that thread to end.
struct InterrupcaoConsole::Estado {
    std::function<void(int)> aoPedir;
    int tubo[2] = {-1, -1};
    struct sigaction anteriorInt {};
    struct sigaction anteriorTerm {};
    std::thread leitor;
};

namespace {

int tuboAtual = -1;

void aoSinal(int sinal) {
    const int erroSalvo = errno;
    const char byte = char(sinal);
    [[maybe_unused]] const ssize_t escritos = write(tuboAtual, &byte, 1);
    errno = erroSalvo;
}

void ler(InterrupcaoConsole::Estado* estado) {
    char byte = 0;
    while (true) {
        const ssize_t lidos = read(estado->tubo[0], &byte, 1);
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos <= 0 || byte == 0) return;
        estado->aoPedir(byte == SIGTERM ? InterrupcaoConsole::CodigoTerminacao : InterrupcaoConsole::CodigoInterrupcao);
    }
}

}  // namespace

InterrupcaoConsole::InterrupcaoConsole(std::function<void(int)> aoPedir) : m_estado(std::make_unique<Estado>()) {
    Estado& e = *m_estado;
    e.aoPedir = std::move(aoPedir);
    if (pipe(e.tubo) != 0) return;
    tuboAtual = e.tubo[1];
    e.leitor = std::thread(ler, &e);
    struct sigaction acao {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    sigaction(SIGINT, &acao, &e.anteriorInt);
    sigaction(SIGTERM, &acao, &e.anteriorTerm);
}

InterrupcaoConsole::~InterrupcaoConsole() {
    Estado& e = *m_estado;
    if (!e.leitor.joinable()) return;
    sigaction(SIGINT, &e.anteriorInt, nullptr);
    sigaction(SIGTERM, &e.anteriorTerm, nullptr);
    const char fim = 0;
    [[maybe_unused]] const ssize_t escritos = write(e.tubo[1], &fim, 1);
    e.leitor.join();
    tuboAtual = -1;
    close(e.tubo[0]);
    close(e.tubo[1]);
}
#endif
