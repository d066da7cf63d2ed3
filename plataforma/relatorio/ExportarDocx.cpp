#include "plataforma/relatorio/Formatos.h"

#include "plataforma/Erro.h"
#include "plataforma/NomePrograma.h"
#include "plataforma/relatorio/Grade.h"

#include <QDateTime>
#include <QIODevice>
#include <QXmlStreamWriter>

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>

namespace {

constexpr double kTwipsPorUnidade = 1440.0 / kUnidadesPorPolegada;
constexpr double kTwipsPorMm = 1440.0 / 25.4;

int twips(double unidades) { return qRound(unidades * kTwipsPorUnidade); }

// Word sizes fonts in half points; the report's pixel heights are of a 96-per-inch screen.
int meiosPontos(int pixels) { return 2 * qRound(pixels * 72.0 / kUnidadesPorPolegada); }

// word/document.xml, written by hand a page at a time: a big month's document runs to some
// hundred megabytes, which are compressed as they are made instead of being held whole, and
// QXmlStreamWriter would spend most of the time looking up the namespace of every tag.
class Documento {
public:
    Documento(const RelatorioPreparado& relatorio, ContagemPaginas& paginas)
        : m_relatorio(relatorio), m_grade(relatorio), m_paginas(paginas) {}

    // The next piece of the XML, or nothing once the document is complete.
    QByteArray proximo() {
        m_xml.clear();
        if (m_pagina == -1) {
            m_xml += R"(<?xml version="1.0" encoding="UTF-8"?>)"
                     R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
        } else if (m_pagina < m_grade.quantidadePaginas()) {
            // The document keeps the report's pages: each page's header lines as paragraphs
            // (without the page counter, which Word would not keep true) and a table of its own
            // rows, the next page starting on a new sheet. One table of every row makes a big
            // month too slow for office suites to lay out.
            escreverPagina(m_grade.pagina(m_pagina), m_pagina > 0);
            m_paginas.feita();
        } else if (m_pagina == m_grade.quantidadePaginas()) {
            escreverSecao();
            escrever("</w:body></w:document>");
        }
        ++m_pagina;
        return m_xml;
    }

private:
    // Literals keep their length from compile time; the XML is made of little else.
    void escrever(QByteArrayView pedaco) { m_xml.append(pedaco); }

    void numero(qint64 n) {
        char digitos[24];
        const auto fim = std::to_chars(std::begin(digitos), std::end(digitos), n).ptr;
        m_xml.append(digitos, fim - digitos);
    }

