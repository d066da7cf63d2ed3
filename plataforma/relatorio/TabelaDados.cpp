/*
 * Keeps query rows as typed 8-byte cells plus a null bit per cell. The row-list constructor picks
 * each column's type from its first non-null value, then appends rows and fills them through
 * definir. Every setter writes only into the last row through celula, which also clears that
 * cell's null bit. A text cell holds an offset into one shared block of length-prefixed UTF-8
 * bytes, and a date-time cell holds an index into m_momentos. valor and decimal decode a cell by
 * its column's type.
 */
#include "plataforma/relatorio/TabelaDados.h"

#include <algorithm>
#include <cstring>

// Decimal is never returned here, so a Decimal column can only come from the constructor that
// takes Coluna.
TabelaDados::Tipo TabelaDados::TipoDoValor(const QVariant& valor) {
    switch (valor.typeId()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return Tipo::Inteiro;
        case QMetaType::Double:
        case QMetaType::Float: return Tipo::Real;
        case QMetaType::QDate: return Tipo::Data;
        case QMetaType::QDateTime: return Tipo::DataHora;
        default: return Tipo::Texto;
    }
}

TabelaDados::TabelaDados(const QList<Coluna>& colunas) {
    for (const Coluna& c : colunas) {
        m_colunas << c.nome;
        m_tipos.push_back(c.tipo);
    }
}

TabelaDados::TabelaDados(const QStringList& colunas, const QList<QVariantList>& linhas) {
    QList<Coluna> tipadas;
    for (int c = 0; c < colunas.size(); ++c) {
        // Looks for the first row that both reaches column c and is non-null there. A column that
        // is null in every row, or a table with no rows, falls back to Texto.
        const auto primeiro = std::find_if(linhas.begin(), linhas.end(),
                                           [c](const QVariantList& l) { return c < l.size() && !l[c].isNull(); });
        tipadas.append({colunas[c], primeiro == linhas.end() ? Tipo::Texto : TipoDoValor(primeiro->at(c))});
    }
    *this = TabelaDados(tipadas);
    for (const QVariantList& linha : linhas) {
        acrescentarLinha();
        // Values past the named columns are ignored, and missing ones stay null. For example, with
        // 3 columns and a row of 2 values, the third cell stays null.
        for (int c = 0; c < std::min(int(linha.size()), int(colunas.size())); ++c) definir(c, linha[c]);
    }
}

