#include "ServicoGeracao.h"

#include "UDados.h"
#include "UDao.h"

#include <QSqlDatabase>

namespace {

// The generation's own connection: the temporary table of its runs lives there, and it is
// released however the generation ends.
class ConexaoPropria {
public:
    ConexaoPropria() : m_conexao(TDadosExportacao::AbrirConexaoPropria()) {}
    ~ConexaoPropria() { TDao::Liberar(m_conexao); }
    ConexaoPropria(const ConexaoPropria&) = delete;
    ConexaoPropria& operator=(const ConexaoPropria&) = delete;

    const QSqlDatabase& conexao() const { return m_conexao; }

private:
    QSqlDatabase m_conexao;
};

}  // namespace

ResultadoGeracao ExecutarGeracao(const PedidoGeracao& pedido, IProgresso* progresso) {
    const ConexaoPropria conexao;
    ResultadoGeracao resultado;
    const auto executar = [&](bool comReceita) {
        ExecucaoGeracao execucao;
        execucao.comReceita = comReceita;
        const QString mensagem =
            TDadosExportacao::GerarArquivo(conexao.conexao(), pedido.diretorio, pedido.porLancamento, pedido.de,
                                           pedido.ate, comReceita, pedido.empresa, progresso,
                                           pedido.guardarCupons ? &execucao.cupons : nullptr);
        execucao.mostrarRelatorio = execucao.cupons.quantidadeLinhas() > 0;
        resultado.execucoes.append(std::move(execucao));
        return mensagem;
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
