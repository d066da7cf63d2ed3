#pragma once

#include "plataforma/Money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <vector>

// The rows a report is prepared from, kept apart from the query so that a later refill of the
// query cannot change pages already prepared. A big period's report reads hundreds of thousands
// of rows, so they are kept compactly: each cell in eight bytes (a whole number, an amount, a
// date, or where its text or its moment is kept), each text as its UTF-8 bytes, all texts in one
// block. A moment is kept as the QDateTime it came as (eight bytes too), its zone with it: made
// anew in the local zone from its date and time, it would ask the system's zone file for every
// date of every page made, and lose a moment that zone skipped.
class TabelaDados {
public:
    enum class Tipo : quint8 { Texto, Inteiro, Decimal, Real, Data, DataHora };
    struct Coluna {
        QString nome;
        Tipo tipo = Tipo::Texto;
    };

    TabelaDados() = default;
    explicit TabelaDados(const QList<Coluna>& colunas);
    // Rows of values as a query hands them out; each column takes the type of its first value
    // that is not null, and a decimal given as text stays text.
    TabelaDados(const QStringList& colunas, const QList<QVariantList>& linhas);

    // The type a column takes from a value as a query hands it out: a decimal given as text
    // stays text.
    static Tipo TipoDoValor(const QVariant& valor);

    const QStringList& colunas() const { return m_colunas; }
    Tipo tipo(int coluna) const { return m_tipos[size_t(coluna)]; }
    int quantidadeLinhas() const { return m_linhas; }
    // Column names are matched without regard to case, as the database does; -1 when absent.
    int indiceColuna(const QString& nome) const;

    // Appends a row whose cells are all null; the setters fill the cells of the last row, each
    // of the type of its column.
    void acrescentarLinha();
    void definirTexto(int coluna, QByteArrayView utf8);
    void definirTexto(int coluna, QStringView texto);
    void definirInteiro(int coluna, qint64 valor);
    void definirDecimal(int coluna, Money valor);
    void definirReal(int coluna, double valor);
    void definirData(int coluna, QDate valor);  // an invalid date (a zero date of the server) is null
    void definirDataHora(int coluna, const QDateTime& valor);
    // A value of any type the query hands out, turned into the column's type.
    void definir(int coluna, const QVariant& valor);

    bool nulo(int linha, int coluna) const { return m_nulos[indice(linha, coluna)]; }
    // The cell as the query handed it out: a text as QString, an integer as qlonglong, a decimal
    // as its exact text with four decimals, a date as QDate, a moment as QDateTime; null invalid.
    QVariant valor(int linha, int coluna) const;
    Money decimal(int linha, int coluna) const;

    // The memory the rows take, for the report's measures.
    qsizetype bytes() const;

private:
    size_t indice(int linha, int coluna) const { return size_t(linha) * m_tipos.size() + size_t(coluna); }
    qint64& celula(int coluna, Tipo esperado);
    QByteArrayView texto(qint64 inicio) const;

    QStringList m_colunas;
    std::vector<Tipo> m_tipos;
    int m_linhas = 0;
    std::vector<qint64> m_celulas;  // row after row
    std::vector<bool> m_nulos;      // one bit a cell
    QByteArray m_textos;            // each text as its length (4 bytes) and its bytes
    std::vector<QDateTime> m_momentos;
};
