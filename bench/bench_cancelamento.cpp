// How promptly a cancel ends a generation, and what the cancel's checks cost a run that is not
// cancelled (not a test). Against the private server of scripts/mariadb, through the fault relay:
//
//   eval "$(scripts/mariadb env)"; build/bench/bench_cancelamento [LINHAS] [VEZES]
//
// LINHAS sale lines of one month of the demo generator (30000), VEZES repetitions (5). Prints,
// median and worst of the repetitions:
//   cost     an "Ambos" generation without and with a cancel object it checks;
//   cancel   from Cancelar() to the run's end when the server is working on the statement (a
//            table it waits for is locked: KILL QUERY stops it), when the statement's answer is
//            held on the way, and when the server is paused (nothing of it comes back, not even
//            to the second connection), with the time Cancelar() itself took on the caller.

#include "BancoTeste.h"
#include "ProxyFalhas.h"
#include "dados/CancelamentoGeracao.h"
#include "dados/ServicoGeracao.h"
#include "dados/UDados.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QByteArray kCriarTabela = "create temporary table tmp_itens_exportacao";

PedidoGeracao pedidoDe(const QString& pasta) {
    return {
        .empresa = 45911,
        .vendas = TipoVendas::Ambos,
        .tipoData = TipoData::Lancamento,
        .de = QDate(2024, 1, 1),
        .ate = QDate(2024, 1, 31),
        .diretorio = pasta,
        .guardarCupons = false,
        .cnpjMatriz = QStringLiteral("12345678000195"),
        .nomeMatriz = QStringLiteral("Bench"),
    };
}

struct Medidas {
    std::vector<double> ms;
    void mostrar(const char* nome) {
        std::sort(ms.begin(), ms.end());
        std::printf("%-34s median %9.1f ms   worst %9.1f ms\n", nome, ms[ms.size() / 2], ms.back());
    }
};

double ms(const QElapsedTimer& relogio) { return double(relogio.nsecsElapsed()) / 1e6; }

// One generation on a thread of its own, cancelled once `pronto` holds; the time from the cancel
// to the run's end, and the time the cancel call took.
void cancelarQuando(const QString& pasta, const std::function<bool()>& pronto, Medidas& fim, Medidas& chamada) {
    CancelamentoGeracao cancelamento;
    std::unique_ptr<QThread> geracao(QThread::create([&] {
        try {
            ExecutarGeracao(pedidoDe(pasta), nullptr, &cancelamento);
        } catch (const Erro&) {
        }
    }));
    geracao->start();
    while (!pronto()) QThread::msleep(5);
    QElapsedTimer relogio;
    relogio.start();
    cancelamento.Cancelar();
    chamada.ms.push_back(ms(relogio));
    geracao->wait();
    fim.ms.push_back(ms(relogio));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    const QStringList args = aplicacao.arguments();
    const int linhas = args.size() > 1 ? args[1].toInt() : 30000;
    const int vezes = args.size() > 2 ? args[2].toInt() : 5;
    try {
        BancoTeste banco;
        banco.executar(QStringLiteral("SET @linhas = %1, @meses = 1").arg(linhas));
        banco.executarArquivo(QStringLiteral(QUELVAR_DEMO_SQL));
        ProxyFalhas rele(ServidorTeste::host(), ServidorTeste::porta());
        PastaConfiguracaoTeste configuracao;
        configuracao.escreverSistemaZuv(banco.nome(), {}, rele.endereco());
        TDadosExportacao::Conectar();
        QTemporaryDir pasta;
        std::printf("%d sale lines, %d times\n", linhas, vezes);

        Medidas sem, com;
        for (int i = 0; i < vezes; ++i) {
            QElapsedTimer relogio;
            relogio.start();
            ExecutarGeracao(pedidoDe(pasta.path()), nullptr);
            sem.ms.push_back(ms(relogio));
            CancelamentoGeracao cancelamento;
            relogio.restart();
            ExecutarGeracao(pedidoDe(pasta.path()), nullptr, &cancelamento);
            com.ms.push_back(ms(relogio));
        }
        sem.mostrar("cost: no cancel object");
        com.mostrar("cost: with a cancel object");

        const QString esperando = QStringLiteral(
                                      "select count(*) from information_schema.processlist where db = '%1' "
                                      "and state like 'Waiting for table%'")
                                      .arg(banco.nome());
        Medidas trabalhando, chamadaTrabalhando, retida, chamadaRetida, parado, chamadaParado;
        for (int i = 0; i < vezes; ++i) {
            banco.executar(QStringLiteral("LOCK TABLES receber WRITE"));
            cancelarQuando(
                pasta.path(), [&] { return banco.valor(esperando) == QStringLiteral("1"); }, trabalhando,
                chamadaTrabalhando);
            banco.executar(QStringLiteral("UNLOCK TABLES"));

            rele.segurarResposta(kCriarTabela);
            cancelarQuando(
                pasta.path(), [&] { return rele.segurando(); }, retida, chamadaRetida);
            rele.soltar();

            rele.segurarResposta(kCriarTabela);
            cancelarQuando(
                pasta.path(),
                [&] {
                    if (!rele.segurando()) return false;
                    rele.segurarTudo();
                    return true;
                },
                parado, chamadaParado);
            rele.soltar();
        }
        trabalhando.mostrar("cancel: server working");
        chamadaTrabalhando.mostrar("  Cancelar() on the caller");
        retida.mostrar("cancel: answer held");
        chamadaRetida.mostrar("  Cancelar() on the caller");
        parado.mostrar("cancel: server paused");
        chamadaParado.mostrar("  Cancelar() on the caller");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_cancelamento: %s\n", e.what());
        return 1;
    }
    return 0;
}
