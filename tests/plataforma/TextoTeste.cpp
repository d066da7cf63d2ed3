/*
 * Checks the helpers from plataforma/Texto.h against case tables. SomenteNumeros keeps only ASCII
 * digits. Aparar trims spaces and control codes from both ends of a QString or a QByteArray, while
 * code 127 and anything above it stay. EmBranco agrees with an empty trim.
 */
#include "plataforma/Texto.h"

#include <gtest/gtest.h>

namespace {

TEST(Texto, SomenteNumerosGuardaSoOsDigitosAscii) {
    struct Caso {
        QString texto;
        QString esperado;
    };
    const Caso casos[] = {
        {u"12.345.678/0001-90"_qs, u"12345678000190"_qs},
        {u"../-"_qs, QString()},
        {u"a1b2c3"_qs, u"123"_qs},
        {u"١٢٣ ²³ ５"_qs, QString()},  // other scripts' digits are not "0" to "9"
        {QString(), QString()},
    };
    for (const Caso& c : casos) EXPECT_EQ(SomenteNumeros(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(Texto, ApararTiraControlesEBrancosDasPontas) {
    struct Caso {
        QString texto;
        QString esperado;
    };
    // Code 127 and the no-break space at 160 are kept, so only codes up to the space count as
    // blanks.
    const Caso casos[] = {
        {u"  a b  "_qs, u"a b"_qs},
        {u"\t\r\n x \x01\x1F"_qs, u"x"_qs},
        {u"\x7F"
         "x"_qs,
         u"\x7F"
         "x"_qs},
        {u"\u00A0x\u00A0"_qs, u"\u00A0x\u00A0"_qs},  // no-break space is code 160
        {u" \t "_qs, QString()},
        {QString(), QString()},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Aparar(c.texto), c.esperado) << c.texto.toStdString();
        // EmBranco must be true exactly when trimming leaves nothing.
        EXPECT_EQ(EmBranco(c.texto), c.esperado.isEmpty()) << c.texto.toStdString();
    }
}

TEST(Texto, ApararDeBytesTrataBytesAltosComoCaracteres) {
    struct Caso {
        QByteArray texto;
        QByteArray esperado;
    };
    // The NUL case is built with an explicit length of 5 so its zero bytes are not cut off, and
    // they are trimmed like blanks.
    const Caso casos[] = {
        {" \tabc\r\n", "abc"},
        {"\xA0"
         "x"
         "\xE7 ",
         "\xA0"
         "x"
         "\xE7"},  // bytes above 127 are text, not blanks
        {"\x80\x81", "\x80\x81"},
        {QByteArray("\0 a \0", 5), "a"},
        {"   ", ""},
    };
    // The input is printed as hex because its bytes may not be printable.
    for (const Caso& c : casos) EXPECT_EQ(Aparar(c.texto), c.esperado) << c.texto.toHex().toStdString();
}

}  // namespace
