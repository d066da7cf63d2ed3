#pragma once

#include <QList>
#include <QString>

// The statements of the settings window, on the shared connection: the branch-code table and the
// branches its grid lists. Database errors pass on as ErroBanco.

// One listed branch: neither an office nor deleted.
struct FilialQuelvar {
    int filial_id = 0;
    QString nome_filial;  // "<id> - <name>"
    QString cnpj_filial;
    QString codigo_quelvar;  // "" when the branch has no row in quelvar_config_filial
};

// Creates quelvar_config_filial when it is missing; also run before a generation's coupon query,
// which joins the codes.
QString SqlCriarConfigFilial();
void CriarTabelaConfigFilial();
// In the server's order.
QList<FilialQuelvar> ConsultarFiliais();
// One replace statement per branch, each standing alone (no transaction): a failure leaves the
// branches before it stored and does not try the rest.
void GravarCodigosFiliais(const QList<FilialQuelvar>& filiais);
