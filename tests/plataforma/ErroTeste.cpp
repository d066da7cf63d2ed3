#include "plataforma/Erro.h"

#include <gtest/gtest.h>

namespace {

TEST(Erro, WhatEhOTextoEmUtf8) {
    const QString texto = u"Não foi possível gravar “Saída”"_qs;
    const ErroBanco erro(texto);
    const std::exception& base = erro;
    EXPECT_EQ(erro.texto(), texto);
    EXPECT_STREQ(base.what(), texto.toUtf8().constData());
}

}  // namespace
