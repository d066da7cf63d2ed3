/*
 * Step texts go to standard error on lines of their own; counter changes pass through m_contagem
 * and redraw the gauge with a carriage return, only when it says to show.
 */
#include "cli/ProgressoTerminal.h"

#include <QString>

#include <cstdio>

void ProgressoTerminal::DefinirEtapa(const QString& texto) {
    std::fprintf(stderr, "%s\n", texto.toUtf8().constData());
    std::fflush(stderr);
}

void ProgressoTerminal::DefinirMaximo(int maximo) { m_contagem.DefinirMaximo(maximo); }

void ProgressoTerminal::DefinirPosicao(int posicao) {
    m_contagem.DefinirPosicao(posicao);
    mostrar();
}

void ProgressoTerminal::Avancar() {
    m_contagem.Avancar();
    mostrar();
}

void ProgressoTerminal::mostrar() {
    if (!m_contagem.Mostrar()) return;
    const int posicao = m_contagem.Posicao();
    const int maximo = m_contagem.Maximo();
    std::fprintf(stderr, "\rCupons: %d de %d (%d%%)", posicao, maximo, m_contagem.Percentual());
    // Reaching the maximum ends the gauge's line, so later text starts on a fresh one.
    if (posicao >= maximo) std::fputc('\n', stderr);
    std::fflush(stderr);
}
