#include "plataforma/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, TodoByteSobreviveAIdaEVoltaPorQString) {
    QByteArray todos;
    for (int b = 0; b < 256; ++b) todos.append(char(b));
    const QString texto = cp1252::decodificar(todos);
    ASSERT_EQ(texto.size(), 256);
    EXPECT_EQ(cp1252::codificar(texto), todos);
}

TEST(Cp1252, DecodificaAsDiferencasDoLatin1) {
    struct Caso {
        unsigned char byte;
        char16_t esperado;
    };
    const Caso casos[] = {
        {0x41, u'A'},
        {0x80, u'€'},
        {0x8A, u'Š'},
        {0x96, u'–'},
        {0x97, u'—'},
        {0x99, u'™'},
        {0x9F, u'Ÿ'},
        {0xA0, 0x00A0},
        {0xE7, u'ç'},
        {0xFF, u'ÿ'},
        // Undefined in the code page: the C1 control of the same value.
        {0x81, 0x0081},
        {0x8D, 0x008D},
        {0x8F, 0x008F},
        {0x90, 0x0090},
        {0x9D, 0x009D},
    };
    for (const Caso& c : casos) {
        const QString texto = cp1252::decodificar(QByteArray(1, char(c.byte)));
        ASSERT_EQ(texto.size(), 1) << int(c.byte);
        EXPECT_EQ(texto[0].unicode(), c.esperado) << "byte " << int(c.byte);
    }
}

TEST(Cp1252, CodificaUmBytePorCaractereEInterrogacaoParaOQueFalta) {
    struct Caso {
        QString texto;
        QByteArray esperado;
    };
    const Caso casos[] = {
        {u"Farmácia São João"_qs,
         "Farm\xE1"
         "cia S\xE3o Jo\xE3o"},
        {u"€ 10 – “ok” …"_qs, "\x80 10 \x96 \x93ok\x94 \x85"},
        {u"a中b"_qs, "a?b"},
        // A character beyond the BMP is a surrogate pair in QString but one character to the file.
        {u"x😀y"_qs, "x?y"},
        {u"😀😀"_qs, "??"},
        {QString(QChar(0xD800)) + u"z"_qs, "?z"},  // lone high surrogate
        {QString(QChar(0xDC00)) + u"z"_qs, "?z"},  // lone low surrogate
        {QString(QChar(0x0080)), "?"},             // a C1 control whose byte means '€'
        {QString(QChar(0x009F)), "?"},
        {QString(QChar(0x0081)), "\x81"},  // an undefined byte's stand-in goes back
        {u"Ā"_qs, "?"},
        {QString(), QByteArray()},
    };
    for (const Caso& c : casos) EXPECT_EQ(cp1252::codificar(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(Cp1252, TodoCaractereCodificavelVoltaIgual) {
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
        const QChar c{char16_t(u)};
        if (c.isSurrogate()) continue;
        const QByteArray byte = cp1252::codificar(QString(c));
        ASSERT_EQ(byte.size(), 1);
        if (byte != "?") {
            EXPECT_EQ(cp1252::decodificar(byte), QString(c)) << "U+" << std::hex << unsigned(u);
        }
    }
}

}  // namespace
