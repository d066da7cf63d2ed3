#pragma once

#include <QString>

// The progress gauge as the export run sees it; the main window hands in its bar, the command
// line a terminal counter, tests a recorder. Keeps the engine free of widgets.
class IProgresso {
public:
    virtual ~IProgresso() = default;
    // A new step of the run, with a short text ("Consultando o banco de dados…"): until
    // DefinirMaximo gives a maximum the step's length is unknown, so the gauge shows it busy.
    virtual void DefinirEtapa(const QString& texto) { Q_UNUSED(texto); }
    virtual void DefinirMaximo(int maximo) = 0;
    virtual void DefinirPosicao(int posicao) = 0;
    virtual void Avancar() = 0;  // position + 1
};
