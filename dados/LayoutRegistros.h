#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <span>

// The layout of the export file's records, as one table of fields: the writers build each record
// from it, and the verifier reads each record back through it. The receiving side reads fields
// by position, so a record has exactly the width its fields add up to.

// What a field holds, and so how the writer makes its bytes from the value it is given.
enum class TipoCampo {
    Numero,     // an integer in decimal; a negative one keeps its minus sign behind the zeros
    Dinheiro,   // an amount as whole cents, cut toward zero, then written as a Numero
    Texto,      // text as read, each control character (EhControle) made a blank
    Digitos,    // the decimal digits of a text, every other character dropped
    Data,       // a date and time in the field's pattern (`modelo`); zeros when there is none
    Constante,  // the field's `modelo`, the same in every record; takes no value
};

// What a value of another width becomes in its field.
enum class AjusteCampo {
    ZerosAEsquerda,   // zeros in front; a longer value keeps its first characters
    BrancosADireita,  // blanks behind; a longer value keeps its first characters
    // Zeros in front; a longer value is refused, since a number without its last digits would
    // reach the receiver as a value ten or more times smaller. Only numbers and money refuse.
    Recusar,
};

// A number's decimal text, its minus sign included, made without taking memory: the writer makes
// one for every number of every record.
class TextoDecimal {
public:
    explicit TextoDecimal(qint64 valor);
    QByteArrayView bytes() const { return {m_digitos, m_tamanho}; }
    int size() const { return m_tamanho; }

private:
    char m_digitos[20];  // "-9223372036854775808"
    int m_tamanho;
};

struct CampoRegistro {
    char registro;  // the type letter of its record
    int posicao;    // 1-based, as the layout counts
    int largura;
    TipoCampo tipo;
    AjusteCampo ajuste;
    const char* nome;         // UTF-8, as messages name it
    const char* modelo = "";  // a constant's text, a date's pattern

    // The position of its last byte.
    constexpr int fim() const { return posicao + largura - 1; }
    // Whether the verifier wants decimal digits there.
    constexpr bool numerico() const {
        return tipo == TipoCampo::Numero || tipo == TipoCampo::Dinheiro || tipo == TipoCampo::Digitos ||
               tipo == TipoCampo::Data;
    }
    // Whether the number's decimal text, sign included, fits the field.
    bool Cabe(qint64 valor) const { return Cabe(TextoDecimal(valor)); }
    bool Cabe(const TextoDecimal& texto) const { return texto.size() <= largura; }
    // The text at the field's width: padded as its fitting says, cut to its first characters
    // when longer (the writer refuses a number too wide for a field that refuses before this).
    QByteArray Ajustar(QByteArrayView texto) const;
    // The same, added at the end of `registro`: the writer builds a record in one buffer.
    void AjustarEm(QByteArray& registro, QByteArrayView texto) const;
    // A constant field's bytes.
    QByteArray Constante() const { return Ajustar(modelo); }
    // The field's bytes in a record of its type: a view into the record.
    QByteArrayView Trecho(QByteArrayView registro) const;
};

// --- H: the header, one per file ---
inline constexpr CampoRegistro CampoTipoHeader{
    'H', 1, 1, TipoCampo::Constante, AjusteCampo::BrancosADireita, "tipo do registro", "H"};
inline constexpr CampoRegistro CampoDataGeracao{
    'H', 2, 12, TipoCampo::Data, AjusteCampo::ZerosAEsquerda, "data e hora da geração", "ddMMyyyyhhmm"};
// The head office's CNPJ as the settings hold it, punctuation and all: its digits alone go out,
// and a longer one keeps its first 14.
inline constexpr CampoRegistro CampoCnpj{'H', 14, 14, TipoCampo::Digitos, AjusteCampo::ZerosAEsquerda, "CNPJ"};
inline constexpr CampoRegistro CampoRazaoSocialMatriz{
    'H', 28, 35, TipoCampo::Texto, AjusteCampo::BrancosADireita, "razão social"};
inline constexpr CampoRegistro CampoVersaoLayout{
    'H', 63, 3, TipoCampo::Constante, AjusteCampo::BrancosADireita, "versão do layout", "002"};

// --- C: one per coupon ---
inline constexpr CampoRegistro CampoTipoCupom{
    'C', 1, 1, TipoCampo::Constante, AjusteCampo::BrancosADireita, "tipo do registro", "C"};
// The branch's Quelvar code; 0000 for a branch that has none. Its width is also the longest code
// the settings window takes and the one the coupon query pads to.
inline constexpr CampoRegistro CampoCodigoFilial{
    'C', 2, 4, TipoCampo::Texto, AjusteCampo::ZerosAEsquerda, "código da filial"};
// S with prescription, N without.
inline constexpr CampoRegistro CampoReceita{
    'C', 6, 1, TipoCampo::Texto, AjusteCampo::BrancosADireita, "indicador de receita"};
inline constexpr CampoRegistro CampoChapa{'C', 7, 16, TipoCampo::Texto, AjusteCampo::ZerosAEsquerda, "chapa"};
inline constexpr CampoRegistro CampoDocumentoFiscal{
    'C', 23, 7, TipoCampo::Numero, AjusteCampo::Recusar, "documento fiscal"};
