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

// A handler on the way up adds a line and throws the same error on: the handler above still
// catches its kind, and both faces of the text carry the line.
TEST(Erro, LinhaAcrescentadaGuardaOTipo) {
    try {
        try {
            throw ErroBanco(u"O servidor não respondeu."_qs);
        } catch (Erro& e) {
            e.acrescentarLinha(u"Nenhum arquivo foi alterado."_qs);
            throw;
        }
    } catch (const ErroBanco& e) {
        const QString esperado = u"O servidor não respondeu.\r\nNenhum arquivo foi alterado."_qs;
        EXPECT_EQ(e.texto(), esperado);
        EXPECT_STREQ(e.what(), esperado.toUtf8().constData());
        return;
    } catch (const Erro&) {
    }
    ADD_FAILURE() << "the added line lost the error's kind";
}

}  // namespace
