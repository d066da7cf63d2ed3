// The comparison of two export files, coupon by coupon, on files written with the record
// writers: what counts as new, removed and changed, and the files it refuses.

#include "dados/ComparacaoArquivos.h"
#include "dados/Registros.h"

#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Readable failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

// One item line of a coupon: product code, quantity, and the value as decimal text that
// Money::deTexto parses.
struct Item {
    qint64 produto;
    qint64 quantidade;
    const char* valor;
};

// A coupon, told apart from the others by branch and document. The item values are written as
// given and are not checked against the coupon's total.
struct Cupom {
    const char* filial;
    qint64 documento;
    const char* total;
    QList<Item> itens;
};

// A file of those coupons, generated at `hora` on 05/02/2024.
QByteArray arquivo(const QList<Cupom>& cupons, int hora = 10) {
    // The header carries the generation time as hora:30 on 05/02/2024. The comparison test checks
    // that the earlier file reads back as 10:30, so both the hour and the minute are visible.
    QByteArray bytes = RegistroHeader("12345678000195", "Matriz", QDateTime(QDate(2024, 2, 5), QTime(hora, 30)));
    bytes += "\r\n";
    // Items are counted across all coupons and coupon totals are summed, so the trailer agrees
    // with the body and the file verifies. For kBase this gives 3 items and a total of 35.50.
    qint64 itens = 0;
    Money total;
    for (const Cupom& c : cupons) {
        const Money valor = Money::deTexto(QString::fromLatin1(c.total));
        bytes += RegistroCupom(c.filial, true, "123", c.documento, QDateTime(QDate(2024, 1, 19), QTime(9, 0)), valor);
        bytes += "\r\n";
        total += valor;
        for (const Item& i : c.itens) {
            bytes += RegistroItem("M", i.produto, "789", "Dipirona", i.quantidade,
                                  Money::deTexto(QString::fromLatin1(i.valor)), "1234");
            bytes += "\r\n";
            ++itens;
        }
    }
    // The trailer's two total fields are given the same sum.
    bytes += RegistroTrailer(itens, cupons.size(), total, total) + "\r\n";
    return bytes;
}

// A failed open or a short write is recorded as a test failure, but the path is still returned.
// The comparison that follows then meets a missing or partial file.
QString gravar(const QTemporaryDir& pasta, const QString& nome, const QByteArray& bytes) {
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << nome.toStdString();
    return caminho;
}

// The base file: two coupons of branch 0001 and one of 0002. Document 100 appears in both
// branches, so any key that left out the branch would merge them.
const QList<Cupom> kBase = {
    {"0001", 100, "10.00", {{1, 1, "10.00"}}},
    {"0001", 101, "20.00", {{1, 2, "10.00"}}},
    {"0002", 100, "5.50", {{2, 1, "5.50"}}},
};

