// The export file verifier: a correct file and its summary, and a table of broken files, each
// found at the right line.

#include "UDados.h"
#include "VerificacaoArquivo.h"

#include <QBuffer>
#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using T = TDadosExportacao;

// Builds a Money from a Latin-1 decimal text, so amounts with four decimals such as "24.3333" can
// be written inline.
Money dinheiro(const char* texto) { return Money::deTexto(QString::fromLatin1(texto)); }

// H, two coupons (two items and one), T; each record as the formatters make it.
QList<QByteArray> registrosValidos() {
    // Both coupons share this sale time. The header carries its own generation time, which the
    // summary test compares with resumo.geracao.
    const QDateTime venda(QDate(2024, 3, 10), QTime(12, 0));
    return {
        T::RegistroHeader("12.345.678/0001-95", "Farm\xE1" "cia Quelvar", QDateTime(QDate(2024, 4, 5), QTime(9, 7))),
        T::RegistroCupom("0007", false, "12345", 555, venda, dinheiro("24.3333")),
        T::RegistroItem("MED", 500, "789", "DIPIRONA", 2, dinheiro("10.5"), "CRM1"),
        T::RegistroItem("", 501, "", "Sabonete", 1, dinheiro("3.3333"), ""),
        T::RegistroCupom("0123", false, "ABC-9", 4321, venda, dinheiro("0.005")),
        T::RegistroItem("G", 503, "1", "Gen\xE9rico", -1, dinheiro("-1.23"), ""),
        // The total is the exact sum made cents once: 24.3383 gives 2433, one more than the
        // coupons' cents (2433 + 0).
        T::RegistroTrailer(3, 2, dinheiro("24.3383"), dinheiro("24.3383")),
    };
}

// Ends every record with CR LF, the last one included. The verifier reports a final line without
// CR LF.
QByteArray juntar(const QList<QByteArray>& registros) {
    QByteArray arquivo;
    for (const QByteArray& r : registros) arquivo += r + "\r\n";
    return arquivo;
}

// The content is taken by value so the QBuffer reads a local copy. The buffer lives only for this
// call, and the result is returned by value. CNPJ checking is on unless a test passes false.
VerificacaoArquivo verificar(QByteArray conteudo, bool conferirCnpj = true) {
    QBuffer buffer(&conteudo);
    buffer.open(QIODevice::ReadOnly);
    return VerificarArquivoExportacao(buffer, conferirCnpj);
}

TEST(Verificacao, ValidFileAndItsSummary) {
    const VerificacaoArquivo v = verificar(juntar(registrosValidos()));
    EXPECT_TRUE(v.valido()) << DescreverProblemas(v).toStdString();
    EXPECT_EQ(v.resumo.cnpj, "12345678000195");
    EXPECT_TRUE(v.resumo.cnpjValido);
    EXPECT_EQ(v.resumo.nome, "Farm\xE1" "cia Quelvar");
    EXPECT_EQ(v.resumo.geracao, QDateTime(QDate(2024, 4, 5), QTime(9, 7)));
    EXPECT_EQ(v.resumo.cupons, 2);
    EXPECT_EQ(v.resumo.itens, 3);
    EXPECT_EQ(v.resumo.totalCentavos, 2433);
}

// One broken file. estragar receives its own copy of the valid records and returns the damaged
// bytes. linha is the 1-based line of the first problem, or 0 when the problem belongs to no line,
// as with an empty file or a missing trailer.
struct CasoQuebrado {
    const char* nome;
    QByteArray (*estragar)(QList<QByteArray> r);
    qint64 linha;
    const char* trecho;  // part of the first problem's text
};

// Lets gtest print the case name instead of the raw struct when a case fails.
void PrintTo(const CasoQuebrado& c, std::ostream* os) { *os << c.nome; }

