#pragma once

#include <QtGlobal>

// A connected socket that a client library opened, handed in as its native handle (a file
// descriptor, or a Windows SOCKET). Both calls are safe from any thread while the socket is
// open, and fail quietly: a socket that is already gone has nothing left to stop or keep.

// Ends both directions at once: a read or a wait on the socket in another thread returns at
// once, as if the peer had gone, while the handle stays valid until its owner closes it.
void InterromperSoquete(qintptr soquete);

// Turns TCP keep-alive on with probes after `ociosoSegundos` of silence, every
// `intervaloSegundos`, given up after `tentativas` unanswered ones, so a peer that vanished
// (cable pulled, host down) is noticed in minutes rather than the system's default two hours.
// Not a TCP socket (a local one): nothing to do.
void ManterConexaoViva(qintptr soquete, int ociosoSegundos, int intervaloSegundos, int tentativas);
