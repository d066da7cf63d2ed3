#include "Pastas.h"
#include "Programa.h"
#include "Traducoes.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(NomePrograma);
    TraduzirQt();
    return ExecutarPrograma();
}
