#pragma once

#include "dao/ClienteMariaDb.h"

#include <QSqlDatabase>

// The one connection the whole process shares, for the windows' short queries; a generation
// opens one of its own with the same settings.
namespace ConexaoCompartilhada {

// Opens it from section "ip" of sistema_zuv.ini, with the TLS settings of ExportacaoQuelvar.ini;
// errors pass unchanged and leave no connection.
void Conectar();
// Invalid until Conectar succeeds.
QSqlDatabase Conexao();
// How the status line and the command line tell an encrypted connection: "conexão criptografada
// (TLSv1.3)"; empty for one in clear.
QString DescricaoCriptografia();
// Before a generation or the settings window: a connection that no longer answers (the server
// went away, the network dropped it) is opened once more with the same settings; if that fails
// too, ErroBanco says so with the client library's reason.
void Garantir();
// New TLS settings: the shared connection is opened again with them (ErroBanco when the server
// refuses them; the settings stay, and Garantir tries them again). Nothing happens when they
// did not change.
void AplicarTls(const OpcoesTls& tls);
// A connection of its own for a generation, with the shared one's settings but the given
// silence limit, registered in (and only to be used from) the calling thread; the caller
// releases it with TDao::Liberar.
QSqlDatabase AbrirPropria(int limiteLeituraSegundos);

}  // namespace ConexaoCompartilhada
