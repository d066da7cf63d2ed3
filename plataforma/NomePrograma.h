#pragma once

// The name both executables go by: they share the user configuration folder named after it, and
// the documents the reports are exported to carry it as their author.
inline constexpr char NomePrograma[] = "ExportacaoQuelvar";
