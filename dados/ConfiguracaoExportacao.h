#pragma once

#include "dados/TipoData.h"
#include "dao/ClienteMariaDb.h"

#include <QString>

// The system's own settings file "ExportacaoQuelvar.ini" in PastaConfiguracao(), section CONFIG.
// Every call opens, reads or writes one key, and closes the file; a refused write raises
// Erro("Unable to write to <path>").
namespace ConfiguracaoExportacao {

constexpr int EmpresaPadrao = 45911;
// The silence a generation bears from the server: long enough for a slow build of the temporary
// table over a big period, short enough that a scheduled run ends instead of hanging.
constexpr int TempoLimitePadrao = 600;
constexpr int TempoLimiteMaximo = 86400;

QString Caminho();

QString LerDiretorio();
QString LerCNPJMatriz();
QString LerNomeMatriz();
int LerEmpresa();        // 45911 when absent or not a whole number
TipoData LerTipoData();  // the key holds 1 for Vencimento; any other value, or none, is Lancamento
int LerVendas();         // 0 when absent; 0 = with prescription, 1 = without, 2 = both
// TempoLimiteSegundos: 600 when absent, not a whole number or below 1; at most a day.
int LerTempoLimiteSegundos();
// TLS towards the ERP's server: TLS (1 on; 0 or absent off), TLSCA, TLSVerificarNome (0 checks the
// chain only; 1 or absent the name too), TLSCertificado and TLSChave.
OpcoesTls LerTls();

void GravarDiretorio(const QString& valor);
void GravarCNPJMatriz(const QString& valor);
void GravarNomeMatriz(const QString& valor);
void GravarEmpresa(int valor);
void GravarTipoData(TipoData tipo);
void GravarVendas(int valor);
void GravarTls(const OpcoesTls& tls);

}  // namespace ConfiguracaoExportacao
