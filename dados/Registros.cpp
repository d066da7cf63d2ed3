#include "dados/Registros.h"

#include "dados/LayoutRegistros.h"
#include "plataforma/Erro.h"
#include "plataforma/Texto.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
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

// The parts of a date pattern the layout's fields use, each a number at a fixed count of digits.
struct ParteData {
    std::string_view nome;
    int (*valor)(const QDateTime&);
};
constexpr ParteData kPartesData[] = {
    {"dd", [](const QDateTime& m) { return m.date().day(); }},
    {"MM", [](const QDateTime& m) { return m.date().month(); }},
    {"yyyy", [](const QDateTime& m) { return m.date().year(); }},
    {"hh", [](const QDateTime& m) { return m.time().hour(); }},
    {"mm", [](const QDateTime& m) { return m.time().minute(); }},
    {"ss", [](const QDateTime& m) { return m.time().second(); }},
};

// The part that `modelo` starts with; nullptr when it starts with none.
constexpr const ParteData* parteNoInicio(std::string_view modelo) {
    for (const ParteData& parte : kPartesData)
        if (modelo.substr(0, parte.nome.size()) == parte.nome) return &parte;
    return nullptr;
}

// Room for the digits of the longest pattern.
constexpr std::size_t kMaiorModelo = 32;

constexpr bool soPartesConhecidas(std::string_view modelo) {
    if (modelo.size() > kMaiorModelo) return false;
    for (const ParteData* parte; !modelo.empty(); modelo.remove_prefix(parte->nome.size()))
        if (!(parte = parteNoInicio(modelo))) return false;
    return true;
}

template <std::size_t N>
constexpr bool datasSoComPartesConhecidas(const CampoRegistro (&campos)[N]) {
    return std::all_of(campos, campos + N, [](const CampoRegistro& campo) {
        return campo.tipo != TipoCampo::Data || soPartesConhecidas(campo.modelo);
    });
}
static_assert(datasSoComPartesConhecidas(CamposHeader) && datasSoComPartesConhecidas(CamposCupom) &&
                  datasSoComPartesConhecidas(CamposItem) && datasSoComPartesConhecidas(CamposTrailer),
              "a date pattern of the layout uses a part the record writer does not know");

// A date field always keeps its width; a date that cannot be written gives zeros. The digits
// are put down part by part: QDateTime::toString, which reads any pattern in any calendar, took
// as long as the rest of a C record.
void data(QByteArray& registro, const CampoRegistro& campo, const QDateTime& momento) {
    if (!momento.isValid()) return campo.AjustarEm(registro, QByteArrayView());
    // Qt writes a year outside four digits with its sign or a fifth digit.
    if (const int ano = momento.date().year(); ano < 1 || ano > 9999)
        return campo.AjustarEm(registro, momento.toString(QString::fromLatin1(campo.modelo)).toLatin1());
    char digitos[kMaiorModelo];
    qsizetype tamanho = 0;
    for (std::string_view modelo = campo.modelo; !modelo.empty();) {
        const ParteData& parte = *parteNoInicio(modelo);
        int valor = parte.valor(momento);
        for (qsizetype i = qsizetype(parte.nome.size()) - 1; i >= 0; --i, valor /= 10)
            digitos[tamanho + i] = char('0' + valor % 10);
        tamanho += qsizetype(parte.nome.size());
        modelo.remove_prefix(parte.nome.size());
    }
    campo.AjustarEm(registro, QByteArrayView(digitos, tamanho));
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
