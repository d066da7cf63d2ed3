#include "Formatos.h"

#include "Antecipar.h"
#include "Cp1252.h"
#include "Grade.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kEspacoEntreColunas = 2;

int tamanho(const CelulaGrade& celula) { return int(celula.texto.size()); }

bool temCaractere(const CelulaGrade& celula) {
    return std::any_of(celula.texto.begin(), celula.texto.end(), [](QChar c) { return !c.isSpace(); });
}

// Fixed character columns: each as wide as its longest text; a text over several columns
// widens the last of them when it needs more. Columns that never hold a character are left out.
class Colunas {
public:
    explicit Colunas(const Grade& grade)
        : m_usada(size_t(grade.larguras().size()), false), m_largura(size_t(grade.larguras().size()), 0) {
        // A text over one column sizes it at once; the few over several (headers) are kept to
        // widen their last column once every single width is known.
        struct Vao {
            int primeira, ultima, tamanho;
        };
        std::vector<Vao> vaos;
        for (int p = 0; p < grade.quantidadePaginas(); ++p) {
            grade.paraCadaLinha(p, [&](const LinhaGrade& linha) {
                for (const CelulaGrade& c : linha.celulas) {
                    if (!usadas(c.primeira, c.ultima) && temCaractere(c))
                        std::fill(m_usada.begin() + c.primeira, m_usada.begin() + c.ultima + 1, true);
                    if (c.primeira == c.ultima)
                        m_largura[size_t(c.primeira)] = std::max(m_largura[size_t(c.primeira)], tamanho(c));
                    else
                        vaos.push_back({c.primeira, c.ultima, tamanho(c)});
                }
            });
        }
        for (const Vao& v : vaos) {
            const int falta = v.tamanho - largura(v.primeira, v.ultima);
            const int ultima = ultimaUsada(v.primeira, v.ultima);
            if (falta > 0 && ultima >= 0)
                m_largura[size_t(ultima)] += falta;
        }
        int posicao = 0;
        for (size_t i = 0; i < m_largura.size(); ++i) {
            m_inicio.push_back(posicao);
            if (m_usada[i])
                posicao += m_largura[i] + kEspacoEntreColunas;
        }
    }

    int inicio(int coluna) const { return m_inicio[size_t(coluna)]; }
    // The characters from the first used column of the span to the end of its last.
    int largura(int primeira, int ultima) const {
        int total = -kEspacoEntreColunas;
        for (int i = primeira; i <= ultima; ++i) {
            if (m_usada[size_t(i)])
                total += m_largura[size_t(i)] + kEspacoEntreColunas;
        }
        return std::max(total, 0);
    }

    // The characters of the whole row, every used column side by side.
    int total() const { return largura(0, int(m_largura.size()) - 1); }

private:
    bool usadas(int primeira, int ultima) const {
        return std::all_of(m_usada.begin() + primeira, m_usada.begin() + ultima + 1, [](bool u) { return u; });
    }

    int ultimaUsada(int primeira, int ultima) const {
        for (int i = ultima; i >= primeira; --i) {
            if (m_usada[size_t(i)])
                return i;
        }
        return -1;
    }

    std::vector<bool> m_usada;
    std::vector<int> m_largura;
    std::vector<int> m_inicio;
};

// A text the page shows on several lines, or one with line breaks of its own, would break the
// row: each break becomes a blank.
void quebrasEmBranco(char* inicio, char* fim) {
    for (const char quebra : {'\r', '\n'}) {
        for (char* c = inicio; (c = static_cast<char*>(std::memchr(c, quebra, size_t(fim - c)))) != nullptr;)
            *c = ' ';
    }
}

// Room enough for a row: at most every column's width before a text, plus its blanks to align
// it, plus the text itself, plus the line end.
qsizetype limiteDaLinha(const LinhaGrade& linha, const Colunas& colunas) {
    qsizetype limite = 2 * qsizetype(colunas.total()) + 2;
    for (const CelulaGrade& celula : linha.celulas)
        limite += celula.texto.size();
    return limite;
}

// One row of the grid onto the file's bytes at destino: each cell's text aligned in its columns,
// trailing blanks cut (they carry nothing in a text file), and an empty row left out. Columns are
// counted in characters, as the widths were. Returns the end of what it wrote; destino has room
// for limiteDaLinha() bytes.
char* escreverLinha(char* destino, const LinhaGrade& linha, const Colunas& colunas) {
    char* const inicioLinha = destino;
    qsizetype posicao = 0;
    for (const CelulaGrade& celula : linha.celulas) {
        const QString& texto = celula.texto;
        const int sobra = std::max(0, colunas.largura(celula.primeira, celula.ultima) - int(texto.size()));
        const Qt::Alignment a = celula.item->alinhamento;
        const int esquerda = a & Qt::AlignRight ? sobra : a & Qt::AlignHCenter ? sobra / 2 : 0;
        const qsizetype brancos = std::max<qsizetype>(colunas.inicio(celula.primeira) - posicao, 0) + esquerda;
        destino = std::fill_n(destino, brancos, ' ');
        char* const inicioTexto = destino;
        destino = cp1252::escrever(destino, texto);
        quebrasEmBranco(inicioTexto, destino);
        posicao += brancos + texto.size();
    }
    while (destino != inicioLinha && destino[-1] == ' ')
        --destino;
    if (destino != inicioLinha) {
        *destino++ = '\r';
        *destino++ = '\n';
    }
    return destino;
}

// The texts of a page lie scattered over the heap; asking for them all before the page is
// written lets the memory fetch them side by side.
void anteciparTextos(const PaginaPreparada& pagina) {
    for (const FaixaPagina& faixa : pagina.faixas) {
        for (const ItemPagina& item : faixa.itens)
            AnteciparLeitura(item.texto.constData());
    }
}

}  // namespace

// The grid is walked twice, for the widths and then for the rows, rather than kept: a big
// month's rows would take more memory than the second walk takes time.
void GerarTexto(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas) {
    const Grade grade(relatorio);
    const Colunas colunas(grade);
    // Written a block at a time, so the file is never held whole.
    constexpr qsizetype kBloco = 1 << 20;
    QByteArray bloco;
    qsizetype usado = 0;
    for (int p = 0; p < grade.quantidadePaginas(); ++p) {
        anteciparTextos(relatorio.paginas[p]);
        grade.paraCadaLinha(p, [&](const LinhaGrade& linha) {
            const qsizetype limite = limiteDaLinha(linha, colunas);
            if (usado + limite > bloco.size()) {
                if (usado > 0)
                    destino.write(bloco.constData(), usado);
                usado = 0;
                bloco.resize(std::max(kBloco, limite));
            }
            usado = escreverLinha(bloco.data() + usado, linha, colunas) - bloco.constData();
        });
        paginas.feita();
    }
    if (usado > 0)
        destino.write(bloco.constData(), usado);
}
