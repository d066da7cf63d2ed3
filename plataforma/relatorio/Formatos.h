#pragma once

#include "plataforma/relatorio/Exportacao.h"

class QIODevice;
struct RelatorioPreparado;

// The exports' side of AndamentoExportacao: each export counts its pages here as it writes them,
// and a stop asked for ends it with ExportacaoCancelada.
class ContagemPaginas {
public:
    ContagemPaginas(AndamentoExportacao* andamento, int total);
    void feita();

private:
    void perguntar() const;

    AndamentoExportacao* m_andamento;
    int m_total;
    int m_feitas = 0;
};

// Each export file's content written to the device; ExportarRelatorio hands them the file that
// replaces the old one once complete. Not every one streams: the PDF goes out page by page; the
// text file's rows are all gathered first, since its column widths need every text, then written
// in blocks; the Excel file is made by the library in a temporary folder and copied over; the
// Word file's document is compressed as it is made, but the whole zip is held in memory until it
// is written. A write that fails is left for the device to report.
void GerarPdf(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas);
void GerarXlsx(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas);
// The data rows alone, as a sheet to sort and filter, made like the Excel file.
void GerarPlanilhaDados(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas);
void GerarDocx(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas);
void GerarTexto(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas);
