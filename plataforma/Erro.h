#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <utility>

// An error that ends a user action and is shown with its text. The system's own messages
// ("Unable to write to ...", "SQLMountType inválido.", ...) are raised as Erro.
class Erro : public std::exception {
public:
    explicit Erro(QString texto);
    const QString& texto() const noexcept { return m_texto; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    // A line more at the end of the text; caught and thrown on with `throw;`, the error keeps its
    // kind for a handler further up.
    void acrescentarLinha(const QString& linha);

private:
    QString m_texto;
    QByteArray m_utf8;
};

// A database error: its text is the server's own (QSqlError::text()), unchanged.
class ErroBanco : public Erro {
public:
    explicit ErroBanco(QString texto, int numero = 0) : Erro(std::move(texto)), m_numero(numero) {}
    // The server's or the client library's number of the error; 0 when neither gave one.
    int numero() const noexcept { return m_numero; }

private:
    int m_numero;
};
