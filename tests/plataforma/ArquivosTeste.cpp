/*
 * Checks three file helpers inside QTemporaryDir folders. PermissoesDeArquivoNovo is compared with
 * the group and other bits that a file created by QFile gets under several masks. GravarNoDisco
 * must return an empty error_code for an existing file and a non-empty one, with text, for a
 * missing file. LegivelPorOutros is run over a table of permission bits. The two permission tests
 * skip on systems other than Unix.
 */
#include "MascaraDeCriacao.h"
#include "plataforma/Arquivos.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// What a file made the ordinary way gets under each umask: QFile's own new file is the measure.
TEST(Arquivos, PermissoesDeArquivoNovoSeguemAUmask) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the umask is a Unix matter";
#else
    const QTemporaryDir pasta;
    // The masks range from none (0000) to one that also takes away the owner's write bit (0277).
    // Each mask is printed in octal if its iteration fails.
    for (const mode_t mascara : {0022, 0027, 0077, 0002, 0000, 0277}) {
        SCOPED_TRACE(testing::Message() << std::oct << mascara);
        // Each file is named after its mask in octal, so no iteration reuses a file made by an
        // earlier one.
        const QString caminho = pasta.filePath(QString::number(mascara, 8));
        QFileDevice::Permissions esperadas;
        QFileDevice::Permissions calculadas;
        {
            // The mask lasts only for this block. The file is created and PermissoesDeArquivoNovo
            // is called while it holds, so both see the same mask.
            const MascaraDeCriacao m(mascara);
            QFile arquivo(caminho);
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            calculadas = PermissoesDeArquivoNovo();
        }
        // The real permissions are read after the block, from the file that was created under the
        // mask.
        esperadas = QFileInfo(caminho).permissions();
        const QFileDevice::Permissions usuario = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        // Only group and other bits are compared: the owner bits are cleared on both sides.
        EXPECT_EQ(calculadas & ~usuario, esperadas & ~usuario);
    }
#endif
}

TEST(Arquivos, GravarNoDiscoDizQuandoFalha) {
    const QTemporaryDir pasta;
    const QString existente = pasta.filePath(u"existente.TXT"_qs);
    QFile arquivo(existente);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    ASSERT_EQ(arquivo.write("H\r\n"), 3);
    arquivo.close();
    // The message after << is built only when the expectation fails, so the second call happens
    // only then.
    EXPECT_FALSE(GravarNoDisco(existente)) << GravarNoDisco(existente).message();

    // A path with no file behind it must give a set error_code whose message, decoded as local
    // 8-bit text, is not empty.
    const std::error_code erro = GravarNoDisco(pasta.filePath(u"ausente.TXT"_qs));
    EXPECT_TRUE(erro);
    EXPECT_FALSE(QString::fromLocal8Bit(erro.message()).isEmpty());
}

// The ERP's settings file holds its password: group or others reading it is what is warned of.
TEST(Arquivos, LegivelPorOutrosOlhaGrupoEOutros) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "permission bits are a Unix matter";
#else
    using P = QFileDevice;
    const QTemporaryDir pasta;
    const QString caminho = pasta.filePath(u"sistema_zuv.ini"_qs);
    // A file that does not exist counts as not readable by others.
    EXPECT_FALSE(LegivelPorOutros(caminho));  // missing
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    // Only a read bit for group or others makes the result true. Write bits for both, with no read
    // bit, as in the fifth case, still give false.
    const struct {
        QFileDevice::Permissions permissoes;
        bool legivel;
    } casos[] = {
        {P::ReadOwner | P::WriteOwner, false},
        {P::ReadOwner, false},
        {P::ReadOwner | P::WriteOwner | P::ReadGroup, true},
        {P::ReadOwner | P::WriteOwner | P::ReadOther, true},
        {P::ReadOwner | P::WriteOwner | P::WriteGroup | P::WriteOther, false},
        {P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther, true},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(QFile::setPermissions(caminho, c.permissoes));
        // The permission bits are printed in hex if a case fails.
        EXPECT_EQ(LegivelPorOutros(caminho), c.legivel) << std::hex << int(c.permissoes);
    }
#endif
}

}  // namespace
