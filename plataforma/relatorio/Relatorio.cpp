#include "plataforma/relatorio/Relatorio.h"

#include "plataforma/relatorio/Expressao.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Band heights are decimals of a unit; a sum that equals the page must still fit.
constexpr double kFolga = 1e-6;

double altura(const Banda& banda) { return banda.vazia() ? 0 : banda.altura; }

// Which rows each page holds: the page header and the column header on every page, then data
// bands while they fit, the footer after the last row.
std::vector<PaginasPreparadas::Limites> diagramar(const ModeloRelatorio& modelo, int linhas) {
    const double alturaUtil = (modelo.papelMm.height() - 2 * modelo.margemMm) * kUnidadesPorMm;
    const double inicioConteudo = altura(modelo.cabecalhoPagina) + altura(modelo.cabecalhoColunas);
    std::vector<PaginasPreparadas::Limites> paginas;
    double y = 0;
    auto novaPagina = [&] {
        paginas.push_back({paginas.empty() ? 0 : paginas.back().primeiraLinha + paginas.back().linhas, 0, false});
        y = inicioConteudo;
    };
    // A band taller than what is left goes to a new page; one taller than a whole page is
    // printed anyway and clipped by the paper, rather than opening new pages for ever.
    auto garantirEspaco = [&](const Banda& banda) {
        if (y + banda.altura > alturaUtil + kFolga && y > inicioConteudo) novaPagina();
    };

    novaPagina();
    for (int linha = 0; linha < linhas; ++linha) {
        garantirEspaco(modelo.dados);
        if (!modelo.dados.vazia()) y += modelo.dados.altura;
        ++paginas.back().linhas;
    }
    if (linhas > 0 && !modelo.rodape.vazia()) {
        garantirEspaco(modelo.rodape);
        paginas.back().rodape = true;
    }
    return paginas;
}

QList<ColunaRelatorio> colunasDosDados(const ModeloRelatorio& modelo, double margem) {
    QList<ColunaRelatorio> colunas;
    for (const ObjetoRelatorio& o : modelo.dados.objetos) {
        if (o.tipo == ObjetoRelatorio::Tipo::Texto) colunas.append({margem + o.caixa.left(), o.caixa.width()});
    }
    std::sort(colunas.begin(), colunas.end(),
              [](const ColunaRelatorio& a, const ColunaRelatorio& b) { return a.esquerda < b.esquerda; });
    return colunas;
}

}  // namespace

// What every page is made from: the template, the rows, and each printed object's content read
// once. Nothing here changes after the preparation, so pages are made on any thread.
struct PaginasPreparadas::Origem {
    ModeloRelatorio modelo;
    TabelaDados dados;
    int totalPaginas = 0;
    std::unordered_map<const ObjetoRelatorio*, ConteudoLido> conteudos;

    // Read at the preparation, so a template error raises there; a band that is never printed
    // (the footer of a report without rows) cannot fail it.
    void ler(const Banda& banda, ContextoExpressao& contexto) {
        for (const ObjetoRelatorio& objeto : banda.objetos) {
            if (objeto.tipo == ObjetoRelatorio::Tipo::Texto)
                conteudos.emplace(&objeto, ConteudoLido(objeto.conteudo, objeto.formato, contexto));
        }
    }

    ContextoExpressao contexto() const {
        ContextoExpressao c;
        c.dados = &dados;
        c.nomeDados = modelo.nomeDados;
        c.variaveis = &modelo.variaveis;
        c.totalPaginas = totalPaginas;
        return c;
    }

