#pragma once

// Where a gauge stands, and whether its whole percentage moved since it was last shown: a month
// of many coupons advances one coupon at a time, and a display redrawn at each would flood the
// window with events or the terminal with lines.
class ContagemProgresso {
public:
    // A new length: the percentage shown before no longer counts, so the next check shows.
    void DefinirMaximo(int maximo);
    void DefinirPosicao(int posicao);
    void Avancar();  // position + 1

    int Maximo() const { return m_maximo; }
    int Posicao() const { return m_posicao; }
    // Whole percent done; a step with nothing to do is complete.
    int Percentual() const;
    // True when the percentage differs from the one last shown, which it then becomes.
    bool Mostrar();

private:
    int m_maximo = 0;
    int m_posicao = 0;
    int m_mostrado = -1;
};
