/*
 * Maps the client library's column descriptions and field bytes to Qt values. TipoDaColuna picks a
 * Qt type once per column from its type code, unsigned flag and character set. ValorDoCampo then
 * converts each non-NULL field's bytes to that type: DECIMAL and floating text goes through the
 * query's precision policy, and DATETIME or TIMESTAMP text goes through MomentoDoServidor. The
 * byte overload reads the common fixed layout directly and hands any other text to the text
 * overload, which yields a UTC moment or an invalid QDateTime.
 */
#include "dao/ValoresCliente.h"

#include <QDateTime>
#include <QString>

#include <mysql.h>

namespace {

// The character set number of binary columns: their bytes are not text.
constexpr unsigned int kConjuntoBinario = 63;

QVariant decimal(const QString& texto, QSql::NumericalPrecisionPolicy precisao) {
    switch (precisao) {
        // The integer policies parse the text as a double first, so a decimal text such as "12.50"
        // still yields a whole number instead of the zero that QString::toInt gives for it.
        case QSql::LowPrecisionInt32: return QVariant(texto.toDouble()).toInt();
        case QSql::LowPrecisionInt64: return QVariant(texto.toDouble()).toLongLong();
        case QSql::LowPrecisionDouble: return texto.toDouble();
        // HighPrecision, and any other policy, keeps the server's text, so no digit is lost.
        default: return texto;
    }
}

}  // namespace

QMetaType TipoDaColuna(const st_mysql_field& campo) {
    const bool semSinal = campo.flags & UNSIGNED_FLAG;
    switch (campo.type) {
        case MYSQL_TYPE_TINY:
        case MYSQL_TYPE_SHORT:
        case MYSQL_TYPE_LONG:
        case MYSQL_TYPE_INT24:
        case MYSQL_TYPE_YEAR: return QMetaType(semSinal ? QMetaType::UInt : QMetaType::Int);
        case MYSQL_TYPE_LONGLONG: return QMetaType(semSinal ? QMetaType::ULongLong : QMetaType::LongLong);
        case MYSQL_TYPE_FLOAT:
        case MYSQL_TYPE_DOUBLE:
        case MYSQL_TYPE_DECIMAL:
        case MYSQL_TYPE_NEWDECIMAL: return QMetaType(QMetaType::Double);
        case MYSQL_TYPE_DATE:
        case MYSQL_TYPE_NEWDATE: return QMetaType(QMetaType::QDate);
        case MYSQL_TYPE_TIME: return QMetaType(QMetaType::QTime);
        case MYSQL_TYPE_DATETIME:
        case MYSQL_TYPE_TIMESTAMP: return QMetaType(QMetaType::QDateTime);
        case MYSQL_TYPE_STRING:
        case MYSQL_TYPE_VAR_STRING:
        case MYSQL_TYPE_VARCHAR:
        case MYSQL_TYPE_BLOB:
        case MYSQL_TYPE_TINY_BLOB:
        case MYSQL_TYPE_MEDIUM_BLOB:
        case MYSQL_TYPE_LONG_BLOB:
        case MYSQL_TYPE_BIT:
            // Character set 63 marks bytes, so BLOB, binary strings and BIT come back as
            // QByteArray, while text BLOBs and strings come back as QString.
            return QMetaType(campo.charsetnr == kConjuntoBinario ? QMetaType::QByteArray : QMetaType::QString);
        default: return QMetaType(QMetaType::QString);
    }
}

QVariant ValorDoCampo(QMetaType tipo, QByteArrayView bytes, QSql::NumericalPrecisionPolicy precisao) {
    if (tipo.id() == QMetaType::QByteArray) return bytes.toByteArray();
    const QString texto = QString::fromUtf8(bytes);
    switch (tipo.id()) {
        case QMetaType::Int: return texto.toInt();
        case QMetaType::UInt: return texto.toUInt();
        case QMetaType::LongLong: return texto.toLongLong();
        case QMetaType::ULongLong: return texto.toULongLong();
        case QMetaType::Double: return decimal(texto, precisao);
        case QMetaType::QDate: return QDate::fromString(texto, Qt::ISODate);
        case QMetaType::QTime: return QTime::fromString(texto, Qt::ISODate);
        case QMetaType::QDateTime: return MomentoDoServidor(bytes);
        default: return texto;
    }
}

QDateTime MomentoDoServidor(QByteArrayView texto) {
    // "AAAA-MM-DD hh:mm:ss", a DATETIME without fractions, is read digit by digit: Qt's parser
    // took a sixth of an export's processor time, one call per coupon. Any other text, and a
    // time past the clock's (whose reading Qt decides), goes through the parser.
    const auto numero = [&](qsizetype inicio, qsizetype digitos) {
        // Any non-digit makes the slot -1, so the single range check below rejects a sign, a space
        // or a letter in any digit position.
        int valor = 0;
        for (const char c : texto.sliced(inicio, digitos)) {
            if (c < '0' || c > '9') return -1;
            valor = valor * 10 + (c - '0');
        }
        return valor;
    };
    if (texto.size() == 19 && texto[4] == '-' && texto[7] == '-' && texto[10] == ' ' && texto[13] == ':' &&
        texto[16] == ':') {
        const int ano = numero(0, 4), mes = numero(5, 2), dia = numero(8, 2);
        const int hora = numero(11, 2), minuto = numero(14, 2), segundo = numero(17, 2);
        if (ano >= 0 && mes >= 0 && dia >= 0 && hora >= 0 && hora < 24 && minuto >= 0 && minuto < 60 && segundo >= 0 &&
            segundo < 60) {
            const QDate data(ano, mes, dia);
            // A month or day out of range (month 13, or day 31 of a 30-day month) makes the QDate
            // invalid, and the result is an invalid QDateTime without a try of the parser.
            return data.isValid() ? QDateTime(data, QTime(hora, minuto, segundo), Qt::UTC) : QDateTime();
        }
    }
    // Any other shape, such as one with fractional seconds (longer than 19), or a slot out of
    // range such as hour 24, falls back to the parser.
    return MomentoDoServidor(QString::fromLatin1(texto.data(), texto.size()));
}

QDateTime MomentoDoServidor(QStringView texto) {
    // Takes the first ten characters as the date and everything from index 11 as the time, so the
    // separator at index 10 may be a space or a "T".
    const QDate data = QDate::fromString(texto.left(10), Qt::ISODate);
    const QTime hora = QTime::fromString(texto.mid(11), Qt::ISODate);
    if (!data.isValid() || !hora.isValid()) return QDateTime();
    return QDateTime(data, hora, Qt::UTC);
}