inline constexpr CampoRegistro CampoDataVenda{
    'C', 30, 8, TipoCampo::Data, AjusteCampo::ZerosAEsquerda, "data da venda", "ddMMyyyy"};
inline constexpr CampoRegistro CampoTotalCupom{
    'C', 38, 13, TipoCampo::Dinheiro, AjusteCampo::Recusar, "total do cupom"};

// --- I: one per item, after its coupon ---
inline constexpr CampoRegistro CampoTipoItem{
    'I', 1, 1, TipoCampo::Constante, AjusteCampo::BrancosADireita, "tipo do registro", "I"};
inline constexpr CampoRegistro CampoClasse{
    'I', 2, 1, TipoCampo::Texto, AjusteCampo::BrancosADireita, "classe do produto"};
inline constexpr CampoRegistro CampoProduto{'I', 3, 10, TipoCampo::Numero, AjusteCampo::Recusar, "código do produto"};
inline constexpr CampoRegistro CampoBarras{
    'I', 13, 18, TipoCampo::Texto, AjusteCampo::ZerosAEsquerda, "código de barras"};
inline constexpr CampoRegistro CampoDescricao{'I', 31, 40, TipoCampo::Texto, AjusteCampo::BrancosADireita, "descrição"};
inline constexpr CampoRegistro CampoQuantidade{'I', 71, 5, TipoCampo::Numero, AjusteCampo::Recusar, "quantidade"};
inline constexpr CampoRegistro CampoValorUnitario{
    'I', 76, 13, TipoCampo::Dinheiro, AjusteCampo::Recusar, "valor unitário"};
inline constexpr CampoRegistro CampoCrm{'I', 89, 12, TipoCampo::Texto, AjusteCampo::ZerosAEsquerda, "CRM"};
inline constexpr CampoRegistro CampoReservadoItem{
    'I', 101, 20, TipoCampo::Constante, AjusteCampo::BrancosADireita, "reservado"};

// --- T: the trailer, last in the file ---
inline constexpr CampoRegistro CampoTipoTrailer{
    'T', 1, 1, TipoCampo::Constante, AjusteCampo::BrancosADireita, "tipo do registro", "T"};
inline constexpr CampoRegistro CampoItens{'T', 2, 6, TipoCampo::Numero, AjusteCampo::Recusar, "quantidade de itens"};
inline constexpr CampoRegistro CampoTotalItens{'T', 8, 13, TipoCampo::Dinheiro, AjusteCampo::Recusar, "total"};
inline constexpr CampoRegistro CampoCupons{'T', 21, 6, TipoCampo::Numero, AjusteCampo::Recusar, "quantidade de cupons"};
inline constexpr CampoRegistro CampoTotalCupons{'T', 27, 13, TipoCampo::Dinheiro, AjusteCampo::Recusar, "total"};

// The fields of each record, in their order.
inline constexpr CampoRegistro CamposHeader[] = {CampoTipoHeader, CampoDataGeracao, CampoCnpj, CampoRazaoSocialMatriz,
                                                 CampoVersaoLayout};
inline constexpr CampoRegistro CamposCupom[] = {CampoTipoCupom,       CampoCodigoFilial, CampoReceita,   CampoChapa,
                                                CampoDocumentoFiscal, CampoDataVenda,    CampoTotalCupom};
inline constexpr CampoRegistro CamposItem[] = {CampoTipoItem,      CampoClasse,    CampoProduto,
                                               CampoBarras,        CampoDescricao, CampoQuantidade,
                                               CampoValorUnitario, CampoCrm,       CampoReservadoItem};
inline constexpr CampoRegistro CamposTrailer[] = {CampoTipoTrailer, CampoItens, CampoTotalItens, CampoCupons,
                                                  CampoTotalCupons};

// What follows every record in the file.
inline constexpr char kFimDeRegistro[] = "\r\n";

// The fields of the record whose type letter is 'H', 'C', 'I' or 'T', in their order; none for
// any other letter.
std::span<const CampoRegistro> CamposDoRegistro(char tipo);
// The width of that record; -1 for any other letter.
int LarguraRegistro(char tipo);
// The width of the longest record, the most a line of the file holds before its CR LF.
int MaiorRegistro();

// A character no record may hold, since it would split the line or shift the fields read by
// position: the C0 controls and DEL. The same rule for a byte of the file and a character of a
// text; inline, as the verifier asks it of every byte.
constexpr bool CodigoDeControle(char16_t codigo) { return codigo < 0x20 || codigo == 0x7F; }
constexpr bool EhControle(char c) { return CodigoDeControle(static_cast<unsigned char>(c)); }
// The text with a blank in place of each such character; the text itself, not copied, when it
// has none. The report of a run shows the ERP's texts the same way as the file has them.
QByteArray SemControles(const QByteArray& texto);
QString SemControles(const QString& texto);

// A width of zero or less gives the empty text.
QByteArray PreencherEsquerda(const QByteArray& texto, int largura, char pad);
QByteArray PreencherDireita(const QByteArray& texto, int largura, char pad);
