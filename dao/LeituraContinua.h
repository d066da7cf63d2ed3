#pragma once

#include "plataforma/Money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <vector>

struct st_mysql;
struct st_mysql_res;

// The client library's own calls on a connection Qt opened, for what Qt's driver does not do:
// an answer read row by row as the server sends it, and a statement sent without waiting for
// its answer. Both work on the connection's handle (ClienteDa), so the same connection
// goes on serving QSqlQuery once they are done with it. Every failure raises ErroBanco with
// the client library's text.

// A select whose rows are handed over one at a time, as they arrive: nothing of the answer is
// kept but the current row, whose fields are the server's bytes. Until the object is gone the
// connection carries this answer and nothing else; letting it go before the end reads the rest
// and throws it away, so the connection is left ready for the next statement.
class LeituraContinua {
public:
    // Sends `sql` and waits for the description of its columns.
    LeituraContinua(const QSqlDatabase& conexao, const QByteArray& sql);
    ~LeituraContinua();
    LeituraContinua(const LeituraContinua&) = delete;
    LeituraContinua& operator=(const LeituraContinua&) = delete;

    // The position of a column of the answer; raises Erro when there is none of that name.
    int coluna(const char* nome) const;
    // Moves to the next row: false at the end of the answer. A row that never came because the
    // connection broke, the statement was stopped or the server fell silent is an error.
    bool proxima();
    qint64 linhasLidas() const { return m_linhasLidas; }

    // The fields of the current row. A NULL reads as 0, zero money, an invalid date-time or
    // empty text.
    bool nulo(int coluna) const;
    // A whole number; a fractional value (a DECIMAL quantity) goes to the nearest one.
    qint64 inteiro(int coluna) const;
    Money dinheiro(int coluna) const;
    QDateTime dataHora(int coluna) const;
    QString texto(int coluna) const;
    // The text in Windows-1252, as the export file writes it: the row's own bytes when they are
    // plain ASCII, as most of the ERP's texts are, else converted into `conversao`. Valid until
    // the next row, or the next conversion into the same buffer.
    QByteArrayView textoCp1252(int coluna, QByteArray& conversao) const;
    // The value as a QSqlQuery on the same connection hands it out with QSql::HighPrecision
    // (ValoresCliente.h).
    QVariant valor(int coluna) const;
    // The type of every value valor() hands out for the column but NULL.
    QMetaType tipoDoValor(int coluna) const;

private:
    struct Coluna {
        QByteArray nome;
        QMetaType tipo;  // as Qt reads it (ValoresCliente.h)
        bool inteira;    // a whole-number type, read as such; else a decimal, rounded
    };

    QByteArrayView bytes(int coluna) const;
    [[noreturn]] void falhar() const;

    st_mysql* m_mysql = nullptr;
    st_mysql_res* m_resultado = nullptr;
    std::vector<Coluna> m_colunas;
    char** m_linha = nullptr;
    unsigned long* m_tamanhos = nullptr;
    qint64 m_linhasLidas = 0;
};

// A statement sent to the server without waiting: the program goes on with other work while
// the server runs it, and takes its answer later. Until then the connection carries nothing
// else. Dropped unanswered (the program ended its work early), the statement is stopped on the
// server and the connection's socket shut, so no statement of ours goes on running there
// unseen; the connection is then only good to be closed.
class ComandoEnviado {
public:
    ComandoEnviado(const QSqlDatabase& conexao, const QByteArray& sql);
    ~ComandoEnviado();
    ComandoEnviado(const ComandoEnviado&) = delete;
    ComandoEnviado& operator=(const ComandoEnviado&) = delete;

    // Waits for the answer: the number of rows the statement affected.
    qint64 aguardar();

private:
    QSqlDatabase m_conexao;
    st_mysql* m_mysql = nullptr;
    bool m_pendente = false;
};