// `depois` is compared against kBase. `resumo` is what ResumirDiferencas should return, and
// `lista` is what ListarDiferencas should return with a limit of 10. An empty `lista` stands for
// files judged equal.
struct Caso {
    const char* nome;
    QList<Cupom> depois;
    QString resumo;
    QString lista;
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

class Comparacao : public ::testing::TestWithParam<Caso> {};

// The earlier file is generated at 10 and the later at 11, so the generation time differs in every
// case, including the ones expected to be equal.
TEST_P(Comparacao, TellsEachChangedCouponByBranchAndDocument) {
    QTemporaryDir pasta;
    const ComparacaoArquivos c =
        CompararArquivos(gravar(pasta, QStringLiteral("a.TXT"), arquivo(kBase, 10)),
                         gravar(pasta, QStringLiteral("b.TXT"), arquivo(GetParam().depois, 11)));
    EXPECT_EQ(ResumirDiferencas(c), GetParam().resumo);
    EXPECT_EQ(ListarDiferencas(c, 10), GetParam().lista);
    // Equality must agree with the listing: no listed coupon means iguais() is true.
    EXPECT_EQ(c.iguais(), GetParam().lista.isEmpty());
    EXPECT_EQ(c.antes.geracao, QDateTime(QDate(2024, 2, 5), QTime(10, 30)));
}

// In total_alterado, document 101 of branch 0001 goes from 20.00 to 30.00. The summary's total
// therefore moves by +R$ 10,00 while its item count stays 1 → 1. In um_novo, the items 1000.00 and
// 234.56 make up the new coupon's R$ 1.234,56.
INSTANTIATE_TEST_SUITE_P(
    Casos, Comparacao,
    ::testing::Values(
        // Another generation time alone is no difference.
        Caso{"iguais", kBase, QStringLiteral("nenhum cupom mudou"), QStringLiteral("")},
        Caso{
            "em_outra_ordem", {kBase[2], kBase[0], kBase[1]}, QStringLiteral("nenhum cupom mudou"), QStringLiteral("")},
        Caso{"um_novo",
             {kBase[0], kBase[1], kBase[2], {"0002", 7, "1234.56", {{3, 1, "1000.00"}, {4, 1, "234.56"}}}},
             QStringLiteral("1 cupom novo, 0 removidos, 0 alterados; itens +2; total +R$ 1.234,56"),
             QStringLiteral("Filial 0002, documento 7, 19/01/2024: novo, 2 itens, R$ 1.234,56")},
        // The same document number in another branch is another coupon.
        Caso{"removido_e_outra_filial",
             {kBase[0], kBase[1], {"0003", 100, "5.50", {{2, 1, "5.50"}}}},
             QStringLiteral("1 cupom novo, 1 removido, 0 alterados; itens 0; total R$ 0,00"),
             QStringLiteral("Filial 0003, documento 100, 19/01/2024: novo, 1 item, R$ 5,50\r\n"
                            "Filial 0002, documento 100, 19/01/2024: removido, 1 item, R$ 5,50")},
        Caso{"total_alterado",
             {kBase[0], {"0001", 101, "30.00", {{1, 3, "10.00"}}}, kBase[2]},
             QStringLiteral("0 cupons novos, 0 removidos, 1 alterado; itens 0; total +R$ 10,00"),
             QStringLiteral("Filial 0001, documento 101, 19/01/2024: alterado, itens 1 → 1, R$ 20,00 → R$ 30,00")},
        Caso{"removido_diminui_o_total",
             {kBase[0], kBase[2]},
             QStringLiteral("0 cupons novos, 1 removido, 0 alterados; itens -1; total -R$ 20,00"),
             QStringLiteral("Filial 0001, documento 101, 19/01/2024: removido, 1 item, R$ 20,00")},
        // Same total and count, another product: still a changed coupon.
        Caso{"item_trocado",
             {{"0001", 100, "10.00", {{9, 1, "10.00"}}}, kBase[1], kBase[2]},
             QStringLiteral("0 cupons novos, 0 removidos, 1 alterado; itens 0; total R$ 0,00"),
             QStringLiteral("Filial 0001, documento 100, 19/01/2024: alterado, itens 1 → 1, R$ 10,00 → R$ 10,00")},
        // Two coupons of one branch and document: each meets its own.
        Caso{"documento_repetido",
             {kBase[0], kBase[1], kBase[2], {"0001", 100, "10.00", {{1, 1, "10.00"}}}},
             QStringLiteral("1 cupom novo, 0 removidos, 0 alterados; itens +1; total +R$ 10,00"),
             QStringLiteral("Filial 0001, documento 100, 19/01/2024: novo, 1 item, R$ 10,00")}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ComparacaoLista, LongListsAreCutAndCounted) {
    QTemporaryDir pasta;
    QList<Cupom> muitos = kBase;
    // Five new coupons of branch 0009, documents 500 to 504, each worth 1.00.
    for (int i = 0; i < 5; ++i) muitos.append({"0009", 500 + i, "1.00", {{1, 1, "1.00"}}});
    const ComparacaoArquivos c = CompararArquivos(gravar(pasta, QStringLiteral("a.TXT"), arquivo(kBase)),
                                                  gravar(pasta, QStringLiteral("b.TXT"), arquivo(muitos)));
    EXPECT_EQ(c.novos, 5);
    // With a limit of 2, two coupons are listed and the remaining 5 − 2 = 3 are counted in the
    // closing line.
    EXPECT_TRUE(ListarDiferencas(c, 2).endsWith(QStringLiteral("\r\ne mais 3 cupons")))
        << ListarDiferencas(c, 2).toStdString();
}

// Either side: a file that cannot be read, or that does not verify, is named and refused.
TEST(ComparacaoRecusa, AFileThatCannotBeReadOrDoesNotVerifyIsNamed) {
    QTemporaryDir pasta;
    const QString bom = gravar(pasta, QStringLiteral("bom.TXT"), arquivo(kBase));
    QByteArray cortado = arquivo(kBase);
    // Dropping the last 20 bytes cuts into the trailer line, so the file no longer verifies.
    cortado.chop(20);
    const QString ruim = gravar(pasta, QStringLiteral("cortado.TXT"), cortado);
    const QString ausente = pasta.filePath(QStringLiteral("ausente.TXT"));
    // Each tuple holds the two files in comparison order and the path the error must name. The cut
    // file and the missing file are each tried on both sides.
    for (const auto& [a, b, culpado] : {std::tuple{bom, ruim, ruim}, std::tuple{ruim, bom, ruim},
                                        std::tuple{ausente, bom, ausente}, std::tuple{bom, ausente, ausente}}) {
        try {
            CompararArquivos(a, b);
            ADD_FAILURE() << "accepted " << culpado.toStdString();
        } catch (const Erro& e) {
            // The error text shows the path with native separators, so the expected path is
            // converted the same way before matching.
            EXPECT_TRUE(e.texto().contains(QDir::toNativeSeparators(culpado))) << e.texto().toStdString();
        }
    }
}

}  // namespace
