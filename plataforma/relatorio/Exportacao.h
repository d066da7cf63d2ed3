#pragma once

#include <QString>

#include <exception>

struct RelatorioPreparado;

enum class FormatoExportacao { Pdf, Excel, Word, Texto };

// "pdf", "xlsx", "docx", "txt".
QString ExtensaoArquivo(FormatoExportacao formato);

// Told how an export goes, from the thread that exports, and able to stop it: a window that
// exports on another thread shows the pages done and offers to cancel.
class AndamentoExportacao {
public:
    virtual ~AndamentoExportacao() = default;
    // Before the first page (feitas 0) and after each page written; true stops the export.
    virtual bool parar(int feitas, int total) = 0;
};

// An export stopped by its AndamentoExportacao: nothing was written.
class ExportacaoCancelada : public std::exception {
public:
    const char* what() const noexcept override { return "Exportação cancelada"; }
};

// Writes the prepared pages to the file, replacing one that exists. The file appears whole or
// not at all: on any failure Erro is raised with a clear text, on a stop ExportacaoCancelada,
// and an old file stays as it was, with nothing left beside it.
void ExportarRelatorio(const RelatorioPreparado& relatorio, FormatoExportacao formato, const QString& caminho,
                       AndamentoExportacao* andamento = nullptr);
