#include "plataforma/relatorio/Busca.h"

#include "plataforma/relatorio/Pintor.h"

#include <QStringMatcher>

#include <algorithm>
#include <array>

namespace {

// A character without its accents and case: its canonical decomposition's first character
// (the letter under the marks), case-folded; blanks of every kind a plain blank; a mark of its
// own nothing (0).
char16_t dobrar(char16_t c) {
    QChar letra(c);
    if (letra.isSpace()) return u' ';
    if (letra.category() == QChar::Mark_NonSpacing) return 0;
    while (letra.decompositionTag() == QChar::Canonical) letra = letra.decomposition().front();
    return letra.toCaseFolded().unicode();
}

// The Latin letters, where nearly every text of a report lies, looked up rather than decomposed.
constexpr char16_t kFimDaTabela = 0x250;

const std::array<char16_t, kFimDaTabela>& tabela() {
    static const std::array<char16_t, kFimDaTabela> dobrados = [] {
        std::array<char16_t, kFimDaTabela> t{};
        for (char16_t c = 0; c < kFimDaTabela; ++c) t[c] = dobrar(c);
        return t;
    }();
    return dobrados;
}

void acrescentarDobrado(QString& destino, QStringView texto) {
    const std::array<char16_t, kFimDaTabela>& t = tabela();
    for (QChar c : texto) {
        const char16_t u = c.unicode();
        // Halves of a character beyond the BMP stay as they are.
        const char16_t d = u < kFimDaTabela ? t[u] : c.isSurrogate() ? u : dobrar(u);
        if (d) destino += QChar(d);
    }
}

}  // namespace

QString DobrarParaBusca(QStringView texto) {
    QString dobrado;
    dobrado.reserve(texto.size());
    acrescentarDobrado(dobrado, texto);
    return dobrado;
}

IndiceBusca::IndiceBusca(std::shared_ptr<const RelatorioPreparado> relatorio) : m_relatorio(std::move(relatorio)) {
    TextosMostrados mostrados;
    for (int p = 0; p < m_relatorio->paginas.size(); ++p) {
        const PaginaPreparada pagina = m_relatorio->paginas[p];
        for (const FaixaPagina& faixa : pagina.faixas) {
            for (const ItemPagina& item : faixa.itens) {
                if (item.tipo != ObjetoRelatorio::Tipo::Texto) continue;
                acrescentarDobrado(m_textos, mostrados.de(item));
                m_entradas.push_back({item.caixa, p, m_textos.size()});
                m_textos += u'\n';
            }
        }
    }
    m_textos.squeeze();
}

QList<IndiceBusca::Achado> IndiceBusca::procurar(const QString& texto) const {
    const QString procurado = DobrarParaBusca(texto.trimmed());
    QList<Achado> achados;
    if (procurado.isEmpty()) return achados;
    // One pass over the whole block; each hit is given to the text it falls in, once.
    const QStringMatcher busca(procurado);
    auto entrada = m_entradas.begin();
    for (qsizetype p = busca.indexIn(m_textos); p >= 0; p = busca.indexIn(m_textos, p)) {
        entrada =
            std::lower_bound(entrada, m_entradas.end(), p, [](const Entrada& e, qsizetype pos) { return e.fim < pos; });
        achados.append({entrada->pagina, entrada->caixa});
        p = entrada->fim + 1;
    }
    return achados;
}
