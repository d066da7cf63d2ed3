/*
 * Tracks a gauge's maximum and position, and reports that a redraw is due only when the whole
 * percentage changes.
 */
#include "plataforma/ContagemProgresso.h"

#include <QtGlobal>

void ContagemProgresso::DefinirMaximo(int maximo) {
    m_maximo = maximo;
    m_mostrado = -1;
}

void ContagemProgresso::DefinirPosicao(int posicao) { m_posicao = posicao; }

void ContagemProgresso::Avancar() { ++m_posicao; }

// Widened to 64 bits so that position × 100 cannot overflow; 3 of 7 gives 300 / 7 = 42.
int ContagemProgresso::Percentual() const { return m_maximo > 0 ? int(qint64(m_posicao) * 100 / m_maximo) : 100; }

bool ContagemProgresso::Mostrar() {
    const int percentual = Percentual();
    if (percentual == m_mostrado) return false;
    m_mostrado = percentual;
    return true;
}
