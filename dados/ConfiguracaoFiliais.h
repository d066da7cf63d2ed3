#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The statements of the settings window, on the shared connection: the branch-code table and the
// branches its grid lists. Database errors pass on as ErroBanco.

// One branch of the grid: a listed one (neither an office nor deleted), or one the list leaves
// out, since its sales still carry its code (0000 when it has none).
struct FilialQuelvar {
    int filial_id = 0;
    QString nome_filial;  // "<id> - <name>"
    QString cnpj_filial;
    QString codigo_quelvar;  // "" when the branch has no row in quelvar_config_filial
    QString foraDaLista{};   // "" for a listed branch, else why not: "escritório" or "apagada"
};

// Creates quelvar_config_filial when it is missing; also run before a generation's coupon query,
// which joins the codes.
QString SqlCriarConfigFilial();
void CriarTabelaConfigFilial();
// The listed branches in the server's order, then the branches outside the list, by id.
QList<FilialQuelvar> ConsultarFiliais();
// One replace statement per branch, each standing alone (no transaction): a failure leaves the
// branches before it stored and does not try the rest.
void GravarCodigosFiliais(const QList<FilialQuelvar>& filiais);

// The code as the export file carries it: "ab" goes out as "00ab", no code as "0000".
QString CodigoNoArquivo(const QString& codigo);
// Why the file cannot carry `codigo` (longer than its field); empty when it can.
QString RecusaCodigo(const QString& codigo);
// Why two branches cannot keep their codes (the file would carry the same code for both), naming
// the first two found; empty when every code is the branch's own. Branches without a code all go
// out as 0000, which the summary reports, and are not compared.
QString RecusaCodigosRepetidos(const QList<FilialQuelvar>& filiais);

// "<id> - <name> (<why>, código <code>)" of the branches among `filiais` (ids) that the settings
// grid does not list, in the order of their ids; on `conexao`, the generation's own.
QStringList FiliaisForaDaLista(const QSqlDatabase& conexao, const QList<int>& filiais);
