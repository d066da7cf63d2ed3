#include "dados/Registros.h"

#include "dados/LayoutRegistros.h"
#include "plataforma/Erro.h"
#include "plataforma/Texto.h"

namespace {

// ERP text may hold line breaks, tabs and other controls; one of them inside a record would
// split it or shift the fields the receiver reads by position. Each becomes a blank, so a
// record stays one line of its width.
QByteArray texto(const CampoRegistro& campo, const QByteArray& valor) { return campo.Ajustar(SemControles(valor)); }

// Cutting a number would keep its first digits and send a value ten or more times smaller, which
// the receiver cannot tell from a true one: the run stops instead.
QByteArray numero(const CampoRegistro& campo, qint64 valor, const QString& unidade = QString()) {
    if (!campo.Cabe(valor))
        throw ErroCampoNumerico(QStringLiteral("O valor %1%2 não cabe no campo \"%3\" do registro %4 (%5 dígitos).")
                                    .arg(valor)
                                    .arg(unidade, QString::fromUtf8(campo.nome), QChar::fromLatin1(campo.registro))
                                    .arg(campo.largura));
    return campo.Ajustar(QByteArray::number(valor));
}

QByteArray centavos(const CampoRegistro& campo, Money valor) {
    return numero(campo, valor.centavos(), QStringLiteral(" centavos"));
}

// A date field always keeps its width; a date that cannot be written gives zeros.
QByteArray data(const CampoRegistro& campo, const QDateTime& momento) {
    return campo.Ajustar(momento.isValid() ? momento.toString(QString::fromLatin1(campo.modelo)).toLatin1()
                                           : QByteArray());
}

// An empty or blank class is sent as "O" (other); otherwise the first character as read, so a
// class read with a leading blank gives that blank.
QByteArray classe(const QByteArray& valor) {
    return Aparar(valor).isEmpty() ? QByteArrayLiteral("O") : texto(CampoClasse, valor);
}

// A record of the given type, begun with its type letter.
QByteArray novoRegistro(const CampoRegistro& tipo) {
    QByteArray r;
    r.reserve(LarguraRegistro(tipo.registro));
    r += tipo.Constante();
    return r;
}

}  // namespace

QByteArray RegistroHeader(const QByteArray& cnpj, const QByteArray& nome, const QDateTime& momento) {
    QByteArray r = novoRegistro(CampoTipoHeader);
    r += data(CampoDataGeracao, momento);
    r += texto(CampoCnpj, SomenteNumeros(QString::fromLatin1(cnpj)).toLatin1());
    r += texto(CampoRazaoSocialMatriz, nome);
    r += CampoVersaoLayout.Constante();
    return r;
}

QByteArray RegistroCupom(const QByteArray& codigoFilial, bool comReceita, const QByteArray& chapa,
                         qint64 documentoFiscal, const QDateTime& datahora, Money total) {
    QByteArray r = novoRegistro(CampoTipoCupom);
    r += texto(CampoCodigoFilial, codigoFilial);
    r += CampoReceita.Ajustar(Iif<QByteArray>(comReceita, "S", "N"));
    r += texto(CampoChapa, chapa);
    r += numero(CampoDocumentoFiscal, documentoFiscal);
    r += data(CampoDataVenda, datahora);
    r += centavos(CampoTotalCupom, total);
    return r;
}

QByteArray RegistroItem(const QByteArray& classeProduto, qint64 produto, const QByteArray& barras,
                        const QByteArray& descricao, qint64 quantidade, Money valorUnitario, const QByteArray& crm) {
    QByteArray r = novoRegistro(CampoTipoItem);
    r += classe(classeProduto);
    r += numero(CampoProduto, produto);
    r += texto(CampoBarras, barras);
    r += texto(CampoDescricao, descricao);
    r += numero(CampoQuantidade, quantidade);
    r += centavos(CampoValorUnitario, valorUnitario);
    r += texto(CampoCrm, crm);
    r += CampoReservadoItem.Constante();
    return r;
}

QByteArray RegistroTrailer(qint64 itens, qint64 cupons, Money totalItens, Money totalCupons) {
    QByteArray r = novoRegistro(CampoTipoTrailer);
    r += numero(CampoItens, itens);
    r += centavos(CampoTotalItens, totalItens);
    r += numero(CampoCupons, cupons);
    r += centavos(CampoTotalCupons, totalCupons);
    return r;
}
