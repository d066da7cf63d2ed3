#pragma once

#include <QString>

#include <array>
#include <exception>

struct RelatorioPreparado;

// Excel is the paged report as it prints; PlanilhaDados its rows alone, to sort and filter.
enum class FormatoExportacao { Pdf, Excel, Word, Texto, PlanilhaDados };

// How a kind of export file is named to the user, by the preview and by the command line.
struct TipoExportacao {
    FormatoExportacao formato;
    const char* nome;       // "PDF": the preview's menu entry, and its chooser's "Exportar para PDF"
    const char* extensao;   // "pdf": the file's
    const char* descricao;  // "Arquivo PDF": the file chooser's filter, before "(*.pdf)"
    const char* palavra;    // the command line's word for the kind
};

// Every kind, in the order offered. PDF comes first: a chosen name of no known extension gets it;
// of the two kinds that share "xlsx", a chosen name gets the first, the report as it prints.
inline constexpr std::array<TipoExportacao, 5> TiposExportacao{{
    {FormatoExportacao::Pdf, "PDF", "pdf", "Arquivo PDF", "pdf"},
    {FormatoExportacao::Excel, "Excel", "xlsx", "Planilha do Excel", "xlsx"},
    {FormatoExportacao::PlanilhaDados, "Planilha de dados", "xlsx", "Planilha de dados do Excel", "planilha"},
    {FormatoExportacao::Word, "Word", "docx", "Documento do Word", "docx"},
    {FormatoExportacao::Texto, "Texto", "txt", "Arquivo de texto", "txt"},
}};

const TipoExportacao& TipoDe(FormatoExportacao formato);
// The kind whose extension is `extensao`, compared as `caso` says; null when none is.
const TipoExportacao* TipoDaExtensao(const QString& extensao, Qt::CaseSensitivity caso);
// The kind the command line names `palavra`; null when none is.
const TipoExportacao* TipoDaPalavra(const QString& palavra);
// "pdf", "xlsx", "docx", "txt".
QString ExtensaoArquivo(FormatoExportacao formato);
// The file chooser's filter of the kind: "Arquivo PDF (*.pdf)".
QString FiltroArquivo(FormatoExportacao formato);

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
// and an old file stays as it was, with nothing left beside it. A path that is a symbolic link is
// refused, whatever it points to.
void ExportarRelatorio(const RelatorioPreparado& relatorio, FormatoExportacao formato, const QString& caminho,
                       AndamentoExportacao* andamento = nullptr);
