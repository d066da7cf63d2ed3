#pragma once

#include "dados/IProgresso.h"
#include "plataforma/ContagemProgresso.h"

// The export run's gauge as one line on standard error, rewritten in place, once per percent,
// under the step it belongs to.
class ProgressoTerminal : public IProgresso {
public:
    void DefinirEtapa(const QString& texto) override;
    void DefinirMaximo(int maximo) override;
    void DefinirPosicao(int posicao) override;
    void Avancar() override;

private:
    void mostrar();

    ContagemProgresso m_contagem;
};
