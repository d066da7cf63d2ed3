#include "dados/Registros.h"

#include "dados/LayoutRegistros.h"
#include "plataforma/Erro.h"
#include "plataforma/Texto.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <variant>

namespace {

// The value a record is given for one of its fields; the field's kind says which one it takes.
// Texts and dates stay where the caller has them: copying each into the list cost the writer
// about a tenth of its time.
using Valor = std::variant<QByteArrayView, qint64, Money, const QDateTime*>;

Valor valorDe(QByteArrayView texto) { return texto; }
Valor valorDe(const QDateTime& momento) { return &momento; }
Valor valorDe(qint64 numero) { return numero; }
Valor valorDe(Money dinheiro) { return dinheiro; }

// Cutting a number would keep its first digits and send a value ten or more times smaller, which
// the receiver cannot tell from a true one: a field that refuses stops the run instead.
void numero(QByteArray& registro, const CampoRegistro& campo, qint64 valor, const QString& unidade = QString()) {
    const TextoDecimal texto(valor);
    if (campo.ajuste == AjusteCampo::Recusar && !campo.Cabe(texto))
        throw ErroCampoNumerico(QStringLiteral("O valor %1%2 não cabe no campo \"%3\" do registro %4 (%5 dígitos).")
                                    .arg(valor)
                                    .arg(unidade, QString::fromUtf8(campo.nome), QChar::fromLatin1(campo.registro))
                                    .arg(campo.largura));
    campo.AjustarEm(registro, texto.bytes());
}

// A date field always keeps its width; a date that cannot be written gives zeros.
void data(QByteArray& registro, const CampoRegistro& campo, const QDateTime& momento) {
    campo.AjustarEm(registro,
                    momento.isValid() ? momento.toString(QString::fromLatin1(campo.modelo)).toLatin1() : QByteArray());
}

// Adds the field's bytes to the record, made from its value as its kind says. A value of another
// type than the kind's throws std::bad_variant_access, on the first record of that type any run
// writes.
void formatar(QByteArray& registro, const CampoRegistro& campo, const Valor& valor) {
    switch (campo.tipo) {
        case TipoCampo::Numero: return numero(registro, campo, std::get<qint64>(valor));
        case TipoCampo::Dinheiro:
            return numero(registro, campo, std::get<Money>(valor).centavos(), QStringLiteral(" centavos"));
        case TipoCampo::Texto: {
            const QByteArrayView texto = std::get<QByteArrayView>(valor);
            // Most texts have no control character, and go in as they are.
            if (std::none_of(texto.begin(), texto.end(), EhControle)) return campo.AjustarEm(registro, texto);
            return campo.AjustarEm(registro, SemControles(texto.toByteArray()));
        }
        case TipoCampo::Digitos:
            return campo.AjustarEm(registro,
                                   SomenteNumeros(QString::fromLatin1(std::get<QByteArrayView>(valor))).toLatin1());
        case TipoCampo::Data: return data(registro, campo, *std::get<const QDateTime*>(valor));
        case TipoCampo::Constante: break;  // takes no value: montar writes it
    }
}

// A record takes one value for each field that is not a constant.
template <std::size_t N>
constexpr std::size_t valoresDoRegistro(const CampoRegistro (&campos)[N]) {
    return std::count_if(campos, campos + N,
                         [](const CampoRegistro& campo) { return campo.tipo != TipoCampo::Constante; });
}

// Adds the record whose fields are `campos`, in their order, to `r`: each constant as declared,
// each other field from the next of `valores`. A value too many or too few does not compile. A
// value that does not fit leaves `r` as it was.
template <const auto& campos, typename... Valores>
void montarEm(QByteArray& r, const Valores&... valores) {
    static_assert(sizeof...(Valores) == valoresDoRegistro(campos), "one value for each field but the constants");
    const Valor lista[] = {valorDe(valores)...};
    const Valor* proximo = lista;
    const qsizetype antes = r.size();
    try {
        for (const CampoRegistro& campo : campos) {
            if (campo.tipo == TipoCampo::Constante)
                campo.AjustarEm(r, campo.modelo);
            else
                formatar(r, campo, *proximo++);
        }
    } catch (const ErroCampoNumerico&) {
        r.truncate(antes);
        throw;
    }
}

template <const auto& campos, typename... Valores>
QByteArray montar(const Valores&... valores) {
    QByteArray r;
    r.reserve(campos[std::size(campos) - 1].fim());
    montarEm<campos>(r, valores...);
    return r;
}

// An empty or blank class is sent as "O" (other); otherwise the class as read, whose first
// character the field keeps, so a class read with a leading blank gives that blank.
QByteArrayView classe(QByteArrayView valor) {
    // Read in place: the class is blank far less often than it is read.
    return Aparar(QByteArray::fromRawData(valor.data(), valor.size())).isEmpty() ? QByteArrayView("O") : valor;
}

}  // namespace

QByteArray RegistroHeader(QByteArrayView cnpj, QByteArrayView nome, const QDateTime& momento) {
    return montar<CamposHeader>(momento, cnpj, nome);
}

QByteArray RegistroCupom(QByteArrayView codigoFilial, bool comReceita, QByteArrayView chapa, qint64 documentoFiscal,
                         const QDateTime& datahora, Money total) {
    return montar<CamposCupom>(codigoFilial, Iif<QByteArray>(comReceita, "S", "N"), chapa, documentoFiscal, datahora,
                               total);
}

QByteArray RegistroItem(QByteArrayView classeProduto, qint64 produto, QByteArrayView barras, QByteArrayView descricao,
                        qint64 quantidade, Money valorUnitario, QByteArrayView crm) {
    return montar<CamposItem>(classe(classeProduto), produto, barras, descricao, quantidade, valorUnitario, crm);
}

void AcrescentarRegistroItem(QByteArray& destino, QByteArrayView classeProduto, qint64 produto, QByteArrayView barras,
                             QByteArrayView descricao, qint64 quantidade, Money valorUnitario, QByteArrayView crm) {
    montarEm<CamposItem>(destino, classe(classeProduto), produto, barras, descricao, quantidade, valorUnitario, crm);
}

QByteArray RegistroTrailer(qint64 itens, qint64 cupons, Money totalItens, Money totalCupons) {
    return montar<CamposTrailer>(itens, totalItens, cupons, totalCupons);
}