    ItemPagina preencher(const ObjetoRelatorio& objeto, QPointF origem, ContextoExpressao& contexto) const {
        ItemPagina item;
        item.tipo = objeto.tipo;
        item.caixa = objeto.caixa.translated(origem);
        item.fonte = objeto.fonte;
        item.alinhamento = objeto.alinhamento;
        item.formato = objeto.formato;
        if (objeto.tipo == ObjetoRelatorio::Tipo::Texto) {
            contexto.usouPagina = false;
            TextoAvaliado t = conteudos.at(&objeto).avaliar(contexto);
            item.texto = std::move(t.texto);
            item.valor = std::move(t.valor);
            item.dependePagina = contexto.usouPagina;
        }
        return item;
    }
};

PaginaPreparada PaginasPreparadas::operator[](qsizetype indice) const {
    const Limites& limites = m_paginas.at(size_t(indice));
    const Origem& o = *m_origem;
    const double margem = o.modelo.margemMm * kUnidadesPorMm;
    ContextoExpressao contexto = o.contexto();
    contexto.pagina = int(indice) + 1;

    PaginaPreparada pagina;
    pagina.faixas.reserve(2 + limites.linhas + (limites.rodape ? 1 : 0));
    double y = 0;
    auto colocar = [&](const Banda& banda, TipoBanda tipo, int linha) {
        if (banda.vazia()) return;
        contexto.linha = linha;
        FaixaPagina faixa{tipo, margem + y, banda.altura, {}};
        faixa.itens.reserve(banda.objetos.size());
        for (const ObjetoRelatorio& objeto : banda.objetos)
            faixa.itens.append(o.preencher(objeto, QPointF(margem, faixa.topo), contexto));
        pagina.faixas.append(std::move(faixa));
        y += banda.altura;
    };
    colocar(o.modelo.cabecalhoPagina, TipoBanda::CabecalhoPagina, -1);
    colocar(o.modelo.cabecalhoColunas, TipoBanda::CabecalhoColunas, -1);
    for (int linha = limites.primeiraLinha; linha < limites.primeiraLinha + limites.linhas; ++linha)
        colocar(o.modelo.dados, TipoBanda::Dados, linha);
    if (limites.rodape) colocar(o.modelo.rodape, TipoBanda::Rodape, o.dados.quantidadeLinhas() - 1);
    return pagina;
}

qsizetype PaginasPreparadas::bytes() const {
    return qsizetype(sizeof(Origem) + m_paginas.capacity() * sizeof(Limites)) +
           (m_origem ? m_origem->dados.bytes() : 0);
}

RelatorioPreparado PrepararPaginas(const ModeloRelatorio& modelo, TabelaDados dados, const QString& nomeArquivo) {
    RelatorioPreparado r;
    r.titulo = modelo.titulo;
    r.nomeArquivo = nomeArquivo.isEmpty() ? modelo.titulo : nomeArquivo;
    r.papelMm = modelo.papelMm;
    r.margemMm = modelo.margemMm;
    r.colunas = colunasDosDados(modelo, modelo.margemMm * kUnidadesPorMm);

    auto origem = std::make_shared<PaginasPreparadas::Origem>();
    origem->modelo = modelo;
    origem->dados = std::move(dados);
    r.paginas.m_paginas = diagramar(modelo, origem->dados.quantidadeLinhas());
    origem->totalPaginas = int(r.paginas.m_paginas.size());
    ContextoExpressao contexto = origem->contexto();
    origem->ler(origem->modelo.cabecalhoPagina, contexto);
    origem->ler(origem->modelo.cabecalhoColunas, contexto);
    if (origem->dados.quantidadeLinhas() > 0) {
        origem->ler(origem->modelo.dados, contexto);
        origem->ler(origem->modelo.rodape, contexto);
    }
    r.paginas.m_origem = std::move(origem);
    return r;
}

Relatorio::Relatorio(ModeloRelatorio modelo) : m_modelo(std::move(modelo)) {}

void Relatorio::Preparar(TabelaDados dados, const QString& nomeArquivo) {
    m_preparado.reset();
    m_preparado = std::make_shared<const RelatorioPreparado>(PrepararPaginas(m_modelo, std::move(dados), nomeArquivo));
}
