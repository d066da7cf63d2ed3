#include "Referencia.h"

#include "dados/ExecucaoExportacao.h"
#include "dados/Registros.h"
#include "dados/VerificacaoArquivo.h"
#include "dao/UDao.h"
#include "plataforma/Cp1252.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <QBuffer>

#include <gtest/gtest.h>
#include <QVariant>

namespace {

// Text columns are written in Windows-1252, the encoding the records hold, so each one is encoded
// before it is fitted.
QByteArray texto(const QSqlQuery& q, const char* coluna) {
    return cp1252::codificar(q.value(QLatin1String(coluna)).toString());
}

// One column of one coupon row.
QVariant valor(const TabelaDados& t, int linha, const char* coluna) {
    return t.valor(linha, t.indiceColuna(QString::fromLatin1(coluna)));
}

// Quantities are DECIMAL: the nearest whole number, half away from zero.
int inteiroArredondado(const QVariant& v) {
    // The scaled value counts ten-thousandths here. So 2.5 is 25000, and (25000 + 5000) / 10000 =
    // 3. For -2.5, (-25000 - 5000) / 10000 = -3. For 2.4999, 29999 / 10000 = 2, because integer
    // division truncates toward zero.
    const qint64 e = Money::deVariant(v).escalado();
    return int((e + (e < 0 ? -5000 : 5000)) / 10000);
}

}  // namespace

QByteArray ArquivoPorCupom(const QSqlDatabase& conexao, const TabelaDados& cupons, bool comReceita,
                           const QByteArray& header) {
    QByteArray arquivo = header + "\r\n";
    int itens = 0;
    int quantosCupons = 0;
    Money total;
    for (int linha = 0; linha < cupons.quantidadeLinhas(); ++linha) {
        const auto cupom = [&](const char* coluna) { return valor(cupons, linha, coluna); };
        const int filial = cupom("filial_id").toInt();
        const qint64 numlanc = cupom("numlanc").toLongLong();
        // The table as the statement alone makes it, without the engine's index, whose order is
        // that of the item's columns: its lines in the order they went in.
        const QString sql = QStringLiteral(
                                "select * from tmp_itens_exportacao ignore index (numlanc) where filial_id = %1 and "
                                "numlanc = %2")
                                .arg(filial)
                                .arg(numlanc);
        const std::unique_ptr<QSqlQuery> consulta = TDao::AbrirConsulta(conexao, sql, true);
        QSqlQuery& item = *consulta;
        // A coupon with no items writes nothing and does not count toward the trailer's coupons or
        // total.
        if (!item.first()) continue;
        const Money totalCupom = Money::deVariant(cupom("total_cupom"));
        arquivo += RegistroCupom(cp1252::codificar(cupom("codigo_quelvar").toString()), comReceita,
                                 cp1252::codificar(cupom("chapa_cliente").toString()),
                                 cupom("numero_documento_fiscal").toInt(), cupom("datahora").toDateTime(), totalCupom) +
                   "\r\n";
        ++quantosCupons;
        total += totalCupom;
        // first() already stands on the first item, so the loop writes before it advances.
        do {
            arquivo += RegistroItem(texto(item, "classe_produto"), item.value(QStringLiteral("produto_id")).toInt(),
                                    texto(item, "barras"), texto(item, "descricao"),
                                    inteiroArredondado(item.value(QStringLiteral("quantidade"))),
                                    Money::deVariant(item.value(QStringLiteral("valor_unit"))), texto(item, "crm")) +
                       "\r\n";
            ++itens;
        } while (item.next());
    }
    // Both trailer totals are the sum of the coupon totals, not of the item values.
    return arquivo + RegistroTrailer(itens, quantosCupons, total, total) + "\r\n";
}

QString ProblemasDoArquivo(const QByteArray& arquivo) {
    // QBuffer needs a non-const array to point at, so the const input is copied.
    QByteArray copia = arquivo;
    QBuffer buffer(&copia);
    buffer.open(QIODevice::ReadOnly);
    return DescreverProblemas(VerificarArquivoExportacao(buffer, false));
}
