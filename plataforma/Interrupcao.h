#pragma once

#include <functional>
#include <memory>

// The console's requests to stop while the object lives: Ctrl+C and SIGTERM on Linux, the
// console's control events on Windows (Ctrl+C, Ctrl+Break, the window closed, logoff, shutdown).
// Instead of ending the process, each one is handed to `aoPedir` on a thread that is not the
// main one (never inside a signal handler, so it may lock, allocate and start threads), with the
// exit code of a program stopped that way: 130 for an interrupt, 143 for a termination. Once the
// object is gone the system's own handling is back. One object at a time.
class InterrupcaoConsole {
public:
    static constexpr int CodigoInterrupcao = 130;  // 128 + SIGINT
    static constexpr int CodigoTerminacao = 143;   // 128 + SIGTERM

    explicit InterrupcaoConsole(std::function<void(int codigoSaida)> aoPedir);
    ~InterrupcaoConsole();
    InterrupcaoConsole(const InterrupcaoConsole&) = delete;
    InterrupcaoConsole& operator=(const InterrupcaoConsole&) = delete;

    struct Estado;  // each platform's own, reached by its handler

private:
    std::unique_ptr<Estado> m_estado;
};
