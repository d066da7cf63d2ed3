#pragma once

#include <QByteArrayView>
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
