#pragma once

#include <QString>

// The ERP's settings file; finding it in a folder makes that folder the settings folder.
inline constexpr char ArquivoSistema[] = "sistema_zuv.ini";
// The environment variable that names the settings folder (over the executable's folder).
inline constexpr char VariavelPasta[] = "QUELVAR_PASTA";

// Where the two settings files (sistema_zuv.ini and ExportacaoQuelvar.ini) are looked for, first
// found of: the folder a caller set (the command line's --pasta, tests), the folder QUELVAR_PASTA
// names, the default folder of the running executable (PastaPadrao, chosen once per process).
// The result always ends with the platform's separator.
QString PastaConfiguracao();
void DefinirPastaConfiguracao(const QString& pasta);

// The executable's folder, where the program sits beside the ERP; but when it holds no
// sistema_zuv.ini and refuses new files (an installed program), the user's configuration folder,
// created when missing, for its owner alone (0700 where the permission bits count). Ends with the
// platform's separator.
QString PastaPadrao(const QString& pastaPrograma);

// What the window tells about the settings folder in use.
QString DescricaoPastaConfiguracao();

// True when the path ends with a separator ("\" or "/" on Windows, "/" elsewhere).
bool TerminaComSeparador(const QString& caminho);
// The path with the platform's separator appended unless it already ends with one.
QString ComSeparadorFinal(const QString& caminho);