const CasoQuebrado kQuebrados[] = {
    {"short record", [](QList<QByteArray> r) { r[3].chop(1); return juntar(r); }, 4, "registro I com 119 caracteres"},
    {"long record", [](QList<QByteArray> r) { r[0] += ' '; return juntar(r); }, 1, "registro H com 66 caracteres"},
    {"item before its coupon", [](QList<QByteArray> r) { r.swapItemsAt(1, 2); return juntar(r); }, 2,
     "registro I fora de ordem"},
    {"coupon without items", [](QList<QByteArray> r) { r.removeAt(5); r[5] = T::RegistroTrailer(2, 2, dinheiro("24.3383"), dinheiro("24.3383")); return juntar(r); },
     6, "o cupom da linha 5 não tem registros I"},
    {"record after the trailer", [](QList<QByteArray> r) { r.append(r[2]); return juntar(r); }, 8, "depois do registro T"},
    {"no header", [](QList<QByteArray> r) { r.removeFirst(); return juntar(r); }, 1, "deve começar pelo registro H"},
    {"unknown type", [](QList<QByteArray> r) { r[2][0] = 'X'; return juntar(r); }, 3, "tipo de registro desconhecido"},
    {"trailer counts one item too many", [](QList<QByteArray> r) { r[6] = T::RegistroTrailer(4, 2, dinheiro("24.3383"), dinheiro("24.3383")); return juntar(r); },
     7, "conta 4 itens; o arquivo tem 3"},
    {"trailer counts one coupon too few", [](QList<QByteArray> r) { r[6] = T::RegistroTrailer(3, 1, dinheiro("24.3383"), dinheiro("24.3383")); return juntar(r); },
     7, "conta 1 cupons; o arquivo tem 2"},
    {"trailer total off by the coupons' count", [](QList<QByteArray> r) { r[6] = T::RegistroTrailer(3, 2, dinheiro("24.35"), dinheiro("24.35")); return juntar(r); },
     7, "não é a soma dos cupons"},
    {"trailer totals differ", [](QList<QByteArray> r) { r[6] = T::RegistroTrailer(3, 2, dinheiro("24.3383"), dinheiro("24.34")); return juntar(r); },
     7, "os dois totais do registro T diferem"},
    {"no trailer", [](QList<QByteArray> r) { r.removeLast(); return juntar(r); }, 0, "termina sem o registro T"},
    {"LF without CR", [](QList<QByteArray> r) { QByteArray a = juntar(r); a.replace(a.indexOf("\r\n", 70), 2, "\n"); return a; },
     2, "LF sem CR"},
    {"last line without CR LF", [](QList<QByteArray> r) { QByteArray a = juntar(r); a.chop(2); return a; }, 7,
     "não termina com CR LF"},
    {"line break inside a description", [](QList<QByteArray> r) { r[2].replace(31, 2, "\r\n"); return juntar(r); }, 3,
     "registro I com 31 caracteres"},
    {"tab inside a description", [](QList<QByteArray> r) { r[2][35] = '\t'; return juntar(r); }, 3,
     "caractere de controle (código 9) na posição 36"},
    {"letters in a quantity", [](QList<QByteArray> r) { r[3].replace(70, 5, "0001A"); return juntar(r); }, 4,
     "\"quantidade\" (posição 71) não é numérico"},
    {"bad CNPJ check digits", [](QList<QByteArray> r) { r[0][26] = '4'; return juntar(r); }, 1,
     "CNPJ 12345678000194 com dígitos verificadores inválidos"},
    {"CNPJ with letters", [](QList<QByteArray> r) { r[0].replace(13, 14, "12AB5678CD0195"); return juntar(r); }, 1,
     "\"CNPJ\" (posição 14) não é numérico"},
    {"mixed prescription flags", [](QList<QByteArray> r) { r[4][5] = 'S'; return juntar(r); }, 5, "difere do primeiro cupom"},
    {"empty file", [](QList<QByteArray>) { return QByteArray(); }, 0, "o arquivo está vazio"},
};

class ArquivoQuebrado : public ::testing::TestWithParam<CasoQuebrado> {};

// Only the first problem is checked, so a damage may cause more problems after it. ASSERT_FALSE
// stops the test before first() is read if the file passed.
TEST_P(ArquivoQuebrado, FirstProblemAtItsLine) {
    const CasoQuebrado& c = GetParam();
    const VerificacaoArquivo v = verificar(c.estragar(registrosValidos()));
    ASSERT_FALSE(v.valido());
    EXPECT_EQ(v.problemas.first().linha, c.linha) << DescreverProblemas(v).toStdString();
    EXPECT_TRUE(v.problemas.first().texto.contains(QString::fromUtf8(c.trecho))) << DescreverProblemas(v).toStdString();
}

// Turns each case name into a gtest name, e.g. "LF without CR" becomes "LF_without_CR".
INSTANTIATE_TEST_SUITE_P(Casos, ArquivoQuebrado, ::testing::ValuesIn(kQuebrados), [](const auto& info) {
    std::string nome = info.param.nome;
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    for (char& ch : nome) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return nome;
});

// A run checks the CNPJ before it starts, not in the file; the command does.
TEST(Verificacao, CnpjCheckedOnlyWhenAsked) {
    // Position 26 is the CNPJ's last check digit. Changing it to '4' breaks only the check digits,
    // so the file passes when the CNPJ is not checked and is marked invalid when it is.
    QList<QByteArray> r = registrosValidos();
    r[0][26] = '4';
    EXPECT_TRUE(verificar(juntar(r), false).valido());
    const VerificacaoArquivo v = verificar(juntar(r), true);
    EXPECT_FALSE(v.resumo.cnpjValido);
}

// Inserts 150 items cut to 100 characters after the first item, each a problem on its own line,
// from 4 to 153. The trailer still counts 3 items, which adds a 151st problem: 100 are listed and
// 51 are counted as omitted.
TEST(Verificacao, ManyProblemsListedUpToALimitAndCounted) {
    QList<QByteArray> r = registrosValidos();
    const QByteArray item = r[2];
    for (int i = 0; i < 150; ++i) r.insert(3, item.left(100));
    const VerificacaoArquivo v = verificar(juntar(r));
    EXPECT_EQ(v.problemas.size(), 100);
    EXPECT_EQ(v.problemasOmitidos, 51);  // 150 short items, then the trailer's count
    EXPECT_TRUE(DescreverProblemas(v).endsWith("\r\ne mais 51 problemas"));
    // With a limit of 2, two problems are listed and 149 are counted as omitted. Two CR LF appear:
    // one between the listed lines and one before the closing count.
    const QString curto = DescreverProblemas(v, 2);
    EXPECT_EQ(curto.count("\r\n"), 2);
    EXPECT_TRUE(curto.startsWith("linha 4: registro I com 100 caracteres")) << curto.toStdString();
    EXPECT_TRUE(curto.endsWith("\r\ne mais 149 problemas")) << curto.toStdString();
}

}  // namespace
