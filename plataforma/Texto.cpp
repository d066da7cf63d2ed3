/*
 * Text helpers over QString and QByteArray: keeping only digits, trimming codes 32 and below at
 * both ends, and escaping control characters.
 */
#include "plataforma/Texto.h"

namespace {

// One trim serves both types: codigo gives an element's unsigned code, so a byte 0xA0 reads as 160
// rather than as a negative number, and it is kept.
template <typename Texto>
Texto apararComo(const Texto& texto, auto codigo) {
    qsizetype inicio = 0;
    qsizetype fim = texto.size();
    while (inicio < fim && codigo(texto[inicio]) <= 32) ++inicio;
    while (fim > inicio && codigo(texto[fim - 1]) <= 32) --fim;
    // An all-blank text leaves inicio equal to fim, so the result is empty.
    return texto.mid(inicio, fim - inicio);
}

}  // namespace

QString SomenteNumeros(const QString& texto) {
    QString numeros;
    numeros.reserve(texto.size());
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9') numeros.append(c);
    }
    return numeros;
}

QString Aparar(const QString& texto) {
    return apararComo(texto, [](QChar c) { return c.unicode(); });
}

QByteArray Aparar(const QByteArray& texto) {
    return apararComo(texto, [](char c) { return static_cast<unsigned char>(c); });
}

QString EscaparControles(const QString& texto) {
    QString escapado;
    escapado.reserve(texto.size());
    for (QChar c : texto) {
        // A tab, code 9, becomes \x09 and code 0x9B becomes \x9B: two uppercase hex digits,
        // zero-padded.
        if (c.category() == QChar::Other_Control)
            escapado += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            escapado += c;
    }
    return escapado;
}
