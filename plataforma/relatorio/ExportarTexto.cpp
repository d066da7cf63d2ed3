#include "plataforma/relatorio/Formatos.h"

#include "plataforma/Cp1252.h"
#include "plataforma/relatorio/Grade.h"

#include <QIODevice>

#include <algorithm>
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
    explicit Colunas(qsizetype quantidade)
        : m_usada(size_t(quantidade), false), m_largura(size_t(quantidade), 0), m_inicio(size_t(quantidade) + 1, 0) {}

    // A text over one column sizes it at once; the few over several (headers) are kept to widen
    // their last column once every single width is known, in concluir().
    void contar(const CelulaGrade& c) {
        if (!usadas(c.primeira, c.ultima) && temCaractere(c))
            std::fill(m_usada.begin() + c.primeira, m_usada.begin() + c.ultima + 1, true);
        if (c.primeira == c.ultima)
            m_largura[size_t(c.primeira)] = std::max(m_largura[size_t(c.primeira)], tamanho(c));
        else
            m_vaos.push_back({c.primeira, c.ultima, tamanho(c)});
    }

    void concluir() {
        posicionar();
        for (const Vao& v : m_vaos) {
            const int falta = v.tamanho - largura(v.primeira, v.ultima);
            const int ultima = ultimaUsada(v.primeira, v.ultima);
            if (falta > 0 && ultima >= 0) {
                m_largura[size_t(ultima)] += falta;
                posicionar();
            }
        }
    }

    int inicio(int coluna) const { return m_inicio[size_t(coluna)]; }
    // The characters from the first used column of the span to the end of its last.
    int largura(int primeira, int ultima) const {
        return std::max(m_inicio[size_t(ultima) + 1] - m_inicio[size_t(primeira)] - kEspacoEntreColunas, 0);
    }

    // The characters of the whole row, every used column side by side.
    int total() const { return largura(0, int(m_largura.size()) - 1); }

private:
    struct Vao {
        int primeira, ultima, tamanho;
    };

    // Where each column starts: after every used column before it and its gap.
    void posicionar() {
        for (size_t i = 0; i < m_largura.size(); ++i)
            m_inicio[i + 1] = m_inicio[i] + (m_usada[i] ? m_largura[i] + kEspacoEntreColunas : 0);
    }

    bool usadas(int primeira, int ultima) const {
        return std::all_of(m_usada.begin() + primeira, m_usada.begin() + ultima + 1, [](char u) { return u; });
    }

    int ultimaUsada(int primeira, int ultima) const {
        for (int i = ultima; i >= primeira; --i) {
            if (m_usada[size_t(i)]) return i;
        }
        return -1;
    }

    std::vector<char> m_usada;  // not vector<bool>: it is read for every cell
    std::vector<int> m_largura;
    std::vector<int> m_inicio;  // one more than the columns: the end of the last
    std::vector<Vao> m_vaos;
};

// A text the page shows on several lines, or one with line breaks of its own, would break the
// row: each break becomes a blank.
void quebrasEmBranco(char* inicio, char* fim) {
    std::replace_if(
        inicio, fim, [](char c) { return c == '\r' || c == '\n'; }, ' ');
}

// Every row of the report as the file holds it, gathered in one walk over the grid. What a box
// shows costs a measure of its text and, near its box's edge, a layout; the widths need every
// shown text before the first row is written, so each is worked out once and kept encoded, the
// cells side by side, rather than worked out again on a second walk over the pages.
class Linhas {
public:
    Linhas(const Grade& grade, Colunas& colunas, ContagemPaginas& paginas) {
        for (int p = 0; p < grade.quantidadePaginas(); ++p) {
            grade.paraCadaLinha(p, [&](const LinhaGrade& linha) {
                for (const CelulaGrade& celula : linha.celulas) {
                    colunas.contar(celula);
                    guardar(celula);
                }
                m_fimDaLinha.push_back(m_celulas.size());
            });
            paginas.feita();
        }
    }

