// The fixed-width records of the export file and the fitting operations they are built with.
// Every record comes out at exactly its width, or not at all, because the receiving side reads
// fields by position.

#include "UDados.h"

#include "Erro.h"
#include "Texto.h"

#include <algorithm>

namespace {

using Campo = TDadosExportacao::CampoNumerico;

constexpr Campo kNumerosHeader[] = {TDadosExportacao::CampoDataGeracao, TDadosExportacao::CampoCnpj};
constexpr Campo kNumerosCupom[] = {TDadosExportacao::CampoDocumentoFiscal, TDadosExportacao::CampoDataVenda,
                                   TDadosExportacao::CampoTotalCupom};
constexpr Campo kNumerosItem[] = {TDadosExportacao::CampoProduto, TDadosExportacao::CampoQuantidade,
                                  TDadosExportacao::CampoValorUnitario};
constexpr Campo kNumerosTrailer[] = {TDadosExportacao::CampoItens, TDadosExportacao::CampoTotalItens,
                                     TDadosExportacao::CampoCupons, TDadosExportacao::CampoTotalCupons};

// ERP text may hold line breaks, tabs and other controls; one of them inside a record would
// split it or shift the fields the receiver reads by position. Each becomes a blank, so a
// record stays one line of its width. Looked for first, so the usual clean field is not copied
// (writing into a shared text would).
QByteArray semControles(const QByteArray& texto) {
    if (std::none_of(texto.cbegin(), texto.cend(), TDadosExportacao::EhControle)) return texto;
    QByteArray limpo = texto;
    std::replace_if(limpo.begin(), limpo.end(), TDadosExportacao::EhControle, ' ');
    return limpo;
}

QByteArray zeros(const QByteArray& texto, int largura) {
    return TDadosExportacao::PreencherEsquerda(semControles(texto), largura, '0');
}

QByteArray espacos(const QByteArray& texto, int largura) {
    return TDadosExportacao::PreencherDireita(semControles(texto), largura, ' ');
}

// Cutting a number would keep its first digits and send a value ten or more times smaller, which
// the receiver cannot tell from a true one: the run stops instead.
QByteArray numeroNoCampo(qint64 valor, const Campo& campo, const QString& unidade = QString()) {
    if (!campo.Cabe(valor))
        throw Erro(QStringLiteral("O valor %1%2 não cabe no campo \"%3\" do registro %4 (%5 dígitos).")
                       .arg(valor)
                       .arg(unidade, QString::fromUtf8(campo.nome), QChar::fromLatin1(campo.registro))
                       .arg(campo.largura));
    return zeros(QByteArray::number(valor), campo.largura);
}

QByteArray centavos(Money valor, const Campo& campo) {
    return numeroNoCampo(valor.centavos(), campo, QStringLiteral(" centavos"));
}

// A date field always keeps its width; a date that cannot be written gives zeros.
QByteArray data(const QDateTime& momento, const QString& padrao, const Campo& campo) {
    const QByteArray texto = momento.isValid() ? momento.toString(padrao).toLatin1() : QByteArray();
    return zeros(texto, campo.largura);
}

// An empty or blank class is sent as "O" (other); otherwise the first character as read, so a
// class read with a leading blank gives that blank.
char letraClasse(const QByteArray& classe) { return Aparar(classe).isEmpty() ? 'O' : semControles(classe.left(1)).at(0); }

}  // namespace

QByteArray TDadosExportacao::RepetirCaractere(char c, int quantidade) {
    return quantidade > 0 ? QByteArray(quantidade, c) : QByteArray();
}

// A width of zero or less gives the empty text (QByteArray::left would keep it all).
QByteArray TDadosExportacao::PreencherEsquerda(const QByteArray& texto, int largura, char pad) {
    if (texto.size() >= largura) return texto.left(qMax(largura, 0));
    return RepetirCaractere(pad, largura - int(texto.size())) + texto;
}

