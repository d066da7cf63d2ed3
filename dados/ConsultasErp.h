#pragma once

#include <QList>
#include <QString>

// The main window's queries of the ERP, on the shared connection, answered as values. Database
// errors pass on as ErroBanco.

struct Empresa {
    int id = 0;
    QString nome;
};

namespace ConsultasErp {

// The companies not deleted, by name.
QList<Empresa> Empresas();
// "<id> - <nome> (<cgc>)", or "FILIAL NÃO LOCALIZADA".
QString DescricaoFilial(int filial);

}  // namespace ConsultasErp