    // Hands each row to escrever(celulas, quantas, bytes), bytes being the first cell's text.
    template <typename Funcao>
    void paraCada(Funcao&& escrever) const {
        size_t celula = 0;
        const char* bytes = m_bytes.constData();
        for (const size_t fim : m_fimDaLinha) {
            const char* const inicio = bytes;
            for (size_t c = celula; c < fim; ++c) bytes += m_celulas[c].bytes;
            escrever(m_celulas.data() + celula, fim - celula, inicio, bytes - inicio);
            celula = fim;
        }
    }

    struct Celula {
        int primeira;
        int ultima;
        int tamanho;  // characters, which the columns count
        int bytes;    // encoded: a pair beyond the BMP is one '?'
        Qt::Alignment alinhamento;
    };

private:
    void guardar(const CelulaGrade& celula) {
        // Room for the text grows by doubling, not by each text.
        if (m_usado + celula.texto.size() > m_bytes.size())
            m_bytes.resize(std::max(2 * m_bytes.size(), m_usado + celula.texto.size()));
        char* const inicio = m_bytes.data() + m_usado;
        char* const fim = cp1252::escrever(inicio, celula.texto);
        quebrasEmBranco(inicio, fim);
        m_usado += fim - inicio;
        m_celulas.push_back(
            {celula.primeira, celula.ultima, int(celula.texto.size()), int(fim - inicio), celula.item->alinhamento});
    }

    QByteArray m_bytes;
    qsizetype m_usado = 0;  // of m_bytes
    std::vector<Celula> m_celulas;
    std::vector<size_t> m_fimDaLinha;  // one past each row's last cell
};

// One row onto the file's bytes at destino: each cell's text aligned in its columns, trailing
// blanks cut (they carry nothing in a text file), and an empty row left out. Columns are counted
// in characters, as the widths were. Returns the end of what it wrote; destino has room for
// limite() bytes.
class Escrita {
public:
    explicit Escrita(const Colunas& colunas) : m_colunas(colunas) {}

    // Room enough for a row: at most every column's width before a text, plus its blanks to
    // align it, plus the texts themselves, plus the line end.
    qsizetype limite(qsizetype bytes) const { return 2 * qsizetype(m_colunas.total()) + 2 + bytes; }

    char* linha(char* destino, const Linhas::Celula* celulas, size_t quantas, const char* bytes) const {
        char* const inicioLinha = destino;
        qsizetype posicao = 0;
        for (const Linhas::Celula* c = celulas; c != celulas + quantas; ++c) {
            const int sobra = std::max(0, m_colunas.largura(c->primeira, c->ultima) - c->tamanho);
            const Qt::Alignment a = c->alinhamento;
            const int esquerda = a & Qt::AlignRight ? sobra : a & Qt::AlignHCenter ? sobra / 2 : 0;
            const qsizetype brancos = std::max<qsizetype>(m_colunas.inicio(c->primeira) - posicao, 0) + esquerda;
            destino = std::fill_n(destino, brancos, ' ');
            destino = std::copy_n(bytes, c->bytes, destino);
            bytes += c->bytes;
            posicao += brancos + c->tamanho;
        }
        while (destino != inicioLinha && destino[-1] == ' ') --destino;
        if (destino != inicioLinha) {
            *destino++ = '\r';
            *destino++ = '\n';
        }
        return destino;
    }

private:
    const Colunas& m_colunas;
};

}  // namespace

void GerarTexto(const RelatorioPreparado& relatorio, QIODevice& destino, ContagemPaginas& paginas) {
    const Grade grade(relatorio);
    Colunas colunas(grade.larguras().size());
    const Linhas linhas(grade, colunas, paginas);
    colunas.concluir();
    const Escrita escrita(colunas);
    // Written a block at a time: the rows, padded to their columns, are never held whole.
    constexpr qsizetype kBloco = 1 << 20;
    QByteArray bloco;
    qsizetype usado = 0;
    linhas.paraCada([&](const Linhas::Celula* celulas, size_t quantas, const char* bytes, qsizetype tamanho) {
        const qsizetype limite = escrita.limite(tamanho);
        if (usado + limite > bloco.size()) {
            if (usado > 0) destino.write(bloco.constData(), usado);
            usado = 0;
            bloco.resize(std::max(kBloco, limite));
        }
        usado = escrita.linha(bloco.data() + usado, celulas, quantas, bytes) - bloco.constData();
    });
    if (usado > 0) destino.write(bloco.constData(), usado);
}
