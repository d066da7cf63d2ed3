#include "dados/LayoutRegistros.h"

#include <QStringBuilder>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstring>

namespace {

// A record starts with its type letter, and each field begins where the one before it ends:
// a gap or an overlap would shift every field the receiver reads after it.
template <std::size_t N>
constexpr bool contiguo(const CampoRegistro (&campos)[N]) {
    const char tipo = campos[0].registro;
    if (campos[0].posicao != 1 || campos[0].largura != 1 || campos[0].tipo != TipoCampo::Constante ||
        campos[0].modelo[0] != tipo || campos[0].modelo[1] != '\0')
        return false;
    for (std::size_t i = 1; i < N; ++i) {
        if (campos[i].registro != tipo || campos[i].posicao != campos[i - 1].fim() + 1 || campos[i].largura < 1)
            return false;
    }
    return true;
}

// The writer refuses a number or an amount too wide, naming its digits; a text, digits from a
// text or a date declared to refuse would be cut all the same.
template <std::size_t N>
constexpr bool recusaSoNumeros(const CampoRegistro (&campos)[N]) {
    return std::none_of(campos, campos + N, [](const CampoRegistro& campo) {
        return campo.ajuste == AjusteCampo::Recusar && campo.tipo != TipoCampo::Numero &&
               campo.tipo != TipoCampo::Dinheiro;
    });
}

static_assert(contiguo(CamposHeader) && contiguo(CamposCupom) && contiguo(CamposItem) && contiguo(CamposTrailer));
static_assert(recusaSoNumeros(CamposHeader) && recusaSoNumeros(CamposCupom) && recusaSoNumeros(CamposItem) &&
              recusaSoNumeros(CamposTrailer));

// Looked for first, so the usual clean text is not copied (writing into a shared text would).
template <typename Texto, typename Controle, typename Branco>
Texto trocarControles(Texto texto, Controle controle, Branco branco) {
    if (std::none_of(texto.cbegin(), texto.cend(), controle)) return texto;
    std::replace_if(texto.begin(), texto.end(), controle, branco);
    return texto;
}

// Adds `texto` at `largura` to `destino`: the padding in front or behind, or its first
// characters when it is longer. A width of zero or less adds nothing.
void preencherEm(QByteArray& destino, QByteArrayView texto, int largura, char pad, bool naFrente) {
    if (largura <= 0) return;
    const qsizetype usado = qMin<qsizetype>(texto.size(), largura);
    // Grown once and filled in place: append(count, char) takes Qt's general insert path, which
    // was a tenth of the writer's time.
    const qsizetype inicio = destino.size();
    destino.resize(inicio + largura);
    char* campo = destino.data() + inicio;
    char* textoNoCampo = naFrente ? campo + (largura - usado) : campo;
    std::memset(naFrente ? campo : campo + usado, pad, size_t(largura - usado));
    // An empty text may have no bytes at all to copy from.
    if (usado > 0) std::memcpy(textoNoCampo, texto.data(), size_t(usado));
}

}  // namespace

TextoDecimal::TextoDecimal(qint64 valor) {
    m_tamanho = int(std::to_chars(m_digitos, m_digitos + sizeof m_digitos, valor).ptr - m_digitos);
}

QByteArray CampoRegistro::Ajustar(QByteArrayView texto) const {
    QByteArray r;
    AjustarEm(r, texto);
    return r;
}

void CampoRegistro::AjustarEm(QByteArray& registro, QByteArrayView texto) const {
    preencherEm(registro, texto, largura, ajuste == AjusteCampo::BrancosADireita ? ' ' : '0',
                ajuste != AjusteCampo::BrancosADireita);
}

QByteArrayView CampoRegistro::Trecho(QByteArrayView registro) const {
    // A shorter record gives what it has of the field.
    const qsizetype inicio = qMin<qsizetype>(posicao - 1, registro.size());
    return registro.sliced(inicio, qMin<qsizetype>(largura, registro.size() - inicio));
}

std::span<const CampoRegistro> CamposDoRegistro(char tipo) {
    switch (tipo) {
        case 'H': return CamposHeader;
        case 'C': return CamposCupom;
        case 'I': return CamposItem;
        case 'T': return CamposTrailer;
        default: return {};
    }
}

int LarguraRegistro(char tipo) {
    const std::span<const CampoRegistro> campos = CamposDoRegistro(tipo);
    return campos.empty() ? -1 : campos.back().fim();
}

int MaiorRegistro() {
    int maior = 0;
    for (const char tipo : {'H', 'C', 'I', 'T'}) maior = qMax(maior, LarguraRegistro(tipo));
    return maior;
}

QByteArray SemControles(const QByteArray& texto) { return trocarControles(texto, EhControle, ' '); }

QString SemControles(const QString& texto) {
    return trocarControles(
        texto, [](QChar c) { return CodigoDeControle(c.unicode()); }, u' ');
}

QByteArray PreencherEsquerda(const QByteArray& texto, int largura, char pad) {
    QByteArray r;
    preencherEm(r, texto, largura, pad, true);
    return r;
}

QByteArray PreencherDireita(const QByteArray& texto, int largura, char pad) {
    QByteArray r;
    preencherEm(r, texto, largura, pad, false);
    return r;
}