    // Text as QXmlStreamWriter writes it: markup characters escaped, and the control characters
    // XML cannot hold left out.
    void texto(QStringView t) {
        const QByteArray utf8 = t.toUtf8();
        const bool simples = std::all_of(utf8.begin(), utf8.end(), [](char c) {
            return uchar(c) >= 0x20 && c != '<' && c != '>' && c != '&' && c != '"';
        });
        if (simples) {
            m_xml += utf8;
            return;
        }
        for (const char c : utf8) {
            switch (c) {
                case '<': escrever("&lt;"); break;
                case '>': escrever("&gt;"); break;
                case '&': escrever("&amp;"); break;
                case '"': escrever("&quot;"); break;
                default:
                    if (uchar(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') m_xml += c;
            }
        }
    }

    void alinhamento(Qt::Alignment a) {
        m_xml += a & Qt::AlignRight     ? R"(<w:jc w:val="right"/>)"
                 : a & Qt::AlignHCenter ? R"(<w:jc w:val="center"/>)"
                                        : R"(<w:jc w:val="left"/>)";
    }

    static const char* borda(const char* lado) {
        return lado[0] == 't' ? R"(<w:top w:val="single" w:sz="4" w:space="0" w:color="000000"/>)"
                              : R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="000000"/>)";
    }

    // The cell's lines as the page shows them, each ended by a break of our own, so that no
    // reader wraps them otherwise.
    void paragrafo(const CelulaGrade* celula, bool regraAbaixo) {
        const ItemPagina* item = celula ? celula->item : nullptr;
        escrever("<w:p><w:pPr>");
        if (m_quebrarAntes) {
            escrever("<w:pageBreakBefore/>");
            m_quebrarAntes = false;
        }
        if (regraAbaixo) m_xml += QByteArray("<w:pBdr>") + borda("bottom") + "</w:pBdr>";
        escrever(R"(<w:spacing w:before="0" w:after="0"/>)");
        if (item) alinhamento(item->alinhamento);
        escrever("</w:pPr>");
        if (celula && !celula->texto.isEmpty()) {
            escrever(R"(<w:r><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:cs="Arial"/>)");
            if (item->fonte.negrito) escrever("<w:b/>");
            escrever(R"(<w:sz w:val=")");
            numero(meiosPontos(item->fonte.alturaPixels));
            escrever(R"("/></w:rPr>)");
            for (qsizetype inicio = 0; inicio <= celula->texto.size();) {
                qsizetype fim = celula->texto.indexOf(u'\n', inicio);
                if (fim < 0) fim = celula->texto.size();
                if (inicio > 0) escrever("<w:br/>");
                escrever(R"(<w:t xml:space="preserve">)");
                texto(QStringView(celula->texto).mid(inicio, fim - inicio));
                escrever("</w:t>");
                inicio = fim + 1;
            }
            escrever("</w:r>");
        }
        escrever("</w:p>");
    }

    void escreverPagina(const QList<LinhaGrade>& linhas, bool novaFolha) {
        m_quebrarAntes = novaFolha;
        QList<const LinhaGrade*> tabela;
        for (const LinhaGrade& linha : linhas) {
            if (linha.tipo != TipoBanda::CabecalhoPagina) {
                tabela.append(&linha);
                continue;
            }
            for (const CelulaGrade& celula : linha.celulas) {
                if (!celula.item->dependePagina) paragrafo(&celula, linha.regraAbaixo);
            }
        }
        // A page without header lines still needs a paragraph to start its sheet.
        if (m_quebrarAntes) paragrafo(nullptr, false);
        if (!tabela.isEmpty()) escreverTabela(tabela);
    }

    void escreverCelula(const LinhaGrade& linha, int primeira, int ultima, const CelulaGrade* celula) {
        const ItemPagina* item = celula ? celula->item : nullptr;
        double largura = 0;
        for (int c = primeira; c <= ultima; ++c) largura += m_grade.larguras()[c];
        escrever(R"(<w:tc><w:tcPr><w:tcW w:w=")");
        numero(twips(largura));
        escrever(R"(" w:type="dxa"/>)");
        if (ultima > primeira) {
            escrever(R"(<w:gridSpan w:val=")");
            numero(ultima - primeira + 1);
            escrever(R"("/>)");
        }
        if (linha.regraAcima || linha.regraAbaixo) {
            escrever("<w:tcBorders>");
            if (linha.regraAcima) m_xml += borda("top");
            if (linha.regraAbaixo) m_xml += borda("bottom");
            escrever("</w:tcBorders>");
        }
        if (item && (item->alinhamento & Qt::AlignVCenter)) escrever(R"(<w:vAlign w:val="center"/>)");
        escrever("</w:tcPr>");
        paragrafo(celula, false);
        escrever("</w:tc>");
    }

    void escreverLinha(const LinhaGrade& linha) {
        // Like the report's text boxes, a row keeps its height and cuts what does not fit: a long
        // name wrapping over several lines would push the page's last rows onto another sheet.
        escrever(R"(<w:tr><w:trPr><w:trHeight w:val=")");
        numero(twips(linha.altura));
        escrever(R"(" w:hRule="exact"/>)");
        // Should a page's table still run over its sheet, the column titles go along.
        if (linha.tipo == TipoBanda::CabecalhoColunas) escrever("<w:tblHeader/>");
        escrever("</w:trPr>");
        int coluna = 0;
        for (const CelulaGrade& celula : linha.celulas) {
            for (; coluna < celula.primeira; ++coluna) escreverCelula(linha, coluna, coluna, nullptr);
            escreverCelula(linha, celula.primeira, celula.ultima, &celula);
            coluna = celula.ultima + 1;
        }
        for (; coluna < m_grade.larguras().size(); ++coluna) escreverCelula(linha, coluna, coluna, nullptr);
        escrever("</w:tr>");
    }

    void escreverTabela(const QList<const LinhaGrade*>& linhas) {
        double total = 0;
        for (double l : m_grade.larguras()) total += l;
        escrever(R"(<w:tbl><w:tblPr><w:tblW w:w=")");
        numero(twips(total));
        escrever(R"(" w:type="dxa"/><w:tblLayout w:type="fixed"/><w:tblCellMar>)");
        for (const char* lado : {"left", "right"}) {
            m_xml += QByteArray("<w:") + lado + R"( w:w=")";
            numero(twips(2));
            escrever(R"(" w:type="dxa"/>)");
        }
        escrever("</w:tblCellMar></w:tblPr><w:tblGrid>");
        for (double l : m_grade.larguras()) {
            escrever(R"(<w:gridCol w:w=")");
            numero(twips(l));
            escrever(R"("/>)");
        }
        escrever("</w:tblGrid>");
        for (const LinhaGrade* linha : linhas) escreverLinha(*linha);
        escrever("</w:tbl>");
    }

