/*
 * Implements a QSqlDriver and its QSqlResult directly over the client library. The driver owns one
 * MYSQL handle from open to close. Each result asks the driver for that handle when it runs a
 * statement, sends the text with mysql_real_query and, for a select, stores the whole answer with
 * mysql_store_result, taking the column types and the QSqlRecord from its field descriptions. Row
 * moves become mysql_data_seek and mysql_fetch_row, and values are converted by ValorDoCampo.
 */
#include "dao/DriverMariaDb.h"

#include "dao/ClienteMariaDb.h"
#include "dao/UDao.h"
#include "dao/ValoresCliente.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <mysql.h>

#include <mutex>
#include <vector>

// Lets handle() put the MYSQL* in a QVariant, which ManipuladorDa reads back by its type name.
Q_DECLARE_OPAQUE_POINTER(MYSQL*)
Q_DECLARE_METATYPE(MYSQL*)

namespace {

class ResultadoMariaDb : public QSqlResult {
public:
    explicit ResultadoMariaDb(const DriverMariaDb* driver) : QSqlResult(driver) {}
    ~ResultadoMariaDb() override { liberar(); }

protected:
    bool reset(const QString& sql) override {
        // The previous answer is freed first, so a reused QSqlQuery never mixes its rows or counts
        // with the new statement's.
        liberar();
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        setSelect(false);
        MYSQL* mysql = cliente();
        if (!mysql) return falhar(QStringLiteral("Sem conexão com o banco de dados."), QSqlError::ConnectionError);
        const QByteArray texto = sql.toUtf8();
        if (mysql_real_query(mysql, texto.constData(), texto.size()) != 0) return falharNoCliente(mysql);
        // No fields means a statement without rows, such as an insert or update: only the affected
        // count and the generated id are kept.
        if (mysql_field_count(mysql) == 0) {
            m_afetadas = qint64(mysql_affected_rows(mysql));
            m_ultimoId = qint64(mysql_insert_id(mysql));
            setActive(true);
            return true;
        }
        // Every row is read here; a connection lost on the way is the statement's error, never
        // a shorter answer.
        m_resultado = mysql_store_result(mysql);
        // Fields were announced but no stored answer came, so the rows could not all be read.
        if (!m_resultado)
            return falhar(TDao::RespostaInterrompida(), QSqlError::StatementError, int(mysql_errno(mysql)));
        const unsigned int colunas = mysql_num_fields(m_resultado);
        const MYSQL_FIELD* campos = mysql_fetch_fields(m_resultado);
        for (unsigned int c = 0; c < colunas; ++c) {
            const QMetaType tipo = TipoDaColuna(campos[c]);
            m_tipos.push_back(tipo);
            QSqlField campo(QString::fromUtf8(campos[c].name), tipo, QString::fromUtf8(campos[c].table));
            m_registro.append(campo);
        }
        setSelect(true);
        setActive(true);
        return true;
    }

    bool fetch(int i) override {
        // With every row stored, the row count bounds any position.
        if (!m_resultado || i < 0 || quint64(i) >= mysql_num_rows(m_resultado)) return false;
        // A seek is done only when i is not the next row. At BeforeFirstRow (-1), fetch(0) just
        // reads on; at row 4, fetch(2) seeks to 2 first.
        if (i != at() + 1) mysql_data_seek(m_resultado, quint64(i));
        return proxima(i);
    }
    bool fetchNext() override { return m_resultado && proxima(at() + 1); }
    bool fetchFirst() override { return fetch(0); }
    // With no rows this asks for row -1, which fetch refuses.
    bool fetchLast() override { return m_resultado && fetch(int(mysql_num_rows(m_resultado)) - 1); }

    QVariant data(int coluna) override {
        if (!m_linha || coluna < 0 || coluna >= int(m_tipos.size())) return QVariant();
        const QMetaType tipo = m_tipos[size_t(coluna)];
        // A NULL becomes a null QVariant that still carries the column's type.
        if (!m_linha[coluna]) return QVariant(tipo);
        // The length comes from the client library rather than the terminator, so binary values
        // holding zero bytes arrive whole.
        return ValorDoCampo(tipo, QByteArrayView(m_linha[coluna], qsizetype(m_tamanhos[coluna])),
                            numericalPrecisionPolicy());
    }

    bool isNull(int coluna) override {
        return !m_linha || coluna < 0 || coluna >= int(m_tipos.size()) || !m_linha[coluna];
    }
    // -1 tells Qt the size is unknown, as it is when no select ran.
    int size() override { return m_resultado ? int(mysql_num_rows(m_resultado)) : -1; }
    int numRowsAffected() override { return int(m_afetadas); }
    QVariant lastInsertId() const override { return m_ultimoId > 0 ? QVariant(m_ultimoId) : QVariant(); }
    QSqlRecord record() const override { return m_registro; }

private:
    bool proxima(int i) {
        // The row's pointers stay valid only until the next fetch or until the answer is freed.
        m_linha = mysql_fetch_row(m_resultado);
        if (!m_linha) return false;
        m_tamanhos = mysql_fetch_lengths(m_resultado);
        setAt(i);
        return true;
    }

    bool falhar(const QString& texto, QSqlError::ErrorType tipo, int numero = 0) {
        // A number of 0 leaves the native code empty.
        setLastError(QSqlError(QString(), texto, tipo, numero ? QString::number(numero) : QString()));
        return false;
    }
    bool falharNoCliente(MYSQL* mysql) {
        return falhar(QString::fromUtf8(mysql_error(mysql)), QSqlError::StatementError, int(mysql_errno(mysql)));
    }

