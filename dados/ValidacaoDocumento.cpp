/*
 * Decides whether a document number is acceptable by its digits alone. ValidarDocumento keeps only
 * the digits and refuses any of the ten 14-digit one-digit repeats. It then sends a nonzero
 * 8-digit number to the Luhn check and anything else to the 14-digit modulus-11 check.
 * MotivoDocumentoInvalido repeats that path to name why a text was refused.
 */
#include "dados/ValidacaoDocumento.h"

#include "plataforma/Texto.h"

namespace {

// Positions count from 1, as the check-digit rules number them.
int Digito(const QString& digitos, int posicao) { return digitos.at(posicao - 1).digitValue(); }

// Luhn over positions 1 to 7: odd positions doubled, a two-digit product reduced to its digit sum.
bool OitoDigitosValidos(const QString& d) {
    int soma = 0;
    for (int p = 1; p <= 7; ++p) {
        int v = Digito(d, p);
        if (p % 2 == 1) v *= 2;
        // A doubled 7 gives 14, reduced to 1 + 4 = 5.
        if (v >= 10) v -= 9;
        soma += v;
    }
    const int resto = soma % 10;
    // The check digit brings the sum to a multiple of ten: a sum of 43 needs 7.
    return Digito(d, 8) == (resto == 0 ? 0 : 10 - resto);
}

// Weights start at `inicio`, fall by one to 2 and wrap to 9.
int DigitoVerificador(const QString& d, int posicoes, int inicio) {
    int soma = 0;
    int peso = inicio;
    for (int p = 1; p <= posicoes; ++p) {
        soma += Digito(d, p) * peso;
        // With inicio 5 over twelve positions the weights run 5,4,3,2,9,8,7,6,5,4,3,2.
        peso = peso == 2 ? 9 : peso - 1;
    }
    const int resto = soma % 11;
    // Remainders 0 and 1 both give 0; remainder 7 gives 4.
    return resto < 2 ? 0 : 11 - resto;
}

QString VerificadoresCorretos(const QString& d) {
    const int primeiro = DigitoVerificador(d, 12, 5);
    // The second digit is weighed over the correct first one, not the one written, so the pair
    // shown is the one the number should carry.
    QString corrigido = d.left(12) + QString::number(primeiro);
    return QString::number(primeiro) + QString::number(DigitoVerificador(corrigido, 13, 6));
}

bool QuatorzeDigitosValidos(const QString& d) {
    int total = 0;
    for (const QChar c : d) total += c.digitValue();
    // A digit sum of 0 means all zeros, whose check digits are both 0 and would otherwise pass.
    if (d.size() != 14 || total == 0) return false;
    return Digito(d, 13) == DigitoVerificador(d, 12, 5) && Digito(d, 14) == DigitoVerificador(d, 13, 6);
}

}  // namespace

const QStringList& DocumentosBloqueados() {
    static const QStringList lista = [] {
        QStringList l;
        for (char c = '0'; c <= '9'; ++c) l.append(QString(14, QLatin1Char(c)));
        return l;
    }();
    return lista;
}

bool DocumentoBloqueado(const QString& digitos) { return DocumentosBloqueados().contains(digitos); }

bool ValidarDocumento(const QString& texto) {
    const QString d = SomenteNumeros(texto);
    if (DocumentoBloqueado(d)) return false;
    // Eight zeros have the value 0 and fall through to the fourteen-digit rule, which refuses them.
    const bool zero = d.count(QLatin1Char('0')) == d.size();
    if (d.size() == 8 && !zero) return OitoDigitosValidos(d);
    return QuatorzeDigitosValidos(d);
}

QString MotivoDocumentoInvalido(const QString& texto) {
    if (ValidarDocumento(texto)) return {};
    const QString d = SomenteNumeros(texto);
    if (DocumentoBloqueado(d)) return QStringLiteral("um só algarismo repetido não é um CNPJ");
    if (d.count(QLatin1Char('0')) == d.size()) return QStringLiteral("o número é zero");
    if (d.size() == 8) return QStringLiteral("o último dígito não confere com os sete primeiros");
    if (d.size() != 14) return QStringLiteral("tem %1 dígitos, e o CNPJ tem 14").arg(d.size());
    return QStringLiteral("os dígitos verificadores não conferem (para %1, seriam %2)")
        .arg(d.left(12), VerificadoresCorretos(d));
}
