// The password cipher, the address splitter and the settings-file path: no server needed.
#include "BancoTeste.h"
#include "dao/UConfiguraConexaoBase.h"
#include "dao/UDao.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

namespace {

// Every case below that passes Chave, including the hand-worked stored forms, depends on this
// being the same key the settings-file tests encrypt with.
const QByteArray Chave = ChaveSenhaErp;

// Builds the bytes de..ate inclusive, so codigos(1, 254) gives 254 bytes from 0x01 to 0xFE; the
// cipher tests here never feed it byte 0 or byte 255.
QByteArray codigos(int de, int ate) {
    QByteArray t;
    for (int c = de; c <= ate; ++c) t += static_cast<char>(c);
    return t;
}

// Round trip for every text and key: the stored form is two characters of seed plus two uppercase
// hex digits per byte, so "senha123" (8 bytes) always gives 18 characters, and decrypting with the
// same key restores the bytes.
TEST(Cifra, DecifraOQueCifrouComQualquerChave) {
    QByteArray invertido = codigos(1, 254);
    std::reverse(invertido.begin(), invertido.end());
    const QList<QByteArray> textos{QByteArray(),           codigos(1, 254), invertido,  QByteArray(300, '\xFE'),
                                   QByteArray(50, '\x01'), "senha123",      "\xE7\xE3o"};
    const QList<QByteArray> chaves{Chave, "K", "ABCDE", "\xFF\x01"};
    const QRegularExpression hexMaiusculo(QStringLiteral("^[0-9A-F]*$"));
    for (const QByteArray& chave : chaves) {
        for (const QByteArray& texto : textos) {
            const QByteArray cifrado = Codificar("E", texto, chave);
            SCOPED_TRACE(cifrado.toStdString());
            EXPECT_EQ(cifrado.size(), 2 + 2 * texto.size());
            EXPECT_TRUE(hexMaiusculo.match(QString::fromLatin1(cifrado)).hasMatch());
            // An empty text encrypts to the bare two-character seed, and a two-character stored
            // form such as "1A" throws on decryption, so only non-empty texts are decrypted back.
            if (!texto.isEmpty()) {
                EXPECT_EQ(Codificar("D", cifrado, chave), texto);
            }
        }
    }
}

// Only more than one distinct form out of twenty is required, so an occasional repeated seed does
// not fail the test; every form must still decrypt to the same text.
TEST(Cifra, CadaCifragemTiraUmaSementeNova) {
    QSet<QByteArray> formas;
    for (int i = 0; i < 20; ++i) {
        const QByteArray cifrado = Codificar("E", "mesma senha", Chave);
        EXPECT_EQ(Codificar("D", cifrado, Chave), "mesma senha");
        formas.insert(cifrado);
    }
    EXPECT_GT(formas.size(), 1);
}

// Stored forms worked out by hand from the cipher's rule: the modulus is 255, the key runs
// Z, U, Q, Z, ... and each byte chains on the previous one.
TEST(Cifra, DecifraFormasConhecidas) {
    const struct {
        QByteArray chave;
        QByteArray armazenado;
        QByteArray texto;
    } casos[] = {
        {Chave, "100B18", "AB"},
        {Chave, "100b18", "AB"},                    // digits in either case
        {Chave, "F031", "z"},                       // (122 + 240) mod 255, not mod 256
        {Chave, "3CF50E2DCF64C4AC8A", "senha123"},  // key cycles past its third character
        {Chave, "FF3BC87DBB748BA8", "abcdefg"},
        {Chave, "01B2C362", "\xE7\xE3o"},
        {"K", "20D306CB08", "xyzw"},
        {"ABCDE", "20D911C804", "xyzw"},
        {Chave, "7AC05E9B13F68D20B4E7", QByteArray(" Jl\xAD\x90\xE5\xEC\xC1\x02", 9)},  // the ERP's default
        {Chave, "10B", "A"},    // three characters: the third is a one-digit piece
        {Chave, "100BX", "A"},  // odd length of five or more: the last character is ignored
        {Chave, "100B18Z", "AB"},
    };
    // Decryption ignores the case of the hex digits but uses the key exactly as given, so each row
    // pins one stored form to its text.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.armazenado.toStdString());
        EXPECT_EQ(Codificar("D", c.armazenado, c.chave), c.texto);
    }
}

// Each input either has fewer than three characters or holds a piece that is not hexadecimal, such
// as a leading space or a minus sign; both cases raise Erro rather than returning partial text.
TEST(Cifra, PecaQueNaoEHexadecimalEErroDeConversao) {
    for (const QByteArray armazenado : {"", "1", "1A", "ZZ00", "10ZZ", "10G", "100B1Z", " 100B", "10-1"}) {
        SCOPED_TRACE(armazenado.toStdString());
        EXPECT_THROW(Codificar("D", armazenado, Chave), Erro);
    }
}

// The mode must be exactly "E" or "D", matched by case and without padding. "Z" would throw if it
// were decrypted, so the empty result shows the text is never parsed under any other mode.
TEST(Cifra, ModoDiferenteDeEeDDaTextoVazio) {
    for (const QByteArray modo : {"e", "d", "", "X", "EE", "D "}) {
        SCOPED_TRACE(modo.toStdString());
        EXPECT_EQ(Codificar(modo, "100B18", Chave), QByteArray());
        EXPECT_EQ(Codificar(modo, "Z", Chave), QByteArray());
    }
}

