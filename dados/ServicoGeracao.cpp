#include "dados/ServicoGeracao.h"

#include "dados/CancelamentoGeracao.h"
#include "dados/ConexaoCompartilhada.h"
#include "dados/ConfiguracaoFiliais.h"
#include "dados/ExecucaoExportacao.h"
#include "dados/PastaSaida.h"
#include "dao/UDao.h"

#include <QLocale>
#include <QSqlDatabase>

#include <algorithm>

namespace {

// The generation's own connection: the temporary table of its runs lives there, and it is
// released however the generation ends.
class ConexaoPropria {
public:
    explicit ConexaoPropria(int limiteLeituraSegundos)
        : m_conexao(ConexaoCompartilhada::AbrirPropria(limiteLeituraSegundos)) {}
    ~ConexaoPropria() { TDao::Liberar(m_conexao); }
    ConexaoPropria(const ConexaoPropria&) = delete;
    ConexaoPropria& operator=(const ConexaoPropria&) = delete;

    const QSqlDatabase& conexao() const { return m_conexao; }

private:
    QSqlDatabase m_conexao;
};

// The lines no coupon holds are said beside the run's own text, so the clerk who compares the
// report or the file with the ERP knows what is missing and why.
QString avisoSemMovimento(const ExecucaoGeracao& execucao) {
    const int linhas = execucao.linhasSemMovimento;
    if (linhas == 0) return {};
    return QStringLiteral(" %1, no total de %2, %3 fora do arquivo e do relatório: sem lançamento no movimento.")
        .arg(linhas == 1 ? QStringLiteral("1 linha de venda") : QStringLiteral("%1 linhas de venda").arg(linhas),
             Reais(execucao.totalSemMovimento.centavos()),
             linhas == 1 ? QStringLiteral("ficou") : QStringLiteral("ficaram"));
}

QString Milhares(int quantidade) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(quantidade); }

// "<id> - <name>..." of every run, each branch once, in the order of their ids.
QStringList FiliaisDasExecucoes(const ResultadoGeracao& resultado, QStringList ExecucaoGeracao::*lista) {
    QStringList filiais;
    for (const ExecucaoGeracao& execucao : resultado.execucoes) filiais += execucao.*lista;
    filiais.removeDuplicates();
    std::stable_sort(filiais.begin(), filiais.end(), [](const QString& a, const QString& b) {
        return a.section(u' ', 0, 0).toInt() < b.section(u' ', 0, 0).toInt();
    });
    return filiais;
}

ResultadoGeracao gerar(const PedidoGeracao& pedido, IProgresso* progresso, CancelamentoGeracao* cancelamento) {
    if (cancelamento) cancelamento->Conferir();
    // Both runs of "Ambos" under one hold of the folder, taken before anything else is tried.
    const PastaSaida pasta(pedido.diretorio);
    const ConexaoPropria conexao(pedido.tempoLimiteSegundos);
    // For "Ambos", the server builds the second run's table while the first run's file is
    // finished and verified: one statement on the server at a time, and no wait in between.
    PreparoAntecipado segundaTabela(conexao.conexao());
    ResultadoGeracao resultado;
    const auto executar = [&](bool comReceita, const EncadeamentoExecucao& encadeamento) {
        resultado.execucoes.append(
            GerarArquivo(conexao.conexao(), pedido, comReceita, progresso, cancelamento, encadeamento));
        ExecucaoGeracao& execucao = resultado.execucoes.last();
        execucao.mostrarRelatorio = execucao.cupons.quantidadeLinhas() > 0;
        return execucao.mensagem + avisoSemMovimento(execucao);
    };

    // "Ambos" runs the sales without prescription first; its summary puts the second run's text
    // first, and the PROMED report of the second run is shown even when it found nothing.
    const bool ambos = pedido.vendas == TipoVendas::Ambos;
    EncadeamentoExecucao primeiroEncadeamento;
    if (ambos) primeiroEncadeamento.aoLiberarConexao = [&] { segundaTabela.Enviar(pedido, true); };
    const QString primeira = executar(pedido.vendas == TipoVendas::ComReceita, primeiroEncadeamento);
    resultado.mensagem = primeira;
    if (ambos) {
        resultado.mensagem = executar(true, {&segundaTabela, {}}) + QStringLiteral("\r\n") + primeira;
        resultado.execucoes.last().mostrarRelatorio = pedido.guardarCupons;
    }
    // Asked once the runs are over: while they last, the connection may carry the next run's
    // statement.
    for (ExecucaoGeracao& execucao : resultado.execucoes)
        execucao.filiaisForaDaLista = FiliaisForaDaLista(conexao.conexao(), execucao.filiaisEnviadas);
    return resultado;
}

}  // namespace

ResultadoGeracao ExecutarGeracao(const PedidoGeracao& pedido, IProgresso* progresso,
                                 CancelamentoGeracao* cancelamento) {
    try {
        return gerar(pedido, progresso, cancelamento);
    } catch (const Erro&) {
        // Whatever a cancel cut short ends as the cancel it was: a statement stopped on the
        // server, a socket shut under a silent one, or a connection still being opened.
        if (cancelamento) cancelamento->Conferir();
        throw;
    }
}

QString DetalhesGeracao(const ResultadoGeracao& resultado) {
    QStringList arquivos;
    // Newest run first, as the summary tells them.
    for (auto e = resultado.execucoes.crbegin(); e != resultado.execucoes.crend(); ++e) {
        if (e->arquivo.isEmpty()) continue;
        QString texto = QStringLiteral("Arquivo: %1\r\nCupons: %2\r\nItens: %3\r\nTotal: %4")
                            .arg(e->arquivo, Milhares(e->quantidadeCupons), Milhares(e->quantidadeItens),
                                 Reais(e->total.centavos()));
        if (!e->filiaisSemCodigo.isEmpty())
            texto += QStringLiteral("\r\nFiliais sem código Quelvar (enviadas com o código 0000): ") +
                     e->filiaisSemCodigo.join(QStringLiteral(", "));
        arquivos << texto;
    }
    return arquivos.join(QStringLiteral("\r\n\r\n"));
}

QStringList AvisosGeracao(const ResultadoGeracao& resultado) {
    QStringList avisos;
    if (const QStringList sem = FiliaisDasExecucoes(resultado, &ExecucaoGeracao::filiaisSemCodigo); !sem.isEmpty())
        avisos << QStringLiteral("Filiais sem código Quelvar (enviadas com o código 0000): ") +
                      sem.join(QStringLiteral(", "));
    if (const QStringList fora = FiliaisDasExecucoes(resultado, &ExecucaoGeracao::filiaisForaDaLista); !fora.isEmpty())
        avisos << QStringLiteral("Filiais enviadas que não aparecem nas Configurações: ") +
                      fora.join(QStringLiteral(", "));
    return avisos;
}
