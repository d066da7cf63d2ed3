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
using Valor = std::variant<const QByteArray*, qint64, Money, const QDateTime*>;

Valor valorDe(const QByteArray& texto) { return &texto; }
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
        case TipoCampo::Texto: return campo.AjustarEm(registro, SemControles(*std::get<const QByteArray*>(valor)));
        case TipoCampo::Digitos:
            return campo.AjustarEm(registro,
                                   SomenteNumeros(QString::fromLatin1(*std::get<const QByteArray*>(valor))).toLatin1());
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

// The record whose fields are `campos`, in their order: each constant as declared, each other
// field from the next of `valores`. A value too many or too few does not compile.
template <const auto& campos, typename... Valores>
QByteArray montar(const Valores&... valores) {
    static_assert(sizeof...(Valores) == valoresDoRegistro(campos), "one value for each field but the constants");
    const Valor lista[] = {valorDe(valores)...};
    const Valor* proximo = lista;
    QByteArray r;
    r.reserve(campos[std::size(campos) - 1].fim());
    for (const CampoRegistro& campo : campos) {
        if (campo.tipo == TipoCampo::Constante)
            campo.AjustarEm(r, campo.modelo);
        else
            formatar(r, campo, *proximo++);
    }
    return r;
}

// An empty or blank class is sent as "O" (other); otherwise the class as read, whose first
// character the field keeps, so a class read with a leading blank gives that blank.
QByteArray classe(const QByteArray& valor) { return Aparar(valor).isEmpty() ? QByteArrayLiteral("O") : valor; }

}  // namespace

QByteArray RegistroHeader(const QByteArray& cnpj, const QByteArray& nome, const QDateTime& momento) {
    return montar<CamposHeader>(momento, cnpj, nome);
}

QByteArray RegistroCupom(const QByteArray& codigoFilial, bool comReceita, const QByteArray& chapa,
                         qint64 documentoFiscal, const QDateTime& datahora, Money total) {
    return montar<CamposCupom>(codigoFilial, Iif<QByteArray>(comReceita, "S", "N"), chapa, documentoFiscal, datahora,
                               total);
}

QByteArray RegistroItem(const QByteArray& classeProduto, qint64 produto, const QByteArray& barras,
                        const QByteArray& descricao, qint64 quantidade, Money valorUnitario, const QByteArray& crm) {
    return montar<CamposItem>(classe(classeProduto), produto, barras, descricao, quantidade, valorUnitario, crm);
}

QByteArray RegistroTrailer(qint64 itens, qint64 cupons, Money totalItens, Money totalCupons) {
    return montar<CamposTrailer>(itens, totalItens, cupons, totalCupons);
}
