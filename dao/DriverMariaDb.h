#pragma once

#include <QSqlDriver>

struct st_mysql;

// Qt's face (QSqlDatabase, QSqlQuery) over the client library itself, in place of Qt's MySQL
// driver, which can neither verify a server's certificate nor refuse a server that drops TLS,
// and which the streamed reads of a generation go beneath anyway. Every connection of the
// program is one of these: it opens through ConectarCliente (ClienteMariaDb.h), reads the
// connect options TextoOpcoes writes, and hands out its MYSQL* as handle().
//
// A select's answer is stored whole in the client when the statement runs, so several queries
// may be open on one connection; an answer cut on the way is an error of the statement, never
// a shorter result. Values arrive as Qt's MySQL driver gave them (numbers, dates, texts;
// DECIMAL as its exact text under QSql::HighPrecision). Bound values are written into the
// statement's text, each escaped by the client library for the connection's character set.
class DriverMariaDb : public QSqlDriver {
public:
    // The name QSqlDatabase::addDatabase takes; Registrar makes it known (any thread, any number
    // of times).
    static const QString Nome;
    static void Registrar();

    explicit DriverMariaDb(QObject* pai = nullptr);
    ~DriverMariaDb() override;

    bool hasFeature(DriverFeature recurso) const override;
    bool open(const QString& banco, const QString& usuario, const QString& senha, const QString& host, int porta,
              const QString& opcoes) override;
    void close() override;
    QSqlResult* createResult() const override;
    QVariant handle() const override;
    QString formatValue(const QSqlField& campo, bool aparar = false) const override;
    QString escapeIdentifier(const QString& identificador, IdentifierType tipo) const override;

    // Null while closed.
    st_mysql* cliente() const { return m_mysql; }

private:
    st_mysql* m_mysql = nullptr;
};
