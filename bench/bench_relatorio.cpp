// The coupon report of one export run, for scripts/bench: the time and memory of preparing its
// pages and of each export, and of a floor for each export, the bare writer given the same
// strings: QPdfWriter drawing the same texts at the same places, libxlsxwriter writing the same
// cells (with styles of the same fonts and alignments, and the rows' heights), libzip zipping the
// same document parts, the same text lines written to a file.
//
//   bench_relatorio PASTA EMPRESA AAAA-MM-DD AAAA-MM-DD SAIDA [FORMATO...]
//
// PASTA holds sistema_zuv.ini; the run is the one with prescription. FORMATO (pdf, xlsx, docx,
// txt; all four when none is given) picks the exports to measure, each followed by its floor;
// one named more than once is measured that many times, for a profiler to see it above the
// preparation. Prints one line a step:
// name, seconds, the step's peak memory above what the process held before it in bytes, and the
// processor seconds it took (steadier than the clock on a busy machine).

#include "dados/ConfiguracaoExportacao.h"
#include "dados/RelatoriosCupons.h"
#include "dados/ServicoGeracao.h"
#include "dados/UDados.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Memoria.h"
#include "plataforma/Money.h"
#include "plataforma/Pastas.h"
#include "plataforma/relatorio/Exportacao.h"
#include "plataforma/relatorio/Grade.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <xlsxwriter.h>
#include <zip.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>

namespace {

QString g_saida;

void medir(const char* nome, const std::function<void()>& passo) {
    ReiniciarPicoMemoria();
    const qint64 antes = MemoriaAtual();
    QElapsedTimer relogio;
    relogio.start();
    const std::clock_t inicio = std::clock();
    passo();
    const double segundos = relogio.nsecsElapsed() / 1e9;
    const double processador = double(std::clock() - inicio) / CLOCKS_PER_SEC;
    std::printf("%s %.3f %lld %.3f\n", nome, segundos, PicoMemoria() - antes, processador);
    std::fflush(stdout);
}

QString arquivo(const QString& nome) { return QDir(g_saida).filePath(nome); }

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + caminho.toStdString());
    return f.readAll();
}

// --- the floors ---

