/*
 * Builds in memory the export file a test expects and checks a file with the exporter's checker.
 * ArquivoPorCupom walks the coupon query from its first row and reads each coupon's items from
 * tmp_itens_exportacao with one reused query. It writes a header, then per coupon a coupon record
 * followed by its item records, and ends with a trailer of item count, coupon count and total.
 * Every line ends in CRLF, and texts are encoded in Windows-1252. ProblemasDoArquivo reads a byte
 * array through a buffer and turns the checker's findings into text.
 */
#include "Referencia.h"

#include "Cp1252.h"
#include "UDados.h"
#include "VerificacaoArquivo.h"

#include <QBuffer>

#include <QSqlError>
#include <QVariant>
#include <gtest/gtest.h>

namespace {

// Reads the column's value as a string and encodes it in Windows-1252 for the file.
QByteArray texto(const QSqlQuery& q, const char* coluna) { return cp1252::codificar(q.value(coluna).toString()); }

// Quantities are DECIMAL: the nearest whole number, half away from zero.
int inteiroArredondado(const QVariant& v) {
    const qint64 e = Money::deVariant(v).escalado();
    // Integer division truncates toward zero, so adding half of 10000 with the value's sign rounds
    // half away from zero. For example, e = 25000 gives 30000 / 10000 = 3, e = -25000 gives -3,
    // and e = 24999 gives 2.
    return int((e + (e < 0 ? -5000 : 5000)) / 10000);
}

}  // namespace

QByteArray ArquivoPorCupom(QSqlQuery& cupons, bool comReceita, const QByteArray& header) {
    QByteArray arquivo = header + "\r\n";
    int itens = 0;
    int quantosCupons = 0;
    Money total;
    QSqlQuery item = TDadosExportacao::NovaConsulta();
    // Starts with first(), so the caller's current row in cupons does not matter.
    for (bool ha = cupons.first(); ha; ha = cupons.next()) {
        const int filial = cupons.value("filial_id").toInt();
        const qint64 numlanc = cupons.value("numlanc").toLongLong();
        const QString sql = QStringLiteral("select * from tmp_itens_exportacao where filial_id = %1 and numlanc = %2")
                                .arg(filial)
                                .arg(numlanc);
        // A failed item query is reported as a test failure and yields an empty file.
        if (!item.exec(sql)) {
            ADD_FAILURE() << item.lastError().text().toStdString();
            return {};
        }
        // A coupon with no items writes no record and adds nothing to the counts or the total.
        if (!item.first()) continue;
        const Money totalCupom = Money::deVariant(cupons.value("total_cupom"));
        arquivo += TDadosExportacao::RegistroCupom(texto(cupons, "codigo_quelvar"), comReceita,
                                                   texto(cupons, "chapa_cliente"),
                                                   cupons.value("numero_documento_fiscal").toInt(),
                                                   cupons.value("datahora").toDateTime(), totalCupom) +
                   "\r\n";
        ++quantosCupons;
        total += totalCupom;
        // A do-while, because first() has already placed item on its first row.
        do {
            arquivo += TDadosExportacao::RegistroItem(texto(item, "classe_produto"), item.value("produto_id").toInt(),
                                                      texto(item, "barras"), texto(item, "descricao"),
                                                      inteiroArredondado(item.value("quantidade")),
                                                      Money::deVariant(item.value("valor_unit")), texto(item, "crm")) +
                       "\r\n";
            ++itens;
        } while (item.next());
    }
    // The same total fills both money fields of the trailer.
    return arquivo + TDadosExportacao::RegistroTrailer(itens, quantosCupons, total, total) + "\r\n";
}

QString ProblemasDoArquivo(const QByteArray& arquivo) {
    // QBuffer needs a non-const array, so the check reads a copy opened read-only.
    QByteArray copia = arquivo;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    return DescreverProblemas(VerificarArquivoExportacao(buffer, false));
}
