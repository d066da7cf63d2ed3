/*
 * Tests for the document number checks: ValidarDocumento, DocumentoBloqueado and
 * DocumentosBloqueados. A table of cases gives ValidarDocumento punctuated, bare, surrounded and
 * interleaved numbers, check digits that are right and wrong, and wrong digit counts. The blocked
 * list holds ten fourteen-digit strings, each one digit repeated. DocumentoBloqueado matches only
 * that exact text, yet ValidarDocumento still refuses those values when they are punctuated.
 */
#include "dados/ValidacaoDocumento.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

// One case: the input text, the expected verdict, and the reason printed when it fails.
struct Caso {
    const char* texto;
    bool valido;
    const char* porque;
};

// Check digits here were worked out by hand with the weights 5..2,9..2 and 6..2,9..2 (modulus 11)
// and the Luhn rule over the first seven of eight digits.
const Caso casos[] = {
    {"12.345.678/0001-95", true, "punctuated CNPJ"},
    {"12345678000195", true, "bare CNPJ"},
    {"CNPJ 12.345.678/0001-95 matriz", true, "text around the digits"},
    {"a1b2c3456780001x9y5", true, "letters between the digits"},
    {"12345678000194", false, "last check digit changed"},
    {"12345678000185", false, "first check digit changed"},
    {"12345678000196", false, "last check digit one too high"},
    {"71463086871600", true, "both remainders 1 give check digits 0"},
    {"00806360837700", true, "both remainders 0 give check digits 0"},
    {"11070434192580", true, "second remainder 1"},
    {"71463086871610", false, "check digit 1 where a remainder of 1 asks for 0"},
    {"12345674", true, "eight digits, Luhn check digit 4"},
    {"12345670", false, "eight digits, wrong check digit"},
    {"12.345.67-4", true, "punctuated eight digits"},
    {"10481000", true, "eight digits whose sum is a multiple of 10: check digit 0"},
    {"00000018", true, "leading zeros but a value above 0"},
    {"00000000", false, "eight zeros: value 0, then refused for its length"},
    {"11111111", false, "eight ones: not blocked, wrong check digit"},
    {"", false, "empty"},
    {"abc./-", false, "no digits"},
    {"1234567", false, "seven digits"},
    {"123456740", false, "nine digits"},
    {"12345678001", false, "eleven digits"},
    {"1234567800019", false, "thirteen digits"},
    {"123456780001955", false, "fifteen digits"},
    {"012345678000195", false, "a leading zero makes fifteen digits"},
};

TEST(ValidarDocumento, JulgaCadaFormaDeNumero) {
    // Adding the reason and the text to the failure message identifies which case failed.
    for (const Caso& caso : casos)
        EXPECT_EQ(ValidarDocumento(QString::fromUtf8(caso.texto)), caso.valido) << caso.porque << ": " << caso.texto;
}

TEST(ValidarDocumento, RecusaOsDezValoresDeUmSoDigito) {
    for (char c = '0'; c <= '9'; ++c) {
        // Fourteen copies of one digit, e.g. "33333333333333".
        const QString repetido(14, QLatin1Char(c));
        EXPECT_TRUE(DocumentoBloqueado(repetido)) << repetido.toStdString();
        EXPECT_FALSE(ValidarDocumento(repetido)) << repetido.toStdString();
        // Punctuation does not get a blocked value past the list.
        const QString pontuado = repetido.left(2) + QStringLiteral(".") + repetido.mid(2, 3) + QStringLiteral(".") +
                                 repetido.mid(5, 3) + QStringLiteral("/") + repetido.mid(8, 4) + QStringLiteral("-") +
                                 repetido.right(2);
        EXPECT_FALSE(ValidarDocumento(pontuado)) << pontuado.toStdString();
    }
}

TEST(DocumentosBloqueados, DezEntradasDeQuatorzeDigitosEmOrdem) {
    const QStringList& lista = DocumentosBloqueados();
    ASSERT_EQ(lista.size(), 10);
    // QChar('0' + i) is digit i, so entry i is that digit repeated fourteen times, in ascending
    // order.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lista[i], QString(14, QChar('0' + i)));
}

TEST(DocumentoBloqueado, SoOValorInteiroDeQuatorzeCaracteres) {
    // Thirteen and fifteen zeros, eight ones, one digit changed, a leading space, the empty string
    // and a valid CNPJ: none of them is blocked.
    for (const char* texto :
         {"0000000000000", "000000000000000", "11111111", "11111111111112", " 11111111111111", "", "12345678000195"})
        EXPECT_FALSE(DocumentoBloqueado(QString::fromLatin1(texto))) << texto;
}

}  // namespace
