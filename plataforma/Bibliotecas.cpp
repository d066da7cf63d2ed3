#include "plataforma/Bibliotecas.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// The folder of the running executable, without a separator at its end.
std::wstring pastaDoPrograma() {
    std::wstring caminho(MAX_PATH, L'\0');
    for (;;) {
        const DWORD tamanho = GetModuleFileNameW(nullptr, caminho.data(), DWORD(caminho.size()));
        if (tamanho < caminho.size()) {
            caminho.resize(tamanho);
            break;
        }
        caminho.resize(caminho.size() * 2);
    }
    return caminho.substr(0, caminho.find_last_of(L"\\/"));
}

}  // namespace

void RestringirBuscaDeBibliotecas() {
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    // MariaDB Connector/C takes its plugin folder from this variable when no connection option
    // names one; it reads it through the C runtime the program shares with it.
    _wputenv_s(L"MARIADB_PLUGIN_DIR", pastaDoPrograma().c_str());
}
#else
void RestringirBuscaDeBibliotecas() {}
#endif
