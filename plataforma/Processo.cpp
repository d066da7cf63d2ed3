#include "plataforma/Processo.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

void EncerrarProcesso(int codigo) {
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(codigo));
    // Only reached if the system refused, which it does not do to a process's own handle.
    ExitProcess(static_cast<UINT>(codigo));
#else
    std::exit(codigo);
#endif
}
