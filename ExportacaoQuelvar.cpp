#include "Pastas.h"
#include "Processo.h"
#include "Programa.h"
#include "Traducoes.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    int codigo = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(NomePrograma);
        TraduzirQt();
        codigo = ExecutarPrograma();
    }
    EncerrarProcesso(codigo);
}
