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
    ResultadoGeracao resultado;
    const auto executar = [&](bool comReceita) {
        resultado.execucoes.append(GerarArquivo(conexao.conexao(), pedido, comReceita, progresso, cancelamento));
        ExecucaoGeracao& execucao = resultado.execucoes.last();
        execucao.mostrarRelatorio = execucao.cupons.quantidadeLinhas() > 0;
        execucao.filiaisForaDaLista = FiliaisForaDaLista(conexao.conexao(), execucao.filiaisEnviadas);
        return execucao.mensagem;
    };

    // "Ambos" runs the sales without prescription first; its summary puts the second run's text
    // first, and the PROMED report of the second run is shown even when it found nothing.
    const QString primeira = executar(pedido.vendas == TipoVendas::ComReceita);
    resultado.mensagem = primeira;
    if (pedido.vendas == TipoVendas::Ambos) {
        resultado.mensagem = executar(true) + QStringLiteral("\r\n") + primeira;
        resultado.execucoes.last().mostrarRelatorio = pedido.guardarCupons;
    }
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