    // Asked of the driver each time: a connection opened again has a handle of its own.
    MYSQL* cliente() const {
        const QSqlDriver* d = driver();
        return d ? static_cast<const DriverMariaDb*>(d)->cliente() : nullptr;
    }

    // Puts every member back to its state before any statement, so a failed reset leaves no
    // earlier rows or counts behind.
    void liberar() {
        if (m_resultado) mysql_free_result(m_resultado);
        m_resultado = nullptr;
        m_linha = nullptr;
        m_tamanhos = nullptr;
        m_tipos.clear();
        m_registro = QSqlRecord();
        m_afetadas = -1;
        m_ultimoId = 0;
    }

    MYSQL_RES* m_resultado = nullptr;
    MYSQL_ROW m_linha = nullptr;
    unsigned long* m_tamanhos = nullptr;
    std::vector<QMetaType> m_tipos;
    QSqlRecord m_registro;
    qint64 m_afetadas = -1;
    qint64 m_ultimoId = 0;
};

}  // namespace

const QString DriverMariaDb::Nome = QStringLiteral("QUELVAR_MARIADB");

void DriverMariaDb::Registrar() {
    // Registering once keeps concurrent first calls from adding the creator more than once.
    static std::once_flag feito;
    std::call_once(feito, [] { QSqlDatabase::registerSqlDriver(Nome, new QSqlDriverCreator<DriverMariaDb>); });
}

DriverMariaDb::DriverMariaDb(QObject* pai) : QSqlDriver(pai) {}

DriverMariaDb::~DriverMariaDb() { close(); }

bool DriverMariaDb::hasFeature(DriverFeature recurso) const {
    switch (recurso) {
        case QuerySize:
        case BLOB:
        case Unicode:
        case LastInsertId:
        // PreparedQueries is not among these, so QSqlResult writes each bound value into the text
        // through formatValue.
        case LowPrecisionNumbers: return true;
        default: return false;
    }
}

bool DriverMariaDb::open(const QString& banco, const QString& usuario, const QString& senha, const QString& host,
                         int porta, const QString& opcoes) {
    // Closing first frees any handle from an earlier open; each open gets a fresh handle.
    close();
    ParametrosConexao parametros;
    parametros.host = host;
    parametros.porta = porta;
    parametros.banco = banco;
    parametros.usuario = usuario;
    parametros.senha = senha;
    LerOpcoes(opcoes, parametros);
    m_mysql = mysql_init(nullptr);
    const QString erro = m_mysql ? ConectarCliente(m_mysql, parametros)
                                 : QStringLiteral("Sem memória para uma conexão com o banco de dados.");
    if (!erro.isEmpty()) {
        // The error number is read before close, which frees the handle it lives on.
        const QString numero = m_mysql ? QString::number(mysql_errno(m_mysql)) : QString();
        close();
        setLastError(QSqlError(QString(), erro, QSqlError::ConnectionError, numero));
        setOpenError(true);
        return false;
    }
    setOpen(true);
    setOpenError(false);
    return true;
}

void DriverMariaDb::close() {
    // Closing a handle that never connected is also needed: mysql_init allocated it.
    if (m_mysql) mysql_close(m_mysql);
    m_mysql = nullptr;
    if (isOpen()) setOpen(false);
}

QSqlResult* DriverMariaDb::createResult() const { return new ResultadoMariaDb(this); }

// Null while closed.
QVariant DriverMariaDb::handle() const { return QVariant::fromValue(m_mysql); }

QString DriverMariaDb::formatValue(const QSqlField& campo, bool aparar) const {
    if (campo.isNull()) return QStringLiteral("NULL");
    switch (campo.metaType().id()) {
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            // Escaping needs the connection's character set; without a handle the base class's
            // formatting is used.
            if (!m_mysql) break;
            const QByteArray bytes = campo.metaType().id() == QMetaType::QString ? campo.value().toString().toUtf8()
                                                                                 : campo.value().toByteArray();
            // Each byte may double when escaped, plus a terminator: 2n+1 is the largest size. For
            // example, the three bytes a'b become the four bytes a\'b, and the buffer shrinks to
            // the length returned.
            QByteArray escapado(bytes.size() * 2 + 1, Qt::Uninitialized);
            escapado.resize(
                qsizetype(mysql_real_escape_string(m_mysql, escapado.data(), bytes.constData(), bytes.size())));
            return u'\'' + QString::fromUtf8(escapado) + u'\'';
        }
        case QMetaType::QDateTime:
            // The date-time literal is written in the form the server reads, without a time zone.
            return u'\'' + campo.value().toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u'\'';
        case QMetaType::QDate: return u'\'' + campo.value().toDate().toString(Qt::ISODate) + u'\'';
        case QMetaType::QTime: return u'\'' + campo.value().toTime().toString(Qt::ISODate) + u'\'';
        default: break;
    }
    return QSqlDriver::formatValue(campo, aparar);
}

QString DriverMariaDb::escapeIdentifier(const QString& identificador, IdentifierType) const {
    // An identifier already between backquotes is kept as given; otherwise inner backquotes are
    // doubled, so a`b becomes `a``b`.
    if (identificador.startsWith(u'`') && identificador.endsWith(u'`')) return identificador;
    QString escapado = identificador;
    escapado.replace(u'`', QStringLiteral("``"));
    return u'`' + escapado + u'`';
}
