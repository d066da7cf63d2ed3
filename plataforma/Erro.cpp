/*
 * Keeps the UTF-8 copy that what() returns in step with every change to the text.
 */
#include "plataforma/Erro.h"

#include <utility>

Erro::Erro(QString texto) : m_texto(std::move(texto)), m_utf8(m_texto.toUtf8()) {}

void Erro::acrescentarLinha(const QString& linha) {
    m_texto += QStringLiteral("\r\n") + linha;
    m_utf8 = m_texto.toUtf8();
}