    void escreverSecao() {
        const QByteArray margem = QByteArray::number(qRound(m_relatorio.margemMm * kTwipsPorMm));
        escrever(R"(<w:sectPr><w:pgSz w:w=")");
        numero(qRound(m_relatorio.papelMm.width() * kTwipsPorMm));
        escrever(R"(" w:h=")");
        numero(qRound(m_relatorio.papelMm.height() * kTwipsPorMm));
        m_xml += R"("/><w:pgMar w:top=")" + margem + R"(" w:right=")" + margem + R"(" w:bottom=")" + margem +
                 R"(" w:left=")" + margem + R"(" w:header="0" w:footer="0" w:gutter="0"/></w:sectPr>)";
    }

    const RelatorioPreparado& m_relatorio;
    const Grade m_grade;
    ContagemPaginas& m_paginas;
    int m_pagina = -1;  // -1: the opening still to write
    QByteArray m_xml;
    bool m_quebrarAntes = false;  // the next paragraph starts a new sheet
};

QByteArray propriedades(const RelatorioPreparado& relatorio) {
    QByteArray conteudo;
    QXmlStreamWriter xml(&conteudo);
    const QString cp = QStringLiteral("http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    const QString dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
    const QString dcterms = QStringLiteral("http://purl.org/dc/terms/");
    const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
    xml.writeStartDocument();
    xml.writeNamespace(cp, QStringLiteral("cp"));
    xml.writeNamespace(dc, QStringLiteral("dc"));
    xml.writeNamespace(dcterms, QStringLiteral("dcterms"));
    xml.writeNamespace(xsi, QStringLiteral("xsi"));
    xml.writeStartElement(cp, QStringLiteral("coreProperties"));
    xml.writeTextElement(dc, QStringLiteral("title"), relatorio.titulo);
    xml.writeTextElement(dc, QStringLiteral("creator"), QString::fromLatin1(NomePrograma));
    xml.writeStartElement(dcterms, QStringLiteral("created"));
    xml.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("dcterms:W3CDTF"));
    xml.writeCharacters(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return conteudo;
}

const char kTiposConteudo[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
    R"(</Types>)";

const char kRelacoes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
    R"(</Relationships>)";

[[noreturn]] void falhaZip(const char* texto) {
    throw Erro(QStringLiteral("Erro ao compactar o documento: %1").arg(QString::fromUtf8(texto)));
}

// For errors of our own: the text is copied before the error is released.
[[noreturn]] void falhaZip(zip_error_t* erro) {
    const QByteArray texto = zip_error_strerror(erro);
    zip_error_fini(erro);
    falhaZip(texto.constData());
}

[[noreturn]] void falhaArquivo(zip_t* arquivo) {
    zip_error_t erro;
    zip_error_init_with_code(&erro, zip_error_code_zip(zip_get_error(arquivo)));
    zip_discard(arquivo);
    falhaZip(&erro);
}

// Hands libzip the document's XML piece by piece as it compresses it. An exception may not pass
// through libzip: it is kept here and raised again once libzip has given up.
struct LeituraDocumento {
    Documento& documento;
    QByteArray pedaco;
    qsizetype lidos = 0;
    bool fim = false;
    zip_error_t erro;
    std::exception_ptr excecao;
};

zip_int64_t lerDocumento(void* estado, void* dados, zip_uint64_t tamanho, zip_source_cmd_t comando) {
    auto* leitura = static_cast<LeituraDocumento*>(estado);
    switch (comando) {
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE: return 0;
        case ZIP_SOURCE_READ: {
            auto* saida = static_cast<char*>(dados);
            zip_uint64_t escritos = 0;
            try {
                while (escritos < tamanho && !leitura->fim) {
                    if (leitura->lidos == leitura->pedaco.size()) {
                        leitura->pedaco = leitura->documento.proximo();
                        leitura->lidos = 0;
                        leitura->fim = leitura->pedaco.isEmpty();
                        continue;
                    }
                    const qsizetype n = qsizetype(std::min<zip_uint64_t>(
                        tamanho - escritos, zip_uint64_t(leitura->pedaco.size() - leitura->lidos)));
                    std::memcpy(saida + escritos, leitura->pedaco.constData() + leitura->lidos, size_t(n));
                    leitura->lidos += n;
                    escritos += zip_uint64_t(n);
                }
            } catch (const std::bad_alloc&) {
                zip_error_set(&leitura->erro, ZIP_ER_MEMORY, 0);
                return -1;
            } catch (...) {
                leitura->excecao = std::current_exception();
                zip_error_set(&leitura->erro, ZIP_ER_INTERNAL, 0);
                return -1;
            }
            return zip_int64_t(escritos);
        }
        case ZIP_SOURCE_STAT:
            zip_stat_init(static_cast<zip_stat_t*>(dados));  // the size is known only at the end
            return sizeof(zip_stat_t);
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&leitura->erro, dados, tamanho);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: zip_error_set(&leitura->erro, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

void adicionar(zip_t* arquivo, const char* nome, zip_source_t* parte) {
    if (!parte) falhaArquivo(arquivo);
    if (zip_file_add(arquivo, nome, parte, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(parte);
        falhaArquivo(arquivo);
    }
}

// The zip archive is built in memory; every part's bytes must outlive zip_close. The document's
// XML is compressed as it is written.
QByteArray compactar(const QList<std::pair<const char*, QByteArray>>& partes, const char* nomeDocumento,
                     Documento& documento) {
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t* destino = zip_source_buffer_create(nullptr, 0, 0, &erro);
    if (!destino) falhaZip(&erro);
    std::unique_ptr<zip_source_t, decltype(&zip_source_free)> guardaDestino(destino, zip_source_free);
    zip_t* arquivo = zip_open_from_source(destino, ZIP_TRUNCATE, &erro);
    if (!arquivo) falhaZip(&erro);
    zip_source_keep(destino);  // closing the archive releases it once; it is read afterwards
    for (const auto& [nome, bytes] : partes)
        adicionar(arquivo, nome, zip_source_buffer(arquivo, bytes.constData(), zip_uint64_t(bytes.size()), 0));
    LeituraDocumento leitura{documento, {}, 0, false, {}, {}};
    zip_error_init(&leitura.erro);
    adicionar(arquivo, nomeDocumento, zip_source_function(arquivo, lerDocumento, &leitura));
    if (zip_close(arquivo) < 0) {
        if (leitura.excecao) {
            zip_discard(arquivo);
            std::rethrow_exception(leitura.excecao);
        }
        falhaArquivo(arquivo);
    }

    zip_stat_t estado;
    if (zip_source_stat(destino, &estado) < 0 || zip_source_open(destino) < 0)
        falhaZip(zip_error_strerror(zip_source_error(destino)));
    QByteArray resultado(qsizetype(estado.size), Qt::Uninitialized);
    const zip_int64_t lidos = zip_source_read(destino, resultado.data(), estado.size);
    zip_source_close(destino);
    if (lidos != zip_int64_t(estado.size)) falhaZip(zip_error_strerror(zip_source_error(destino)));
    return resultado;
}

}  // namespace

void GerarDocx(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas) {
    Documento documento(relatorio, paginas);
    destino.write(compactar(
        {
            {"[Content_Types].xml", QByteArray(kTiposConteudo)},
            {"_rels/.rels", QByteArray(kRelacoes)},
            {"docProps/core.xml", propriedades(relatorio)},
        },
        "word/document.xml", documento));
}
