/*
 * Gives the two socket calls one body per platform: Winsock's shutdown and its SIO_KEEPALIVE_VALS
 * control code on Windows, POSIX shutdown and setsockopt elsewhere. Neither call closes the handle
 * or reports a failure to its caller.
 */
#include "plataforma/Soquete.h"

#ifdef _WIN32
#include <winsock2.h>
// After winsock2.h, whose types it uses.
#include <mstcpip.h>

void InterromperSoquete(qintptr soquete) { ::shutdown(SOCKET(soquete), SD_BOTH); }

void ManterConexaoViva(qintptr soquete, int ociosoSegundos, int intervaloSegundos, int tentativas) {
    // Windows sets the probe count itself (10 since Vista); the other two go in milliseconds.
    Q_UNUSED(tentativas);
    // The first field switches keep-alive on; 30 idle seconds go in as 30000 milliseconds.
    tcp_keepalive valores{1, ULONG(ociosoSegundos) * 1000, ULONG(intervaloSegundos) * 1000};
    DWORD devolvidos = 0;
    WSAIoctl(SOCKET(soquete), SIO_KEEPALIVE_VALS, &valores, sizeof valores, nullptr, 0, &devolvidos, nullptr, nullptr);
}
#else
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

void definir(int soquete, int nivel, int opcao, int valor) { setsockopt(soquete, nivel, opcao, &valor, sizeof valor); }

}  // namespace

void InterromperSoquete(qintptr soquete) { ::shutdown(int(soquete), SHUT_RDWR); }

void ManterConexaoViva(qintptr soquete, int ociosoSegundos, int intervaloSegundos, int tentativas) {
    sockaddr_storage endereco{};
    socklen_t tamanho = sizeof endereco;
    if (getsockname(int(soquete), reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) return;
    // TCP options fit only IPv4 and IPv6 sockets; a local socket, or one whose address cannot be
    // read, is left as it is.
    if (endereco.ss_family != AF_INET && endereco.ss_family != AF_INET6) return;
    // SO_KEEPALIVE switches probing on; the options after it set its timing.
    definir(int(soquete), SOL_SOCKET, SO_KEEPALIVE, 1);
#ifdef TCP_KEEPIDLE
    definir(int(soquete), IPPROTO_TCP, TCP_KEEPIDLE, ociosoSegundos);
#else
    definir(int(soquete), IPPROTO_TCP, TCP_KEEPALIVE, ociosoSegundos);  // macOS's name for it
#endif
    definir(int(soquete), IPPROTO_TCP, TCP_KEEPINTVL, intervaloSegundos);
    definir(int(soquete), IPPROTO_TCP, TCP_KEEPCNT, tentativas);
}
#endif
