#include "dados/LayoutRegistros.h"

#include <QStringBuilder>

#include <cstddef>

namespace {

constexpr CampoRegistro kHeader[] = {CampoTipoHeader, CampoDataGeracao, CampoCnpj, CampoRazaoSocialMatriz,
                                     CampoVersaoLayout};
constexpr CampoRegistro kCupom[] = {CampoTipoCupom,       CampoCodigoFilial, CampoReceita,   CampoChapa,
                                    CampoDocumentoFiscal, CampoDataVenda,    CampoTotalCupom};
constexpr CampoRegistro kItem[] = {CampoTipoItem,   CampoClasse,        CampoProduto, CampoBarras,       CampoDescricao,
                                   CampoQuantidade, CampoValorUnitario, CampoCrm,     CampoReservadoItem};
constexpr CampoRegistro kTrailer[] = {CampoTipoTrailer, CampoItens, CampoTotalItens, CampoCupons, CampoTotalCupons};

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

static_assert(contiguo(kHeader) && contiguo(kCupom) && contiguo(kItem) && contiguo(kTrailer));

}  // namespace

bool CampoRegistro::Cabe(qint64 valor) const { return QByteArray::number(valor).size() <= largura; }

QByteArray CampoRegistro::Ajustar(const QByteArray& texto) const {
    return ajuste == AjusteCampo::BrancosADireita ? PreencherDireita(texto, largura, ' ')
                                                  : PreencherEsquerda(texto, largura, '0');
}

QByteArray CampoRegistro::Trecho(const QByteArray& registro) const { return registro.mid(posicao - 1, largura); }

std::span<const CampoRegistro> CamposDoRegistro(char tipo) {
    switch (tipo) {
        case 'H': return kHeader;
        case 'C': return kCupom;
        case 'I': return kItem;
        case 'T': return kTrailer;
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

bool EhControle(char c) {
    const auto codigo = static_cast<unsigned char>(c);
    return codigo < 0x20 || codigo == 0x7F;
}

QByteArray RepetirCaractere(char c, int quantidade) {
    return quantidade > 0 ? QByteArray(quantidade, c) : QByteArray();
}

// QByteArray::left would keep the whole text for a width below zero.
QByteArray PreencherEsquerda(const QByteArray& texto, int largura, char pad) {
    if (texto.size() >= largura) return texto.left(qMax(largura, 0));
    return RepetirCaractere(pad, largura - int(texto.size())) + texto;
}

QByteArray PreencherDireita(const QByteArray& texto, int largura, char pad) {
    if (texto.size() >= largura) return texto.left(qMax(largura, 0));
    return texto + RepetirCaractere(pad, largura - int(texto.size()));
}
