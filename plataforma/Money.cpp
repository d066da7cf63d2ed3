#include "plataforma/Money.h"

#include "plataforma/Erro.h"

#include <QLocale>
#include <QMetaType>
#include <QtNumeric>

#include <algorithm>
#include <iterator>
#include <limits>

namespace {

constexpr qint64 kEscala = 10000;
constexpr int kCasasGuardadas = 4;

[[noreturn]] void recusar(QStringView texto) {
    throw Erro(QStringLiteral("Valor monetário inválido: \"%1\"").arg(texto));
}

bool ehDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// Appends one decimal digit to a magnitude; false when it no longer fits.
bool acrescentarDigito(quint64& valor, QChar digito) {
    constexpr quint64 kMaximo = std::numeric_limits<qint64>::max();
    const quint64 d = digito.unicode() - u'0';
    if (valor > (kMaximo - d) / 10) return false;
    valor = valor * 10 + d;
    return true;
}

qint64 comSinal(quint64 magnitude, bool negativo) {
    return negativo ? -static_cast<qint64>(magnitude) : static_cast<qint64>(magnitude);
}

quint64 magnitude(qint64 valor) { return valor < 0 ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor); }

quint64 potenciaDeDez(int expoente) {
    quint64 p = 1;
    while (expoente-- > 0) p *= 10;
    return p;
}

Money deInteiro(qint64 inteiro, const QVariant& original) {
    qint64 escalado = 0;
    if (qMulOverflow(inteiro, kEscala, &escalado)) recusar(original.toString());
    return Money::deEscalado(escalado);
}

// One parser for both kinds of text: a character at a time, as a QChar.
template <typename Texto>
Money analisar(Texto texto) {
    const auto recusarTexto = [&texto] { recusar(texto.toString()); };
    const auto em = [&texto](qsizetype i) { return QChar(texto[i]); };
    qsizetype i = 0;
    const bool negativo = i < texto.size() && em(i) == u'-';
    if (i < texto.size() && (em(i) == u'-' || em(i) == u'+')) ++i;

    quint64 escalado = 0;
    const qsizetype inicioInteiro = i;
    for (; i < texto.size() && ehDigito(em(i)); ++i) {
        if (!acrescentarDigito(escalado, em(i))) recusarTexto();
    }
    if (i == inicioInteiro) recusarTexto();

    int casas = 0;
    bool arredondarParaCima = false;
    if (i < texto.size() && em(i) == u'.') {
        const qsizetype inicioDecimais = ++i;
        for (; i < texto.size() && ehDigito(em(i)); ++i) {
            if (casas < kCasasGuardadas) {
                if (!acrescentarDigito(escalado, em(i))) recusarTexto();
                ++casas;
            } else if (i - inicioDecimais == kCasasGuardadas) {
                // Only the first dropped digit decides: half away from zero.
                arredondarParaCima = em(i) >= u'5';
            }
        }
        if (i == inicioDecimais) recusarTexto();
    }
    if (i != texto.size()) recusarTexto();

    for (; casas < kCasasGuardadas; ++casas) {
        if (!acrescentarDigito(escalado, u'0')) recusarTexto();
    }
    if (arredondarParaCima && escalado == quint64(std::numeric_limits<qint64>::max())) recusarTexto();
    return Money::deEscalado(comSinal(escalado + (arredondarParaCima ? 1 : 0), negativo));
}

}  // namespace

Money Money::deTexto(QStringView texto) { return analisar(texto); }

Money Money::deTexto(QLatin1StringView texto) { return analisar(texto); }

Money Money::deVariant(const QVariant& valor) {
    if (valor.isNull()) return Money();
    switch (valor.typeId()) {
        case QMetaType::QString: return deTexto(valor.toString());
        case QMetaType::QByteArray: return deTexto(QString::fromLatin1(valor.toByteArray()));
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong: return deInteiro(valor.toLongLong(), valor);
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const quint64 inteiro = valor.toULongLong();
            if (inteiro > quint64(std::numeric_limits<qint64>::max())) recusar(valor.toString());
            return deInteiro(qint64(inteiro), valor);
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            // A driver that hands out a binary double has already rounded the server's decimal; its
            // shortest round-trip text is the decimal it stands for, so parse that text, never the
            // binary value times 10000.
            const double d = valor.toDouble();
            if (!qIsFinite(d)) recusar(valor.toString());
            return deTexto(QString::number(d, 'f', QLocale::FloatingPointShortest));
        }
        default: recusar(valor.toString());
    }
}

Money& Money::operator+=(Money outro) {
    qint64 soma = 0;
    if (qAddOverflow(m_escalado, outro.m_escalado, &soma))
        throw Erro(QStringLiteral("A soma de valores monetários passa do maior valor que o programa guarda."));
    m_escalado = soma;
    return *this;
}

QString Money::formatar(int casas, QChar separador) const {
    casas = qMax(casas, 0);
    const int casasArredondadas = qMin(casas, kCasasGuardadas);
    const quint64 divisor = potenciaDeDez(kCasasGuardadas - casasArredondadas);
    quint64 absoluto = magnitude(m_escalado) / divisor;
    if (magnitude(m_escalado) % divisor * 2 >= divisor) ++absoluto;
    const bool negativo = m_escalado < 0 && absoluto != 0;  // what rounds to zero shows no sign

    // Digit by digit from the right: a big report formats a value in every row of every export,
    // and QString::number with its padding and joins cost ten times as much.
    char16_t escrito[32];  // the sign, 20 digits, the separator and the kept decimals
    char16_t* inicio = std::end(escrito);
    for (int i = 0; i < casasArredondadas; ++i, absoluto /= 10) *--inicio = char16_t(u'0' + absoluto % 10);
    if (casas > 0) *--inicio = separador.unicode();
    do {
        *--inicio = char16_t(u'0' + absoluto % 10);
        absoluto /= 10;
    } while (absoluto > 0);
    if (negativo) *--inicio = u'-';

    const qsizetype tamanho = std::end(escrito) - inicio;
    QString texto(tamanho + casas - casasArredondadas, u'0');
    std::copy(inicio, std::end(escrito), reinterpret_cast<char16_t*>(texto.data()));
    return texto;
}

QString Reais(qint64 centavos) {
    const QString sinal = centavos < 0 ? QStringLiteral("-") : QString();
    const quint64 absoluto = magnitude(centavos);
    QString inteiros = QString::number(absoluto / 100);
    for (qsizetype i = inteiros.size() - 3; i > 0; i -= 3) inteiros.insert(i, u'.');
    return QStringLiteral("R$ %1%2,%3").arg(sinal, inteiros).arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}
