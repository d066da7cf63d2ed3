#pragma once

#include "plataforma/Erro.h"
#include "plataforma/Money.h"

#include <QByteArray>
#include <QDateTime>

// The export file's records, built field by field from the layout table (LayoutRegistros.h):
// each field's kind and fitting there say how its value is written. Every result has exactly its
// record's width, no line terminator. A text longer than its field is cut, and a control
// character in it becomes a blank; a number longer than a field that refuses it raises
// ErroCampoNumerico naming the field, the value and the width.

// A number wider than its field.
class ErroCampoNumerico : public Erro {
public:
    using Erro::Erro;
};

QByteArray RegistroHeader(QByteArrayView cnpj, QByteArrayView nome, const QDateTime& momento);
QByteArray RegistroCupom(QByteArrayView codigoFilial, bool comReceita, QByteArrayView chapa, qint64 documentoFiscal,
                         const QDateTime& datahora, Money total);
QByteArray RegistroItem(QByteArrayView classe, qint64 produto, QByteArrayView barras, QByteArrayView descricao,
                        qint64 quantidade, Money valorUnitario, QByteArrayView crm);
// The I record added to the end of `destino`, where a run gathers a coupon's records without a
// text of each; a value that does not fit raises as RegistroItem does, and leaves `destino` as it
// was.
void AcrescentarRegistroItem(QByteArray& destino, QByteArrayView classe, qint64 produto, QByteArrayView barras,
                             QByteArrayView descricao, qint64 quantidade, Money valorUnitario, QByteArrayView crm);
QByteArray RegistroTrailer(qint64 itens, qint64 cupons, Money totalItens, Money totalCupons);
