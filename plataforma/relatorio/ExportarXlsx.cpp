#include "plataforma/relatorio/Formatos.h"

#include "plataforma/Erro.h"
#include "plataforma/Money.h"
#include "plataforma/NomePrograma.h"
#include "plataforma/relatorio/Expressao.h"
#include "plataforma/relatorio/Grade.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace {

constexpr double kPontosPorUnidade = 72.0 / kUnidadesPorPolegada;

// Excel measures a column in widths of the default font's digit, 7 pixels plus 5 of padding.
double larguraExcel(double unidades) { return std::max(0.0, (unidades - 5.0) / 7.0); }

double polegadas(double mm) { return mm / 25.4; }

// Read once per format: a big month has a few of them and a hundred thousand cells.
QString formatoNumero(const QString& formatoRelatorio) {
    static thread_local QHash<QString, QString> lidos;
    auto it = lidos.constFind(formatoRelatorio);
    if (it == lidos.constEnd()) {
        const int casas = CasasDoFormato(formatoRelatorio);
        it = lidos.insert(formatoRelatorio,
                          casas > 0 ? QStringLiteral("0.") + QString(casas, u'0') : QStringLiteral("0"));
    }
    return *it;
}

bool ehInteiro(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort: return true;
        default: return false;
    }
}

// How a cell is stored: numbers and dates stay numbers and dates, with the report's display
// format as the cell's number format.
struct ValorCelula {
    enum class Tipo { Texto, Numero, Data } tipo = Tipo::Texto;
    double numero = 0;
    QDate dia;
    QTime hora;  // midnight for a date alone
    QString formato;
};

// The page shows the whole value, or a date whose box cuts its time away (the date alone, then),
// or some other part of its text, which the cell then holds as text.
enum class Mostra { Valor, SoAData, Parte };

Mostra oQueMostra(const CelulaGrade& celula) {
    const ItemPagina& item = *celula.item;
    // Compared in place, without a trimmed copy of every cell's text.
    if (QStringView(celula.texto) == QStringView(item.texto).trimmed()) return Mostra::Valor;
    // A moment's text is its date, a blank and its time: the cell that holds what comes before
    // the blank holds the date alone.
    if (item.valor.typeId() == QMetaType::QDateTime && item.formato.isEmpty() &&
        QStringView(item.texto).startsWith(celula.texto) && item.texto.size() > celula.texto.size() &&
        item.texto[celula.texto.size()] == u' ' && !celula.texto.isEmpty())
        return Mostra::SoAData;
    return Mostra::Parte;
}

ValorCelula::Tipo tipoDe(const CelulaGrade& celula, Mostra mostra) {
    const QVariant& v = celula.item->valor;
    if (!v.isValid() || v.isNull()) return ValorCelula::Tipo::Texto;
    switch (mostra) {
        case Mostra::Parte: return ValorCelula::Tipo::Texto;
        case Mostra::SoAData: return ValorCelula::Tipo::Data;
        case Mostra::Valor: break;
    }
    if (!celula.item->formato.isEmpty() || ehInteiro(v)) return ValorCelula::Tipo::Numero;
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) return ValorCelula::Tipo::Data;
    return ValorCelula::Tipo::Texto;
}

