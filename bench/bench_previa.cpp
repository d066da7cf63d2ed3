// Not a test: the preview's stall probe of scripts/bench. It prepares the report of one month's
// run with prescription, shows it in its preview off screen and, with a timer ticking every 5 ms
// on the window's thread, prints the longest gap between two ticks
//   - while a search text is typed key by key into the search field, and until its hits are
//     counted ("stall busca: N ms");
//   - while the whole report is exported to PDF from the preview, until the file is written and
//     the window has taken the end ("stall exportacao: N ms").
// Keys go to the preview's top-level window, as a user's would.
//
//   bench_previa PASTA EMPRESA AAAA-MM-DD AAAA-MM-DD SAIDA [TEXTO]
//
// PASTA holds sistema_zuv.ini; SAIDA receives the run's file and the exported PDF.
#include "dados/ConfiguracaoExportacao.h"
#include "dados/RelatoriosCupons.h"
#include "dados/ServicoGeracao.h"
#include "dados/UDados.h"
#include "forms/Dialogos.h"
#include "forms/RegistroPrevias.h"
#include "forms/TFPreviewRelatorio.h"
#include "plataforma/Pastas.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The longest gap between two ticks of a 5 ms timer on this thread while `acao` runs, which
// waits in the event loop (or blocks it) until `terminou` holds.
qint64 maiorIntervalo(const std::function<void()>& acao, const std::function<bool()>& terminou) {
    QElapsedTimer relogio;
    relogio.start();
    qint64 ultimo = 0;
    qint64 maior = 0;
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] {
        const qint64 agora = relogio.elapsed();
        maior = qMax(maior, agora - ultimo);
        ultimo = agora;
    });
    tique.start(5);
    QTest::qWait(50);
    acao();
    while (!terminou()) QTest::qWait(5);
    QTest::qWait(300);  // the end's own handling on the window's thread
    return maior;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    const QStringList args = aplicacao.arguments();
    if (args.size() != 6 && args.size() != 7) {
        std::fprintf(stderr, "uso: bench_previa PASTA EMPRESA AAAA-MM-DD AAAA-MM-DD SAIDA [TEXTO]\n");
        return 2;
    }
    DefinirPastaConfiguracao(args[1]);
    const QDate de = QDate::fromString(args[3], Qt::ISODate);
    const QDate ate = QDate::fromString(args[4], Qt::ISODate);
    const QString procurado = args.size() == 7 ? args[6] : QStringLiteral("marcia sim");
    Relatorio relatorio(ModeloRelPromed());
    try {
        TDadosExportacao::Conectar();
        const PedidoGeracao pedido{
            .empresa = args[2].toInt(),
            .vendas = TipoVendas::ComReceita,
            .tipoData = TipoData::Lancamento,
            .de = de,
            .ate = ate,
            .diretorio = args[5],
            .guardarCupons = true,
            .cnpjMatriz = ConfiguracaoExportacao::LerCNPJMatriz(),
            .nomeMatriz = ConfiguracaoExportacao::LerNomeMatriz(),
        };
        const ExecucaoGeracao execucao =
            TDadosExportacao::GerarArquivo(TDadosExportacao::GetConexao(), pedido, true, nullptr);
        PrepararRelatorio(relatorio, de, ate, execucao.cupons);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    Dialogos::Simular(true);
    RegistroPrevias previas;
    TFPreviewRelatorio* janela = previas.Mostrar(relatorio, OpcoesPreviaCupons);
    if (!QTest::qWaitForWindowExposed(janela)) {
        std::fprintf(stderr, "the preview was not shown\n");
        return 3;
    }
    QWindow* tela = janela->windowHandle();

    // The search: Ctrl+F, then one key at a time as a quick typist types them, until the count of
    // hits has stayed the same for a second.
    auto* achados = janela->findChild<QLabel*>(QStringLiteral("lblAchados"));
    QElapsedTimer quieto;
    QString ultimoTexto;
    const qint64 busca = maiorIntervalo(
        [&] {
            QTest::keyClick(tela, Qt::Key_F, Qt::ControlModifier);
            for (QChar c : procurado) {
                QTest::qWait(120);
                QTest::sendKeyEvent(QTest::KeyAction::Click, tela, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            quieto.start();
        },
        [&] {
            if (achados->text() != ultimoTexto || achados->text().isEmpty()) {
                ultimoTexto = achados->text();
                quieto.start();
            }
            return quieto.elapsed() > 1000;
        });
    const QString resultado = achados->text();

    // The export: the PDF's command, the chooser answered by the file below.
    const QString caminho = QDir(args[5]).filePath(QStringLiteral("previa.pdf"));
    QFile::remove(caminho);
    Dialogos::ProximoArquivo(caminho);
    QElapsedTimer exportando;
    const qint64 exportacao = maiorIntervalo(
        [&] {
            exportando.start();
            janela->findChild<QAction*>(QStringLiteral("actExportarPDF"))->trigger();
        },
        [&] { return QFile::exists(caminho); });
    const double segundos = exportando.elapsed() / 1e3;

    std::printf("stall busca: %lld ms\n", busca);
    std::printf("  \"%s\": %s\n", qPrintable(procurado), qPrintable(resultado));
    std::printf("stall exportacao: %lld ms\n", exportacao);
    std::printf("  PDF of %d pages from the preview: %.1f s, %lld bytes\n", janela->totalPaginas(), segundos,
                QFile(caminho).size());
    return 0;
}