int TabelaDados::indiceColuna(const QString& nome) const {
    for (int i = 0; i < m_colunas.size(); ++i) {
        // The first name that matches without regard to case wins, even if a later column differs
        // only by case.
        if (m_colunas[i].compare(nome, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

void TabelaDados::acrescentarLinha() {
    // Each row adds one cell and one null bit per column, all null until a setter runs.
    m_celulas.resize(m_celulas.size() + m_tipos.size(), 0);
    m_nulos.resize(m_nulos.size() + m_tipos.size(), true);
    ++m_linhas;
}

qint64& TabelaDados::celula(int coluna, Tipo esperado) {
    // The type check is only an assertion, so only debug builds stop on a setter of the wrong
    // type.
    Q_ASSERT(m_linhas > 0 && tipo(coluna) == esperado);
    Q_UNUSED(esperado);
    const size_t i = indice(m_linhas - 1, coluna);
    m_nulos[i] = false;
    return m_celulas[i];
}

void TabelaDados::definirTexto(int coluna, QByteArrayView utf8) {
    // The cell gets the offset before the append, so it points at this text's length prefix. For
    // example, a first text "ab" sits at offset 0 and takes 6 bytes, so the next text starts at 6.
    celula(coluna, Tipo::Texto) = m_textos.size();
    const quint32 tamanho = quint32(utf8.size());
    m_textos.append(reinterpret_cast<const char*>(&tamanho), sizeof tamanho);
    m_textos.append(utf8.data(), utf8.size());
}

void TabelaDados::definirTexto(int coluna, QStringView texto) { definirTexto(coluna, QByteArrayView(texto.toUtf8())); }

void TabelaDados::definirInteiro(int coluna, qint64 valor) { celula(coluna, Tipo::Inteiro) = valor; }

void TabelaDados::definirDecimal(int coluna, Money valor) { celula(coluna, Tipo::Decimal) = valor.escalado(); }

void TabelaDados::definirReal(int coluna, double valor) {
    // The double's bits are copied into the integer cell, and valor copies them back the same way.
    std::memcpy(&celula(coluna, Tipo::Real), &valor, sizeof valor);
}

void TabelaDados::definirData(int coluna, QDate valor) {
    // An invalid date never reaches celula, so the cell stays null.
    if (valor.isValid()) celula(coluna, Tipo::Data) = valor.toJulianDay();
}

void TabelaDados::definirDataHora(int coluna, const QDateTime& valor) {
    if (!valor.isValid()) return;
    // The cell stores the position the moment is about to take in m_momentos.
    celula(coluna, Tipo::DataHora) = qint64(m_momentos.size());
    m_momentos.push_back(valor);
}

void TabelaDados::definir(int coluna, const QVariant& valor) {
    // A null value leaves the cell null. For example, the text "1.2500" in a Decimal column goes
    // through Money::deVariant.
    if (valor.isNull()) return;
    switch (tipo(coluna)) {
        case Tipo::Texto: definirTexto(coluna, QStringView(valor.toString())); break;
        case Tipo::Inteiro: definirInteiro(coluna, valor.toLongLong()); break;
        case Tipo::Decimal: definirDecimal(coluna, Money::deVariant(valor)); break;
        case Tipo::Real: definirReal(coluna, valor.toDouble()); break;
        case Tipo::Data: definirData(coluna, valor.toDate()); break;
        case Tipo::DataHora: definirDataHora(coluna, valor.toDateTime()); break;
    }
}

QByteArrayView TabelaDados::texto(qint64 inicio) const {
    quint32 tamanho;
    // inicio must be an offset written by definirTexto. The view points into m_textos and is valid
    // only until m_textos next grows.
    std::memcpy(&tamanho, m_textos.constData() + inicio, sizeof tamanho);
    return QByteArrayView(m_textos.constData() + inicio + sizeof tamanho, tamanho);
}

QVariant TabelaDados::valor(int linha, int coluna) const {
    const size_t i = indice(linha, coluna);
    if (m_nulos[i]) return {};
    const qint64 c = m_celulas[i];
    switch (tipo(coluna)) {
        case Tipo::Texto: return QString::fromUtf8(texto(c));
        case Tipo::Inteiro: return c;
        // A decimal comes back as text with four decimals and a '.' separator, not as a number.
        case Tipo::Decimal: return Money::deEscalado(c).formatar(4, u'.');
        case Tipo::Real: {
            double d;
            std::memcpy(&d, &c, sizeof d);
            return d;
        }
        case Tipo::Data: return QDate::fromJulianDay(c);
        case Tipo::DataHora: return m_momentos[size_t(c)];
    }
    Q_UNREACHABLE();
}

Money TabelaDados::decimal(int linha, int coluna) const {
    // A Decimal column is read straight from its scaled integer, with no text round trip. Other
    // columns go through valor.
    if (tipo(coluna) == Tipo::Decimal)
        return nulo(linha, coluna) ? Money() : Money::deEscalado(m_celulas[indice(linha, coluna)]);
    return Money::deVariant(valor(linha, coluna));
}

qsizetype TabelaDados::bytes() const {
    // Counts the capacity of each container rather than its size. The null bits are estimated at
    // one bit per slot.
    return qsizetype(m_celulas.capacity() * sizeof(qint64) + m_nulos.capacity() / 8 +
                     m_momentos.capacity() * sizeof(QDateTime)) +
           m_textos.capacity();
}
