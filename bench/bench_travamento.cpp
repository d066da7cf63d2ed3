// Not a test: the stall probe of scripts/bench. It runs the main window's generation of one
// month ("Ambos", entry date) off screen, with a timer ticking every 5 ms on the window's thread,
// and prints the longest gap between two ticks while the runs work ("stall: N ms") and, apart,
// the gap of the generation's end on the window's thread, which prepares the reports.
//
//   bench_travamento PASTA AAAA-MM-DD AAAA-MM-DD
#include "dados/UDados.h"
#include "forms/CampoData.h"
#include "forms/Dialogos.h"
#include "forms/UFMain.h"
#include "plataforma/Pastas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication aplicacao(argc, argv);
    const QStringList args = aplicacao.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "uso: bench_travamento PASTA AAAA-MM-DD AAAA-MM-DD\n");
        return 2;
    }
    DefinirPastaConfiguracao(args[1]);
    try {
        TDadosExportacao::Conectar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    Dialogos::Simular(true);
    TFMain janela;
    janela.show();
    janela.findChild<QRadioButton*>(QStringLiteral("rdAmbos"))->setChecked(true);
    janela.findChild<CampoData*>(QStringLiteral("EditDe"))->setDate(QDate::fromString(args[2], Qt::ISODate));
    janela.findChild<CampoData*>(QStringLiteral("EditAte"))->setDate(QDate::fromString(args[3], Qt::ISODate));

    QElapsedTimer relogio;
    qint64 ultimo = 0;
    qint64 maiorNaExecucao = 0;
    qint64 fim = 0;
    bool iniciou = false;
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] {
        const qint64 agora = relogio.elapsed();
        const qint64 intervalo = agora - ultimo;
        ultimo = agora;
        if (janela.gerando()) {
            iniciou = true;
            maiorNaExecucao = qMax(maiorNaExecucao, intervalo);
        } else if (iniciou) {
            // The first tick after the end: its gap holds the reports' preparation and the summary.
            fim = intervalo;
            aplicacao.quit();
        }
    });
    QTimer::singleShot(100, [&] {
        relogio.start();
        tique.start(5);
        janela.findChild<QPushButton*>(QStringLiteral("btnGerar"))->click();
    });
    aplicacao.exec();

    const QList<Dialogos::Mensagem>& mostradas = Dialogos::Mostradas();
    if (mostradas.isEmpty() || mostradas.first().titulo != QStringLiteral("Sucesso")) {
        std::fprintf(stderr, "the generation did not succeed: %s\n",
                     mostradas.isEmpty() ? "no message" : qPrintable(mostradas.first().texto));
        return 3;
    }
    std::printf("stall: %lld ms\n", maiorNaExecucao);
    std::printf("generation: %.3f s; reports and summary on the window's thread: %lld ms\n", relogio.elapsed() / 1e3,
                fim);
    return 0;
}
