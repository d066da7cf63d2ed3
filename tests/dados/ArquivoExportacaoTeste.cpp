// The export file as the run writes it: blocks of any size, the digest of the history record,
// and the file on disk the bytes written.

#include "dados/ArquivoExportacao.h"
#include "dados/LayoutRegistros.h"
#include "dados/Registros.h"
#include "plataforma/Money.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that verifies and holds some megabytes: one item per coupon, a real each.
QByteArray arquivoValido(int cupons) {
    const QDateTime venda(QDate(2024, 3, 10), QTime(12, 0));
    const Money real = Money::deTexto(QStringLiteral("1"));
    QByteArray arquivo =
        RegistroHeader("12.345.678/0001-95", "Quelvar", QDateTime(QDate(2024, 4, 5), QTime(9, 7))) + kFimDeRegistro;
    for (int i = 1; i <= cupons; ++i) {
        arquivo += RegistroCupom("0007", true, "12345", i, venda, real) + kFimDeRegistro;
        arquivo += RegistroItem("M", 500, "789", "DIPIRONA", 1, real, "CRM1") + kFimDeRegistro;
    }
    const Money total = Money::deTexto(QString::number(cupons));
    return arquivo + RegistroTrailer(cupons, cupons, total, total) + kFimDeRegistro;
}

}  // namespace

// Blocks of the run's size, of an odd size and the whole at once: the digest is the bytes' own
// whichever way they were cut.
TEST(ArquivoExportacao, DigestOfTheBytesWrittenInAnyBlocks) {
    const QByteArray bytes = arquivoValido(30000);
    ASSERT_GT(bytes.size(), 4 * 1024 * 1024);
    const QByteArray esperado = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    for (const qsizetype bloco : {qsizetype(64 * 1024), qsizetype(1000003), bytes.size()}) {
        SCOPED_TRACE(bloco);
        const QTemporaryDir pasta;
        const QString caminho = pasta.filePath(NomeArquivoExportacao(true, QDate(2024, 3, 1)));
        {
            ArquivoExportacao arquivo(caminho);
            for (qsizetype i = 0; i < bytes.size(); i += bloco) arquivo.escreverBytes(bytes.mid(i, bloco));
            arquivo.concluir();
            EXPECT_EQ(arquivo.sha256(), QString::fromLatin1(esperado));
            arquivo.substituir();
        }
        QFile gravado(caminho);
        ASSERT_TRUE(gravado.open(QIODevice::ReadOnly));
        EXPECT_TRUE(gravado.readAll() == bytes);
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
    }
}
