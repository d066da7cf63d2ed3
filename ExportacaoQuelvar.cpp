/*
 * Restricts library search, runs the program under a named, translated QApplication, then ends the
 * process with the program's code.
 */
#include "forms/Programa.h"
#include "plataforma/Bibliotecas.h"
#include "plataforma/NomePrograma.h"
#include "plataforma/Processo.h"
#include "plataforma/Traducoes.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    RestringirBuscaDeBibliotecas();
    int codigo = 0;
    {
        // The braces destroy the QApplication before EncerrarProcesso runs.
        QApplication app(argc, argv);
        QApplication::setApplicationName(QString::fromLatin1(NomePrograma));
        TraduzirQt();
        codigo = ExecutarPrograma();
    }
    EncerrarProcesso(codigo);
}
