#include "Formatos.h"

#include "Cp1252.h"
#include "Grade.h"

#include <QIODevice>

#include <algorithm>

namespace {

constexpr int kEspacoEntreColunas = 2;

int tamanho(const CelulaGrade& celula) { return int(celula.item->texto.size()); }

bool temCaractere(const CelulaGrade& celula) {
    const QString& texto = celula.item->texto;
    return std::any_of(texto.begin(), texto.end(), [](QChar c) { return !c.isSpace(); });
}

// The grid is laid out a page at a time on each pass, rather than held whole for a big month.
template <typename Funcao>
void paraCadaCelula(const Grade& grade, Funcao funcao) {
    for (int p = 0; p < grade.quantidadePaginas(); ++p) {
        for (const LinhaGrade& linha : grade.pagina(p)) {
            for (const CelulaGrade& celula : linha.celulas)
                funcao(celula);
        }
    }
}

// Fixed character columns: each as wide as its longest text; a text over several columns
// widens the last of them when it needs more. Columns that never hold a character are left out.
class Colunas {
public:
    explicit Colunas(const Grade& grade)
        : m_usada(grade.larguras().size(), false), m_largura(grade.larguras().size(), 0) {
        // One pass over the grid: a text over one column sizes it at once; the few over several
        // (headers) are kept to widen their last column once every single width is known.
        struct Vao {
            int primeira, ultima, tamanho;
        };
        QList<Vao> vaos;
        paraCadaCelula(grade, [&](const CelulaGrade& c) {
            if (temCaractere(c)) {
                for (int i = c.primeira; i <= c.ultima; ++i)
                    m_usada[i] = true;
            }
            if (c.primeira == c.ultima)
                m_largura[c.primeira] = std::max(m_largura[c.primeira], tamanho(c));
            else
                vaos.append({c.primeira, c.ultima, tamanho(c)});
        });
        for (const Vao& v : vaos) {
            const int falta = v.tamanho - largura(v.primeira, v.ultima);
            const int ultima = ultimaUsada(v.primeira, v.ultima);
            if (falta > 0 && ultima >= 0)
                m_largura[ultima] += falta;
        }
        int posicao = 0;
        for (int i = 0; i < m_largura.size(); ++i) {
            m_inicio.append(posicao);
            if (m_usada[i])
                posicao += m_largura[i] + kEspacoEntreColunas;
        }
    }

    int inicio(int coluna) const { return m_inicio[coluna]; }
    // The characters from the first used column of the span to the end of its last.
    int largura(int primeira, int ultima) const {
        int total = -kEspacoEntreColunas;
        for (int i = primeira; i <= ultima; ++i) {
            if (m_usada[i])
                total += m_largura[i] + kEspacoEntreColunas;
        }
        return std::max(total, 0);
    }

private:
    int ultimaUsada(int primeira, int ultima) const {
        for (int i = ultima; i >= primeira; --i) {
            if (m_usada[i])
                return i;
        }
        return -1;
    }

    QList<bool> m_usada;
    QList<int> m_largura;
    QList<int> m_inicio;
};

// One row of the grid onto the file's bytes: each cell's text aligned in its columns, line breaks
// inside a text as blanks, trailing blanks cut (they carry nothing in a text file), and an empty
// row left out. Columns are counted in characters, as the widths were.
void escreverLinha(QByteArray& saida, const LinhaGrade& linha, const Colunas& colunas) {
    const qsizetype inicioLinha = saida.size();
    qsizetype posicao = 0;
    for (const CelulaGrade& celula : linha.celulas) {
        const QString& texto = celula.item->texto;
        const int sobra = std::max(0, colunas.largura(celula.primeira, celula.ultima) - int(texto.size()));
        const Qt::Alignment a = celula.item->alinhamento;
        const int esquerda = a & Qt::AlignRight ? sobra : a & Qt::AlignHCenter ? sobra / 2 : 0;
        const qsizetype brancos = std::max<qsizetype>(colunas.inicio(celula.primeira) - posicao, 0) + esquerda;
        saida.append(brancos, ' ');
        const qsizetype inicioTexto = saida.size();
        cp1252::acrescentar(saida, texto);
        std::replace_if(saida.begin() + inicioTexto, saida.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        posicao += brancos + texto.size();
    }
    while (saida.size() > inicioLinha && saida.endsWith(' '))
        saida.chop(1);
    if (saida.size() > inicioLinha)
        saida.append("\r\n");
}

}  // namespace

void GerarTexto(const RelatorioPreparado& relatorio, QIODevice& destino) {
    const Grade grade(relatorio);
    const Colunas colunas(grade);
    QByteArray resultado;
    for (int p = 0; p < grade.quantidadePaginas(); ++p) {
        for (const LinhaGrade& linha : grade.pagina(p))
            escreverLinha(resultado, linha, colunas);
    }
    destino.write(resultado);
}
