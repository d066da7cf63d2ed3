/*
 * Reads and writes the export settings as keys of section CONFIG of ExportacaoQuelvar.ini in the
 * configuration folder. Every call opens the file through a fresh ArquivoIni, so a reader sees
 * whatever an earlier writer left, and no value is held here between calls.
 */
#include "dados/ConfiguracaoExportacao.h"

#include "plataforma/Ini.h"
#include "plataforma/Pastas.h"

namespace ConfiguracaoExportacao {

namespace {

const QString Secao = QStringLiteral("CONFIG");

QString lerTexto(const QString& chave) { return ArquivoIni(Caminho()).lerTexto(Secao, chave, QString()); }
int lerInteiro(const QString& chave, int padrao) { return ArquivoIni(Caminho()).lerInteiro(Secao, chave, padrao); }
void gravarTexto(const QString& chave, const QString& valor) { ArquivoIni(Caminho()).gravarTexto(Secao, chave, valor); }
void gravarInteiro(const QString& chave, int valor) { ArquivoIni(Caminho()).gravarInteiro(Secao, chave, valor); }

}  // namespace

QString Caminho() { return PastaConfiguracao() + QStringLiteral("ExportacaoQuelvar.ini"); }

QString LerDiretorio() { return lerTexto(QStringLiteral("Diretorio")); }
QString LerCNPJMatriz() { return lerTexto(QStringLiteral("CNPJMatriz")); }
QString LerNomeMatriz() { return lerTexto(QStringLiteral("NomeMatriz")); }
int LerEmpresa() { return lerInteiro(QStringLiteral("Empresa"), EmpresaPadrao); }
// Only a stored 1 means Vencimento; 0, a missing key or any other number means Lancamento.
// GravarTipoData writes back just 1 or 0.
TipoData LerTipoData() {
    return lerInteiro(QStringLiteral("TipoData"), 0) == 1 ? TipoData::Vencimento : TipoData::Lancamento;
}
int LerVendas() { return lerInteiro(QStringLiteral("Vendas"), 0); }
int LerTempoLimiteSegundos() {
    const int segundos = lerInteiro(QStringLiteral("TempoLimiteSegundos"), TempoLimitePadrao);
    // 0, a negative value or a missing key gives TempoLimitePadrao; other values pass through,
    // capped at TempoLimiteMaximo.
    return segundos < 1 ? TempoLimitePadrao : qMin(segundos, TempoLimiteMaximo);
}

OpcoesTls LerTls() {
    OpcoesTls tls;
    // TLS is on only for a stored 1, while name checking stays on unless the key holds 0.
    tls.ligado = lerInteiro(QStringLiteral("TLS"), 0) == 1;
    tls.ca = lerTexto(QStringLiteral("TLSCA"));
    tls.verificarNome = lerInteiro(QStringLiteral("TLSVerificarNome"), 1) != 0;
    tls.certificado = lerTexto(QStringLiteral("TLSCertificado"));
    tls.chave = lerTexto(QStringLiteral("TLSChave"));
    return tls;
}

void GravarDiretorio(const QString& valor) { gravarTexto(QStringLiteral("Diretorio"), valor); }
void GravarCNPJMatriz(const QString& valor) { gravarTexto(QStringLiteral("CNPJMatriz"), valor); }
void GravarNomeMatriz(const QString& valor) { gravarTexto(QStringLiteral("NomeMatriz"), valor); }
void GravarEmpresa(int valor) { gravarInteiro(QStringLiteral("Empresa"), valor); }
void GravarTipoData(TipoData tipo) { gravarInteiro(QStringLiteral("TipoData"), tipo == TipoData::Vencimento ? 1 : 0); }
void GravarVendas(int valor) { gravarInteiro(QStringLiteral("Vendas"), valor); }
void GravarTls(const OpcoesTls& tls) {
    // All five keys are written every time, empty texts included, so a later LerTls reads back
    // these options rather than older ones.
    gravarInteiro(QStringLiteral("TLS"), tls.ligado ? 1 : 0);
    gravarTexto(QStringLiteral("TLSCA"), tls.ca);
    gravarInteiro(QStringLiteral("TLSVerificarNome"), tls.verificarNome ? 1 : 0);
    gravarTexto(QStringLiteral("TLSCertificado"), tls.certificado);
    gravarTexto(QStringLiteral("TLSChave"), tls.chave);
}

}  // namespace ConfiguracaoExportacao
