#pragma once

class QIODevice;
struct RelatorioPreparado;

// Each export file's content written to the device as it is made, so a big month is never held
// whole; ExportarRelatorio hands them the file that replaces the old one once complete. A write
// that fails is left for the device to report.
void GerarPdf(const RelatorioPreparado& relatorio, QIODevice& destino);
void GerarXlsx(const RelatorioPreparado& relatorio, QIODevice& destino);
void GerarDocx(const RelatorioPreparado& relatorio, QIODevice& destino);
void GerarTexto(const RelatorioPreparado& relatorio, QIODevice& destino);

// Name written into the metadata of every exported document.
inline constexpr char kNomePrograma[] = "ExportacaoQuelvar";
