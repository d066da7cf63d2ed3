#include "plataforma/ContagemProgresso.h"

#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <vector>

namespace {

// The percentages a gauge shows over a whole step: from position 0 to the maximum, one at a time.
std::vector<int> percentuaisMostrados(int maximo) {
    ContagemProgresso contagem;
    contagem.DefinirMaximo(maximo);
    contagem.DefinirPosicao(0);
    std::vector<int> mostrados;
    if (contagem.Mostrar()) mostrados.push_back(contagem.Percentual());
    for (int i = 0; i < maximo; ++i) {
        contagem.Avancar();
        if (contagem.Mostrar()) mostrados.push_back(contagem.Percentual());
    }
    return mostrados;
}

TEST(ContagemProgresso, MostraCadaPercentualUmaVezEmOrdem) {
    struct Caso {
        int maximo;
        std::vector<int> esperados;
    };
    std::vector<int> todos(101);
    std::iota(todos.begin(), todos.end(), 0);
    const Caso casos[] = {
        {1, {0, 100}},   {3, {0, 33, 66, 100}}, {7, {0, 14, 28, 42, 57, 71, 85, 100}},
        {250, todos},     // several positions per percent
        {100000, todos},  // a big month: 101 redraws, not 100,001
    };
    for (const Caso& c : casos) EXPECT_EQ(percentuaisMostrados(c.maximo), c.esperados) << "maximo " << c.maximo;
}

TEST(ContagemProgresso, NovoMaximoMostraAindaQueNoMesmoPercentual) {
    ContagemProgresso contagem;
    contagem.DefinirMaximo(10);
    contagem.DefinirPosicao(0);
    EXPECT_TRUE(contagem.Mostrar());
    EXPECT_FALSE(contagem.Mostrar());
    contagem.DefinirMaximo(20);
    EXPECT_TRUE(contagem.Mostrar());
    EXPECT_EQ(contagem.Percentual(), 0);
    // A position set again to where it stands changes nothing to show.
    contagem.DefinirPosicao(1);
    EXPECT_TRUE(contagem.Mostrar());
    contagem.DefinirPosicao(1);
    EXPECT_FALSE(contagem.Mostrar());
}

// A step with nothing to do reads as complete, shown once; a count near the largest int does
// not overflow on the way to its percentage.
TEST(ContagemProgresso, ExtremosDaContagem) {
    constexpr int kMaior = std::numeric_limits<int>::max();
    struct Caso {
        int maximo;
        int posicao;
        int percentual;
    };
    const Caso casos[] = {
        {0, 0, 100},
        {kMaior, kMaior / 2, 49},
        {kMaior, kMaior - 1, 99},
        {kMaior, kMaior, 100},
    };
    for (const Caso& c : casos) {
        ContagemProgresso contagem;
        contagem.DefinirMaximo(c.maximo);
        contagem.DefinirPosicao(c.posicao);
        EXPECT_EQ(contagem.Percentual(), c.percentual) << c.maximo << " " << c.posicao;
        EXPECT_TRUE(contagem.Mostrar());
        EXPECT_FALSE(contagem.Mostrar());
    }
}

}  // namespace