QByteArray TDadosExportacao::PreencherDireita(const QByteArray& texto, int largura, char pad) {
    if (texto.size() >= largura) return texto.left(qMax(largura, 0));
    return texto + RepetirCaractere(pad, largura - int(texto.size()));
}

int TDadosExportacao::LarguraRegistro(char tipo) {
    switch (tipo) {
    case 'H': return 65;
    case 'C': return 50;
    case 'I': return 120;
    case 'T': return 39;
    default: return -1;
    }
}

int TDadosExportacao::MaiorRegistro() {
    int maior = 0;
    for (const char tipo : {'H', 'C', 'I', 'T'}) maior = qMax(maior, LarguraRegistro(tipo));
    return maior;
}

bool TDadosExportacao::CampoNumerico::Cabe(qint64 valor) const { return QByteArray::number(valor).size() <= largura; }

QByteArray TDadosExportacao::CampoNumerico::Trecho(const QByteArray& registro) const {
    return registro.mid(posicao - 1, largura);
}

std::span<const TDadosExportacao::CampoNumerico> TDadosExportacao::CamposNumericos(char tipo) {
    switch (tipo) {
    case 'H': return kNumerosHeader;
    case 'C': return kNumerosCupom;
    case 'I': return kNumerosItem;
    case 'T': return kNumerosTrailer;
    default: return {};
    }
}

bool TDadosExportacao::EhControle(char c) {
    const auto codigo = static_cast<unsigned char>(c);
    return codigo < 0x20 || codigo == 0x7F;
}

QByteArray TDadosExportacao::RegistroHeader(const QByteArray& cnpj, const QByteArray& nome, const QDateTime& momento) {
    QByteArray r;
    r.reserve(LarguraRegistro('H'));
    r += 'H';
    r += data(momento, QStringLiteral("ddMMyyyyhhmm"), CampoDataGeracao);
    r += zeros(SomenteNumeros(QString::fromLatin1(cnpj)).toLatin1(), CampoCnpj.largura);
    r += espacos(nome, 35);
    r += "002";
    return r;
}

QByteArray TDadosExportacao::RegistroCupom(const QByteArray& codigoFilial, bool comReceita, const QByteArray& chapa,
                                           qint64 documentoFiscal, const QDateTime& datahora, Money total) {
    QByteArray r;
    r.reserve(LarguraRegistro('C'));
    r += 'C';
    r += zeros(codigoFilial, 4);
    r += Iif<QByteArray>(comReceita, "S", "N");
    r += zeros(chapa, 16);
    r += numeroNoCampo(documentoFiscal, CampoDocumentoFiscal);
    r += data(datahora, QStringLiteral("ddMMyyyy"), CampoDataVenda);
    r += centavos(total, CampoTotalCupom);
    return r;
}

QByteArray TDadosExportacao::RegistroItem(const QByteArray& classe, qint64 produto, const QByteArray& barras,
                                          const QByteArray& descricao, qint64 quantidade, Money valorUnitario,
                                          const QByteArray& crm) {
    QByteArray r;
    r.reserve(LarguraRegistro('I'));
    r += 'I';
    r += letraClasse(classe);
    r += numeroNoCampo(produto, CampoProduto);
    r += zeros(barras, 18);
    r += espacos(descricao, 40);
    r += numeroNoCampo(quantidade, CampoQuantidade);
    r += centavos(valorUnitario, CampoValorUnitario);
    r += zeros(crm, 12);
    r += espacos(QByteArray(), 20);
    return r;
}

QByteArray TDadosExportacao::RegistroTrailer(qint64 itens, qint64 cupons, Money totalItens, Money totalCupons) {
    QByteArray r;
    r.reserve(LarguraRegistro('T'));
    r += 'T';
    r += numeroNoCampo(itens, CampoItens);
    r += centavos(totalItens, CampoTotalItens);
    r += numeroNoCampo(cupons, CampoCupons);
    r += centavos(totalCupons, CampoTotalCupons);
    return r;
}
