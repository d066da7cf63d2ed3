#include "plataforma/ResumoSha256.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The standard's own examples (FIPS 180-2, appendix B), in one piece and cut at every size.
struct Exemplo {
    QByteArray texto;
    const char* resumo;
};

TEST(ResumoSha256, StandardExamplesWholeAndInPieces) {
    const Exemplo exemplos[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {QByteArray(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Exemplo& exemplo : exemplos) {
        for (const qsizetype pedaco : {qsizetype(1), qsizetype(63), qsizetype(65), exemplo.texto.size() + 1}) {
            if (exemplo.texto.size() > 1000 && pedaco < 63) continue;
            SCOPED_TRACE(std::to_string(exemplo.texto.size()) + " bytes in pieces of " + std::to_string(pedaco));
            ResumoSha256 resumo;
            for (qsizetype i = 0; i < exemplo.texto.size(); i += pedaco) resumo.adicionar(exemplo.texto.mid(i, pedaco));
            EXPECT_EQ(resumo.resultado().toHex(), QByteArray(exemplo.resumo));
        }
    }
}

// A file bigger than one read's block, read to its end from where the device stands.
TEST(ResumoSha256, FileReadToItsEndInBlocks) {
    QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919) >> 3);
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("dados")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
    ASSERT_EQ(arquivo.write(bytes), bytes.size());
    ASSERT_TRUE(arquivo.seek(5));
    ResumoSha256 resumo;
    ASSERT_TRUE(resumo.adicionar(arquivo));
    EXPECT_EQ(resumo.resultado(), QCryptographicHash::hash(bytes.mid(5), QCryptographicHash::Sha256));
}

// A device that cannot be read says so, instead of giving the digest of what it did not read.
TEST(ResumoSha256, UnreadableDeviceFails) {
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    buffer.write("dados");
    ResumoSha256 resumo;
    EXPECT_FALSE(resumo.adicionar(buffer));
}

}  // namespace