// With an empty key, encrypting empty text still yields the two-character seed because no key
// character is consumed; any byte to encrypt or decrypt needs one and raises Erro.
TEST(Cifra, ChaveVaziaERecusadaQuandoPrecisaDeUmCaractere) {
    EXPECT_EQ(Codificar("E", "", "").size(), 2);
    EXPECT_THROW(Codificar("E", "a", ""), Erro);
    EXPECT_THROW(Codificar("D", "100B", ""), Erro);
}

TEST(Cifra, DecodificarSenha) {
    // Blank texts never reach the cipher, which would refuse them.
    for (const QByteArray branco : {"", " ", "   ", "\t \r\n", "\x01\x1F"}) {
        // The control bytes \x01 and \x1F count as blank here, alongside spaces, tabs and line
        // breaks.
        EXPECT_EQ(DecodificarSenha(branco, Chave), QByteArray());
    }
    EXPECT_EQ(DecodificarSenha("100B18", Chave), "AB");
    // The stored text goes to the cipher untrimmed.
    EXPECT_THROW(DecodificarSenha(" 100B18", Chave), Erro);
    // "xyz" is not blank, so it reaches the cipher, whose non-hex seed piece throws.
    EXPECT_THROW(DecodificarSenha("xyz", Chave), Erro);
}

// The port is the digits after the first colon, skipping later colons and stopping at any other
// character, and ":" plus those digits is cut from the host. For "servidor:33x06" that gives 33
// and "servidorx06". With no digits every colon goes and the port is 3306, which is also used when
// the digits overflow an int.
TEST(SepararPorta, Casos) {
    const struct {
        QString endereco;
        QString host;
        int porta;
    } casos[] = {
        {QStringLiteral("servidor"), QStringLiteral("servidor"), 3306},
        {QStringLiteral("servidor:3307"), QStringLiteral("servidor"), 3307},
        {QStringLiteral("servidor:"), QStringLiteral("servidor"), 3306},
        {QStringLiteral("servidor:abc"), QStringLiteral("servidorabc"), 3306},
        {QStringLiteral("servidor:33x06"), QStringLiteral("servidorx06"), 33},
        {QStringLiteral("host:1:2"), QStringLiteral("host:1:2"), 12},  // ":12" does not occur, so nothing is removed
        {QStringLiteral("h:33:33"), QStringLiteral("h:33:33"), 3333},
        {QStringLiteral("a:b:c"), QStringLiteral("abc"), 3306},  // no port: every colon goes
        {QStringLiteral("servidor:99999999999"), QStringLiteral("servidor"), 3306},
        {QStringLiteral("servidor:2147483647"), QStringLiteral("servidor"), 2147483647},
        {QStringLiteral("servidor:2147483648"), QStringLiteral("servidor"), 3306},
        {QStringLiteral("10.0.0.1:0"), QStringLiteral("10.0.0.1"), 0},
        {QStringLiteral("10.0.0.1:007"), QStringLiteral("10.0.0.1"), 7},
        {QStringLiteral(":3307"), QStringLiteral(""), 3307},
        {QStringLiteral(""), QStringLiteral(""), 3306},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.endereco.toStdString());
        // Both outputs start with junk, so each row proves that SepararPorta writes host and porta
        // even for an empty address.
        QString host = QStringLiteral("lixo");
        int porta = -5;
        TConfiguraConexaoBase::SepararPorta(c.endereco, host, porta);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(porta, c.porta);
    }
}

// An empty name becomes sistema_zuv.ini in the configuration folder, and a bare file name is
// placed in that folder. Any name with a drive letter, a backslash or a slash is returned exactly
// as given, even a relative one.
TEST(CaminhoConfiguracao, NomesSemPastaFicamNaPastaDeConfiguracao) {
    const PastaConfiguracaoTeste pasta;
    const struct {
        QString nome;
        QString caminho;
    } casos[] = {
        {QStringLiteral(""), pasta.caminho() + QStringLiteral("sistema_zuv.ini")},
        {QStringLiteral("outro.ini"), pasta.caminho() + QStringLiteral("outro.ini")},
        {QStringLiteral("C:outro.ini"), QStringLiteral("C:outro.ini")},
        {QStringLiteral("C:\\erp\\sistema.ini"), QStringLiteral("C:\\erp\\sistema.ini")},
        {QStringLiteral("sub\\outro.ini"), QStringLiteral("sub\\outro.ini")},
        {QStringLiteral("sub/outro.ini"), QStringLiteral("sub/outro.ini")},
        {QStringLiteral("/etc/erp/sistema.ini"), QStringLiteral("/etc/erp/sistema.ini")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        EXPECT_EQ(TDao::CaminhoConfiguracao(c.nome), c.caminho);
    }
}

// Every line, including the last and any empty one, gets CRLF, and an empty list gives an empty
// string.
TEST(TextoDasLinhas, CadaLinhaTerminaEmCrLf) {
    EXPECT_EQ(TextoDasLinhas({}), QString());
    EXPECT_EQ(TextoDasLinhas({QStringLiteral("a")}), QStringLiteral("a\r\n"));
    EXPECT_EQ(TextoDasLinhas({QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b")}),
              QStringLiteral("a\r\n\r\nb\r\n"));
}

}  // namespace
