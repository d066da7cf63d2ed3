#pragma once

#include "plataforma/relatorio/ModeloRelatorio.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <QDate>
#include <QString>

#include <memory>

class Relatorio;
struct RelatorioPreparado;

// The two coupon reports, identical but for the title and where the page counter sits.
ModeloRelatorio ModeloRelPromed();    // "Relatório PROMED", the file with prescription
ModeloRelatorio ModeloRelProfarma();  // "Relatório PROFARM", the file without

// "Período: 01/05/2024 até 31/05/2024".
QString TextoPeriodo(QDate de, QDate ate);
// A file name needs no slashes: "Relatório PROMED - 01-05-2024 a 31-05-2024".
QString NomeArquivoRelatorio(const QString& titulo, QDate de, QDate ate);

// Sets the variable `periodo` from the period.
void DefinirPeriodo(ModeloRelatorio& modelo, QDate de, QDate ate);
// The pages of the coupon rows on the template as DefinirPeriodo leaves it, on any thread: a
// window prepares them beside its generation and hands them to its report (Relatorio::Adotar).
std::shared_ptr<const RelatorioPreparado> PrepararPaginasCupons(ModeloRelatorio modelo, QDate de, QDate ate,
                                                                TabelaDados dados);
// Both of the above on the report itself.
void PrepararRelatorio(Relatorio& relatorio, QDate de, QDate ate, TabelaDados dados);
