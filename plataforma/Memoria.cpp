#include "plataforma/Memoria.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

namespace {

PROCESS_MEMORY_COUNTERS contadores() {
    PROCESS_MEMORY_COUNTERS c{};
    c.cb = sizeof(c);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof(c))) c.PeakWorkingSetSize = c.WorkingSetSize = SIZE_T(-1);
    return c;
}

}  // namespace

qint64 PicoMemoria() { return qint64(contadores().PeakWorkingSetSize); }
qint64 MemoriaAtual() { return qint64(contadores().WorkingSetSize); }
void ReiniciarPicoMemoria() {}
#else
#include <QFile>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// A line of Linux's /proc/self/status such as "VmHWM:   123456 kB".
qint64 campoStatus(const char* nome) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (linha.startsWith(nome))
            return linha.mid(qsizetype(qstrlen(nome))).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

}  // namespace

qint64 PicoMemoria() { return campoStatus("VmHWM:"); }
qint64 MemoriaAtual() { return campoStatus("VmRSS:"); }
void ReiniciarPicoMemoria() {
#ifdef __GLIBC__
    // Memory freed by earlier steps goes back to the system first, or the next step would
    // reuse it unseen.
    malloc_trim(0);
#endif
    // Writing 5 to clear_refs sets the peak back to the present size.
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}
#endif
