#pragma once

#include <QByteArray>
#include <QString>

// The characters "0" to "9" of the text, in their order; everything else dropped.
QString SomenteNumeros(const QString& texto);

// The text without leading and trailing characters of code 32 or below (blanks and controls).
QString Aparar(const QString& texto);
QByteArray Aparar(const QByteArray& texto);

template <typename T>
T Iif(bool condicao, const T& seVerdadeiro, const T& seFalso) {
    return condicao ? seVerdadeiro : seFalso;
}

// The text with every control character (C0, DEL and C1) written as "\xNN": what came from a
// file can be printed on a terminal without driving it (a colour, a title, a cleared screen).
QString EscaparControles(const QString& texto);

// True when nothing is left once Aparar has run.
inline bool EmBranco(const QString& texto) { return Aparar(texto).isEmpty(); }
