#pragma once

#include "dao/UConfiguraConexaoBase.h"

#include <QSqlDatabase>

class TConfiguraConexaoMyDac : public TConfiguraConexaoBase {
public:
    // Host, port, database, user and password onto a connection; nothing else is set.
    // A port outside 1 to 65535 raises Erro.
    static void Configurar(QSqlDatabase& conexao, const QString& endereco, const QString& banco, const QString& usuario,
                           const QString& senha);
};