ValorCelula classificar(const CelulaGrade& celula) {
    const ItemPagina& item = *celula.item;
    const QVariant& v = item.valor;
    const Mostra mostra = oQueMostra(celula);
    switch (tipoDe(celula, mostra)) {
        case ValorCelula::Tipo::Texto: return {};
        case ValorCelula::Tipo::Numero:
            if (!item.formato.isEmpty())
                return {ValorCelula::Tipo::Numero,
                        Money::deVariant(v).escalado() / 10000.0,
                        {},
                        {},
                        formatoNumero(item.formato)};
            return {ValorCelula::Tipo::Numero, v.toDouble(), {}, {}, QStringLiteral("0")};
        case ValorCelula::Tipo::Data: break;
    }
    // A date shown without its time keeps only the date, as a copy of the page would.
    const QTime hora =
        v.typeId() == QMetaType::QDate || mostra == Mostra::SoAData ? QTime(0, 0) : v.toDateTime().time();
    return {ValorCelula::Tipo::Data, 0, v.toDate(), hora,
            hora == QTime(0, 0) ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:mm:ss")};
}

// A number does not wrap in a sheet: a column too narrow for it shows ###. Arial's digits are
// 0.556 of the font's height wide, and digits are its widest characters in a number or date.
double larguraDoValor(const CelulaGrade& celula) {
    return celula.texto.size() * 0.556 * celula.item->fonte.alturaPixels + 6;
}

// A sheet name may not hold []:*?/\ and is at most 31 characters long.
QString nomePlanilha(const QString& titulo) {
    QString nome;
    for (QChar c : titulo) {
        if (!QStringLiteral("[]:*?/\\").contains(c)) nome += c;
    }
    nome = nome.trimmed().left(31);
    return nome.isEmpty() ? QStringLiteral("Relatório") : nome;
}

// A workbook being written, and the first error libxlsxwriter gave on the way: a call that fails
// lets the rest go on, and closing raises it.
class LivroXlsx {
public:
    explicit LivroXlsx(const QString& caminho) : m_livro(workbook_new(QFile::encodeName(caminho).constData())) {
        if (!m_livro) throw Erro(QStringLiteral("Não foi possível criar a planilha."));
    }
    // A workbook not closed is left unwritten: the export failed or was stopped.
    ~LivroXlsx() {
        if (m_livro) lxw_workbook_free(m_livro);
    }
    LivroXlsx(const LivroXlsx&) = delete;
    LivroXlsx& operator=(const LivroXlsx&) = delete;

    // Writes the file; the first error met on the way, if any, is raised here.
    void fechar() {
        const lxw_error erro = workbook_close(m_livro);
        m_livro = nullptr;
        verificar(erro);
        if (m_erro != LXW_NO_ERROR)
            throw Erro(QStringLiteral("Erro ao gerar a planilha: %1").arg(QString::fromUtf8(lxw_strerror(m_erro))));
    }

protected:
    void verificar(lxw_error erro) {
        if (erro != LXW_NO_ERROR && m_erro == LXW_NO_ERROR) m_erro = erro;
    }

    lxw_workbook* m_livro;

private:
    lxw_error m_erro = LXW_NO_ERROR;
};

class Planilha : public LivroXlsx {
public:
    using LivroXlsx::LivroXlsx;

    void escrever(const RelatorioPreparado& relatorio, ContagemPaginas& paginas) {
        const QByteArray titulo = relatorio.titulo.toUtf8();
        lxw_doc_properties propriedades{};
        propriedades.title = const_cast<char*>(titulo.constData());
        propriedades.author = const_cast<char*>(NomePrograma);
        propriedades.company = const_cast<char*>(NomePrograma);
        verificar(workbook_set_properties(m_livro, &propriedades));

        const Grade grade(relatorio);
        m_colunas = int(grade.larguras().size());
        m_larguras = grade.larguras();

        // Each report page starts on a new printed page, with its headers, as in the report.
        std::vector<lxw_row_t> quebras;
        for (int p = 0; p < grade.quantidadePaginas(); ++p) {
            if (p % kPaginasPorFolha == 0) {
                marcarQuebras(quebras);
                abrirFolha(relatorio, p / kPaginasPorFolha + 1);
            } else {
                quebras.push_back(m_linha);
            }
            grade.paraCadaLinha(p, [&](const LinhaGrade& linha) { escreverLinha(linha); });
            paginas.feita();
        }
        marcarQuebras(quebras);
        // The widths are known once every cell is written, the sheet keeps them until it closes.
        for (lxw_worksheet* folha : m_folhas) {
            for (int c = 0; c < m_colunas; ++c)
                verificar(
                    worksheet_set_column(folha, lxw_col_t(c), lxw_col_t(c), larguraExcel(m_larguras[c]), nullptr));
        }
    }

private:
    using Chave = std::tuple<bool, int, int, QString, bool, bool>;

    // A sheet holds at most 1,023 manual page breaks; a longer report goes on in another sheet,
    // which a printout also starts on a new page.
    static constexpr int kPaginasPorFolha = LXW_BREAKS_MAX + 1;

    void abrirFolha(const RelatorioPreparado& relatorio, int numero) {
        const QString sufixo = numero > 1 ? QStringLiteral(" (%1)").arg(numero) : QString();
        const QByteArray nome = (nomePlanilha(relatorio.titulo).left(31 - sufixo.size()).trimmed() + sufixo).toUtf8();
        m_folha = workbook_add_worksheet(m_livro, nome.constData());
        if (!m_folha) throw Erro(QStringLiteral("Não foi possível criar a planilha."));
        m_folhas.push_back(m_folha);
        m_linha = 0;
        worksheet_set_paper(m_folha, 9);  // A4
        worksheet_set_portrait(m_folha);
        const double margem = polegadas(relatorio.margemMm);
        worksheet_set_margins(m_folha, margem, margem, margem, margem);
        // One page wide in whatever reader prints it: each reader measures columns with its own
        // fonts, so a scale worked out here fits one reader and not the next. The height stays
        // free, which keeps the manual breaks.
        worksheet_fit_to_pages(m_folha, 1, 0);
    }

    // The breaks of the sheet just written; the list starts again for the next one.
    void marcarQuebras(std::vector<lxw_row_t>& quebras) {
        if (!quebras.empty()) {
            quebras.push_back(0);
            verificar(worksheet_set_h_pagebreaks(m_folha, quebras.data()));
        }
        quebras.clear();
    }

    lxw_format* formato(const ItemPagina* item, const QString& numero, const LinhaGrade& linha) {
        const Chave chave{item && item->fonte.negrito,
                          item ? item->fonte.alturaPixels : 0,
                          item ? int(item->alinhamento) : 0,
                          numero,
                          linha.regraAcima,
                          linha.regraAbaixo};
        auto [it, novo] = m_formatos.try_emplace(chave, nullptr);
        if (!novo) return it->second;
        lxw_format* f = workbook_add_format(m_livro);
        if (item) {
            format_set_font_name(f, "Arial");
            format_set_font_size(f, std::round(item->fonte.alturaPixels * kPontosPorUnidade));
            if (item->fonte.negrito) format_set_bold(f);
            const Qt::Alignment a = item->alinhamento;
            format_set_align(f, a & Qt::AlignRight     ? LXW_ALIGN_RIGHT
                                : a & Qt::AlignHCenter ? LXW_ALIGN_CENTER
                                                       : LXW_ALIGN_LEFT);
            format_set_align(f, a & Qt::AlignVCenter ? LXW_ALIGN_VERTICAL_CENTER : LXW_ALIGN_VERTICAL_TOP);
            format_set_text_wrap(f);
        }
        if (!numero.isEmpty()) format_set_num_format(f, numero.toUtf8().constData());
        if (linha.regraAcima) format_set_top(f, LXW_BORDER_THIN);
        if (linha.regraAbaixo) format_set_bottom(f, LXW_BORDER_THIN);
        it->second = f;
        return f;
    }

    void escreverLinha(const LinhaGrade& linha) {
        verificar(worksheet_set_row(m_folha, m_linha, linha.altura * kPontosPorUnidade, nullptr));
        QList<bool> ocupadas(m_colunas, false);
        for (const CelulaGrade& celula : linha.celulas) {
            escreverCelula(celula, linha);
            for (int c = celula.primeira; c <= celula.ultima; ++c) ocupadas[c] = true;
        }
        // A rule runs across the whole row, empty cells included.
        if (linha.regraAcima || linha.regraAbaixo) {
            for (int c = 0; c < m_colunas; ++c) {
                if (!ocupadas[c])
                    verificar(worksheet_write_blank(m_folha, m_linha, lxw_col_t(c), formato(nullptr, {}, linha)));
            }
        }
        ++m_linha;
    }

    void escreverCelula(const CelulaGrade& celula, const LinhaGrade& linha) {
        const ItemPagina& item = *celula.item;
        const lxw_col_t coluna = lxw_col_t(celula.primeira);
        const ValorCelula valor = classificar(celula);
        lxw_format* f = formato(&item, valor.formato, linha);
        // A column is widened for a number or a date, which do not wrap; texts wrap in it.
        if (celula.primeira == celula.ultima && valor.tipo != ValorCelula::Tipo::Texto)
            m_larguras[celula.primeira] = std::max(m_larguras[celula.primeira], larguraDoValor(celula));

        if (celula.ultima > celula.primeira)
            verificar(worksheet_merge_range(m_folha, m_linha, coluna, m_linha, lxw_col_t(celula.ultima), "", f));
        switch (valor.tipo) {
            case ValorCelula::Tipo::Numero:
                verificar(worksheet_write_number(m_folha, m_linha, coluna, valor.numero, f));
                break;
            case ValorCelula::Tipo::Data: {
                const QDate d = valor.dia;
                const QTime t = valor.hora;
                lxw_datetime data{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
                verificar(worksheet_write_datetime(m_folha, m_linha, coluna, &data, f));
                break;
            }
            case ValorCelula::Tipo::Texto:
                if (!celula.texto.isEmpty())
                    verificar(worksheet_write_string(m_folha, m_linha, coluna, celula.texto.toUtf8().constData(), f));
                else if (celula.ultima == celula.primeira)
                    verificar(worksheet_write_blank(m_folha, m_linha, coluna, f));
                break;
        }
    }

    lxw_worksheet* m_folha = nullptr;
    std::vector<lxw_worksheet*> m_folhas;
    int m_colunas = 0;
    QList<double> m_larguras;
    lxw_row_t m_linha = 0;
    std::map<Chave, lxw_format*> m_formatos;
};

// The library writes to a path; the bytes then go on to their destination.
template <typename Livro>
void GerarPorArquivoTemporario(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas) {
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw Erro(QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(pasta.errorString()));
    const QString caminho = pasta.filePath(QStringLiteral("relatorio.xlsx"));
    {
        Livro livro(caminho);
        livro.escrever(relatorio, paginas);
        livro.fechar();
    }
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler a planilha gerada: %1").arg(arquivo.errorString()));
    QByteArray bloco(1 << 16, Qt::Uninitialized);
    for (qint64 lidos; (lidos = arquivo.read(bloco.data(), bloco.size())) > 0;) destino.write(bloco.constData(), lidos);
}

// The report's rows as a table to sort and filter: the column titles once, then one row per
// data band, each value in its own column as a number, a date or a text, with the filter on and
// the titles frozen. Page headers, page numbers and the footer's total stay out: they would sort
// among the rows.
class PlanilhaDados : public LivroXlsx {
public:
    using LivroXlsx::LivroXlsx;

    void escrever(const RelatorioPreparado& relatorio, ContagemPaginas& paginas) {
        m_folha = workbook_add_worksheet(m_livro, nomePlanilha(relatorio.titulo).toUtf8().constData());
        if (!m_folha) throw Erro(QStringLiteral("Não foi possível criar a planilha."));
        m_titulo = workbook_add_format(m_livro);
        format_set_bold(m_titulo);
        for (const PaginaPreparada& pagina : relatorio.paginas) {
            for (const FaixaPagina& faixa : pagina.faixas) {
                if (faixa.tipo == TipoBanda::CabecalhoColunas && m_linha == 0) escreverTitulos(faixa);
                if (faixa.tipo == TipoBanda::Dados) escreverDados(faixa);
            }
            paginas.feita();
        }
        for (int c = 0; c < int(m_larguras.size()); ++c)
            verificar(worksheet_set_column(m_folha, lxw_col_t(c), lxw_col_t(c), m_larguras[c], nullptr));
        if (m_linha > 0 && !m_larguras.isEmpty()) {
            verificar(worksheet_autofilter(m_folha, 0, 0, lxw_row_t(m_linha - 1), lxw_col_t(m_larguras.size() - 1)));
            worksheet_freeze_panes(m_folha, 1, 0);
            // Printed, every column on one page across, the titles on every page.
            verificar(worksheet_repeat_rows(m_folha, 0, 0));
        }
        worksheet_set_landscape(m_folha);
        worksheet_set_paper(m_folha, 9);  // A4
        worksheet_fit_to_pages(m_folha, 1, 0);
    }

private:
    // The band's texts from left to right, rules left out.
    static QList<const ItemPagina*> textos(const FaixaPagina& faixa) {
        QList<const ItemPagina*> itens;
        for (const ItemPagina& item : faixa.itens)
            if (item.tipo == ObjetoRelatorio::Tipo::Texto) itens << &item;
        std::stable_sort(itens.begin(), itens.end(),
                         [](const ItemPagina* a, const ItemPagina* b) { return a->caixa.left() < b->caixa.left(); });
        return itens;
    }

    void escreverTitulos(const FaixaPagina& faixa) {
        int coluna = 0;
        for (const ItemPagina* item : textos(faixa)) {
            const QString texto = item->texto.simplified();
            medir(coluna, texto.size());
            verificar(worksheet_write_string(m_folha, 0, lxw_col_t(coluna++), texto.toUtf8().constData(), m_titulo));
        }
        m_linha = 1;
    }

    void escreverDados(const FaixaPagina& faixa) {
        // A sheet holds 1,048,576 rows; a report longer than that does not fit one.
        if (m_linha > LXW_ROW_MAX - 1)
            throw Erro(QStringLiteral("O relatório tem mais linhas do que cabem numa planilha."));
        int coluna = 0;
        for (const ItemPagina* item : textos(faixa)) escreverValor(coluna++, *item);
        ++m_linha;
    }

    void escreverValor(int coluna, const ItemPagina& item) {
        const QVariant& v = item.valor;
        const lxw_col_t c = lxw_col_t(coluna);
        medir(coluna, item.texto.trimmed().size());
        if (!v.isValid() || v.isNull()) {
            if (!item.texto.trimmed().isEmpty())
                verificar(
                    worksheet_write_string(m_folha, m_linha, c, item.texto.trimmed().toUtf8().constData(), nullptr));
            return;
        }
        if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) {
            const QDateTime momento = v.toDateTime();
            const bool soData = v.typeId() == QMetaType::QDate;
            const QDate d = momento.date();
            const QTime t = momento.time();
            lxw_datetime data{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second())};
            const QString formato = soData ? QStringLiteral("dd/mm/yyyy") : QStringLiteral("dd/mm/yyyy hh:mm:ss");
            medir(coluna, formato.size());
            verificar(worksheet_write_datetime(m_folha, m_linha, c, &data, numero(formato)));
            return;
        }
        // Amounts (a value shown with decimals) get thousands separators; whole numbers such as a
        // document's number are shown as they are.
        if (!item.formato.isEmpty()) {
            const int casas = CasasDoFormato(item.formato);
            const QString formato =
                casas > 0 ? QStringLiteral("#,##0.") + QString(casas, u'0') : QStringLiteral("#,##0");
            medir(coluna, item.texto.trimmed().size() + item.texto.trimmed().size() / 3);
            verificar(
                worksheet_write_number(m_folha, m_linha, c, Money::deVariant(v).escalado() / 10000.0, numero(formato)));
            return;
        }
        if (ehInteiro(v)) {
            verificar(worksheet_write_number(m_folha, m_linha, c, v.toDouble(), numero(QStringLiteral("0"))));
            return;
        }
        verificar(worksheet_write_string(m_folha, m_linha, c, item.texto.trimmed().toUtf8().constData(), nullptr));
    }

    lxw_format* numero(const QString& formato) {
        lxw_format*& f = m_numeros[formato];
        if (!f) {
            f = workbook_add_format(m_livro);
            format_set_num_format(f, formato.toUtf8().constData());
        }
        return f;
    }

    // Columns as wide as their longest text, in widths of a digit, with room for the filter's
    // button beside a title.
    void medir(int coluna, qsizetype caracteres) {
        if (coluna >= m_larguras.size()) m_larguras.resize(coluna + 1, 8.0);
        m_larguras[coluna] = std::max(m_larguras[coluna], std::min(60.0, double(caracteres) * 1.1 + 3));
    }

    lxw_worksheet* m_folha = nullptr;
    lxw_format* m_titulo = nullptr;
    std::map<QString, lxw_format*> m_numeros;
    QList<double> m_larguras;
    lxw_row_t m_linha = 0;
};

}  // namespace

void GerarXlsx(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas) {
    GerarPorArquivoTemporario<Planilha>(relatorio, destino, paginas);
}

void GerarPlanilhaDados(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas) {
    GerarPorArquivoTemporario<PlanilhaDados>(relatorio, destino, paginas);
}