QFont fonte(const FonteRelatorio& f) {
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(f.alturaPixels);
    font.setBold(f.negrito);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// The floor draws pages made beforehand: making them is the export's work, not the writer's.
void pisoPdf(const RelatorioPreparado& r, const std::vector<PaginaPreparada>& paginas,
             const QString& nome = QStringLiteral("piso.pdf")) {
    QPdfWriter pdf(arquivo(nome));
    pdf.setPageSize(QPageSize(r.papelMm, QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter pintor(&pdf);
    const double escala = pdf.resolution() / kUnidadesPorPolegada;
    pintor.scale(escala, escala);
    std::map<std::pair<int, bool>, std::pair<QFont, double>> fontes;
    for (size_t p = 0; p < paginas.size(); ++p) {
        if (p > 0) pdf.newPage();
        for (const FaixaPagina& faixa : paginas[p].faixas) {
            for (const ItemPagina& item : faixa.itens) {
                if (item.tipo == ObjetoRelatorio::Tipo::Regra) {
                    pintor.drawLine(item.caixa.topLeft(), item.caixa.topRight());
                    continue;
                }
                auto [it, nova] = fontes.try_emplace({item.fonte.alturaPixels, item.fonte.negrito});
                if (nova) it->second = {fonte(item.fonte), QFontMetricsF(fonte(item.fonte)).ascent()};
                pintor.setFont(it->second.first);
                pintor.drawText(item.caixa.topLeft() + QPointF(2, 1 + it->second.second), item.texto);
            }
        }
    }
}

// A cell as the sheet stores it: its value, and a style standing for the font, alignment and
// number format the report gives it; a row's first cell carries the row's height.
struct CelulaPiso {
    lxw_row_t linha;
    lxw_col_t coluna;
    QByteArray texto;  // empty for a number
    double numero;
    int estilo;
    double altura;  // points; 0 for every cell but a row's first
};

// The number a cell of a value, date or integer holds (dates as Excel's day count).
double valorNumerico(const ItemPagina& item) {
    if (!item.formato.isEmpty()) return Money::deVariant(item.valor).escalado() / 10000.0;
    if (item.valor.typeId() == QMetaType::QDateTime) {
        const QDateTime momento = item.valor.toDateTime();
        return QDate(1899, 12, 30).daysTo(momento.date()) + momento.time().msecsSinceStartOfDay() / 86400000.0;
    }
    return item.valor.toDouble();
}

std::vector<CelulaPiso> celulasDaGrade(const RelatorioPreparado& r) {
    std::vector<CelulaPiso> celulas;
    const Grade grade(r);
    lxw_row_t linha = 0;
    for (int p = 0; p < grade.quantidadePaginas(); ++p) {
        for (const LinhaGrade& l : grade.pagina(p)) {
            double altura = l.altura * 0.75;
            for (const CelulaGrade& c : l.celulas) {
                const bool numero = c.item->valor.typeId() == QMetaType::Int || !c.item->formato.isEmpty() ||
                                    c.item->valor.typeId() == QMetaType::QDateTime;
                const int alinhamento = c.item->alinhamento & Qt::AlignRight     ? 2
                                        : c.item->alinhamento & Qt::AlignHCenter ? 1
                                                                                 : 0;
                const int estilo = (c.item->fonte.negrito ? 1 : 0) + 2 * alinhamento + 6 * (numero ? 1 : 0);
                celulas.push_back({linha, lxw_col_t(c.primeira), numero ? QByteArray() : c.texto.toUtf8(),
                                   numero ? valorNumerico(*c.item) : 0.0, estilo, altura});
                altura = 0;
            }
            ++linha;
        }
    }
    return celulas;
}

void pisoXlsx(const std::vector<CelulaPiso>& celulas) {
    lxw_workbook* livro = workbook_new(QFile::encodeName(arquivo(QStringLiteral("piso.xlsx"))).constData());
    lxw_worksheet* folha = workbook_add_worksheet(livro, nullptr);
    lxw_format* estilos[12];
    for (int e = 0; e < 12; ++e) {
        estilos[e] = workbook_add_format(livro);
        format_set_font_name(estilos[e], "Arial");
        format_set_font_size(estilos[e], 8);
        if (e % 2) format_set_bold(estilos[e]);
        format_set_align(estilos[e], (e / 2) % 3 == 2   ? LXW_ALIGN_RIGHT
                                     : (e / 2) % 3 == 1 ? LXW_ALIGN_CENTER
                                                        : LXW_ALIGN_LEFT);
        format_set_text_wrap(estilos[e]);
        if (e >= 6) format_set_num_format(estilos[e], "0.00");
    }
    for (const CelulaPiso& c : celulas) {
        if (c.altura > 0) worksheet_set_row(folha, c.linha, c.altura, nullptr);
        if (c.texto.isEmpty())
            worksheet_write_number(folha, c.linha, c.coluna, c.numero, estilos[c.estilo]);
        else
            worksheet_write_string(folha, c.linha, c.coluna, c.texto.constData(), estilos[c.estilo]);
    }
    workbook_close(livro);
}

// Every part of a zip file, by name.
std::vector<std::pair<std::string, QByteArray>> partesDoZip(const QString& caminho) {
    std::vector<std::pair<std::string, QByteArray>> partes;
    zip_t* zip = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, nullptr);
    for (zip_int64_t i = 0; zip && i < zip_get_num_entries(zip, 0); ++i) {
        zip_stat_t estado;
        zip_stat_index(zip, zip_uint64_t(i), 0, &estado);
        QByteArray bytes(qsizetype(estado.size), Qt::Uninitialized);
        zip_file_t* parte = zip_fopen_index(zip, zip_uint64_t(i), 0);
        zip_fread(parte, bytes.data(), estado.size);
        zip_fclose(parte);
        partes.emplace_back(estado.name, std::move(bytes));
    }
    if (zip) zip_discard(zip);
    return partes;
}

void pisoDocx(const std::vector<std::pair<std::string, QByteArray>>& partes) {
    const QString caminho = arquivo(QStringLiteral("piso.docx"));
    QFile::remove(caminho);
    zip_t* zip = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    for (const auto& [nome, bytes] : partes)
        zip_file_add(zip, nome.c_str(), zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0),
                     ZIP_FL_ENC_UTF_8);
    zip_close(zip);
}

void pisoTexto(const QStringList& linhas) {
    QSaveFile arquivoTexto(arquivo(QStringLiteral("piso.txt")));
    arquivoTexto.open(QIODevice::WriteOnly);
    for (const QString& linha : linhas) arquivoTexto.write(cp1252::codificar(linha) + "\r\n");
    arquivoTexto.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication aplicacao(argc, argv);
    const QStringList args = aplicacao.arguments();
    if (args.size() < 6) {
        std::fprintf(stderr, "uso: bench_relatorio PASTA EMPRESA AAAA-MM-DD AAAA-MM-DD SAIDA [FORMATO...]\n");
        return 2;
    }
    DefinirPastaConfiguracao(args[1]);
    const QDate de = QDate::fromString(args[3], Qt::ISODate);
    const QDate ate = QDate::fromString(args[4], Qt::ISODate);
    g_saida = args[5];
    const QStringList formatos = args.size() > 6 ? args.mid(6)
                                                 : QStringList{QStringLiteral("pdf"), QStringLiteral("xlsx"),
                                                               QStringLiteral("docx"), QStringLiteral("txt")};
    try {
        TDadosExportacao::Conectar();
        const PedidoGeracao pedido{
            .empresa = args[2].toInt(),
            .vendas = TipoVendas::ComReceita,
            .tipoData = TipoData::Lancamento,
            .de = de,
            .ate = ate,
            .diretorio = g_saida,
            .guardarCupons = true,
            .cnpjMatriz = ConfiguracaoExportacao::LerCNPJMatriz(),
            .nomeMatriz = ConfiguracaoExportacao::LerNomeMatriz(),
        };
        TabelaDados cupons = ExecutarGeracao(pedido, nullptr).execucoes.first().cupons;

        Relatorio relatorio(ModeloRelPromed());
        medir("preparo", [&] { PrepararRelatorio(relatorio, de, ate, std::move(cupons)); });
        const RelatorioPreparado& r = *relatorio.preparado();
        std::printf("paginas %lld\n", qlonglong(r.paginas.size()));
        // What the report keeps for each page once prepared: its share of the rows and its bounds.
        std::printf("bytes_por_pagina %lld\n", qlonglong(r.paginas.bytes() / std::max<qsizetype>(r.paginas.size(), 1)));

        // What a process does once, whichever writer comes first: reading the font database,
        // loading each font of the report and the glyphs its pages use. Done before both, so the
        // first export measured does not pay it for its floor.
        {
            std::vector<PaginaPreparada> primeiras;
            for (qsizetype p = 0; p < std::min<qsizetype>(r.paginas.size(), 10); ++p) primeiras.push_back(r.paginas[p]);
            pisoPdf(r, primeiras, QStringLiteral("aquecimento.pdf"));
        }

        // Each export and then its floor, one beside the other: a machine whose pace drifts
        // slows both alike.
        for (const QString& nome : formatos) {
            for (FormatoExportacao f : {FormatoExportacao::Pdf, FormatoExportacao::Excel, FormatoExportacao::Word,
                                        FormatoExportacao::Texto}) {
                if (ExtensaoArquivo(f) == nome)
                    medir(qPrintable(nome),
                          [&] { ExportarRelatorio(r, f, arquivo(QStringLiteral("relatorio.") + nome)); });
            }
            if (nome == QLatin1String("pdf")) {
                const std::vector<PaginaPreparada> paginas(r.paginas.begin(), r.paginas.end());
                medir("piso_pdf", [&] { pisoPdf(r, paginas); });
            } else if (nome == QLatin1String("xlsx")) {
                const std::vector<CelulaPiso> celulas = celulasDaGrade(r);
                medir("piso_xlsx", [&] { pisoXlsx(celulas); });
            } else if (nome == QLatin1String("docx")) {
                const auto partes = partesDoZip(arquivo(QStringLiteral("relatorio.docx")));
                medir("piso_docx", [&] { pisoDocx(partes); });
            } else if (nome == QLatin1String("txt")) {
                QStringList linhas =
                    cp1252::decodificar(ler(arquivo(QStringLiteral("relatorio.txt")))).split(QStringLiteral("\r\n"));
                linhas.removeLast();
                medir("piso_txt", [&] { pisoTexto(linhas); });
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
