#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QMetaType>
#include <QSqlDriver>
#include <QVariant>

struct st_mysql_field;

// How a column of the client library's answer reads in Qt: the one rule for the driver's
// buffered queries and the export's streamed reads, the rule Qt's own MySQL driver kept
// (whole numbers as int or qlonglong, signed or not; DECIMAL and floating columns as double;
// dates, times and moments; binary columns as bytes; everything else as text).

QMetaType TipoDaColuna(const st_mysql_field& campo);
// A field that is not NULL, as the server's text of it. DECIMAL and floating columns follow the
// query's precision: with QSql::HighPrecision the server's exact text.
QVariant ValorDoCampo(QMetaType tipo, QByteArrayView bytes, QSql::NumericalPrecisionPolicy precisao);
// A DATETIME or TIMESTAMP as the server wrote it, digit for digit. The server's value has no
// zone, so none is applied: a local one would void the sales of a night whose clock jumped an
// hour ahead (a Brazilian daylight-saving start) and ask the system's zone file on every row.
QDateTime MomentoDoServidor(QStringView texto);
// The same from the bytes of the answer.
QDateTime MomentoDoServidor(QByteArrayView texto);
