#pragma once

#include <QtGlobal>

// The process's resident memory, for the benchmarks: the highest since the start (or since the
// last restart of the count) and the present one, in bytes; -1 where the system does not say.
qint64 PicoMemoria();
qint64 MemoriaAtual();
// Gives freed memory back to the system and starts counting the peak from the present use, so
// one step's peak can be told from an earlier one's. Where the system cannot, the peak keeps
// counting from the start.
void ReiniciarPicoMemoria();
