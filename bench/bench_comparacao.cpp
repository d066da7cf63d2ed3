// The comparison of two export files of about 20 MB each, a month of a large company, for the
// record (not a test): 50,000 coupons of 3 items each, made here with the record formatters; the
// second file has 100 coupons more, 100 fewer and 100 with another total.
//
//   bench_comparacao [PASTA]
//
// PASTA (a temporary folder by default) holds the two files, removed at the end. Prints the files'
// sizes, the seconds the comparison took, the process's peak resident memory while it ran (and
// the memory before it) and the summary of the differences.

#include "dados/ComparacaoArquivos.h"
#include "dados/Registros.h"
#include "plataforma/Memoria.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace {

constexpr int kCupons = 50000;
constexpr int kMudados = 100;

double megabytes(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

// Coupon n of the month; `segundo` shifts the removed and new ones and changes some totals.
QString arquivo(const QDir& pasta, const QString& nome, bool segundo) {
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot make " + caminho.toStdString());
    QByteArray bytes;
    const auto escrever = [&](const QByteArray& registro) {
        bytes += registro;
        bytes += "\r\n";
        if (bytes.size() > (1 << 20)) {
            f.write(bytes);
            bytes.clear();
        }
    };
    escrever(RegistroHeader("12345678000195", "Matriz", QDateTime(QDate(2024, 2, 5), QTime(segundo ? 11 : 10, 0))));
    Money total;
    qint64 itens = 0;
    const int primeiro = segundo ? kMudados : 0;
    for (int n = primeiro; n < kCupons + primeiro; ++n) {
        const Money item = Money::deTexto(segundo && n % 500 == 0 ? u"12.34" : u"10.00");
        const Money cupom = item + item + item;
        escrever(RegistroCupom(QByteArray::number(n % 40).rightJustified(4, '0'), true, "123", n,
                               QDateTime(QDate(2024, 1, 1 + n % 28), QTime(9, 0)), cupom));
        for (int i = 0; i < 3; ++i) {
            escrever(RegistroItem("M", 1000 + i, "7891234567890", "Dipirona Sódica 500 mg", 1, item, "CRM12345"));
            ++itens;
        }
        total += cupom;
    }
    escrever(RegistroTrailer(itens, kCupons, total, total));
    f.write(bytes);
    return caminho;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    const QTemporaryDir temporaria;
    const QDir pasta(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporaria.path());
    const QString antes = arquivo(pasta, QStringLiteral("antes.TXT"), false);
    const QString depois = arquivo(pasta, QStringLiteral("depois.TXT"), true);
    ReiniciarPicoMemoria();
    const qint64 memoriaAntes = MemoriaAtual();
    QElapsedTimer relogio;
    relogio.start();
    // The processor time too: on a shared machine the wall clock counts the others' work.
    const std::clock_t processador = std::clock();
    const ComparacaoArquivos c = CompararArquivos(antes, depois);
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    const double cpu = double(std::clock() - processador) / CLOCKS_PER_SEC;
    std::printf("%.1f MB and %.1f MB compared in %.3f s (%.3f s of processor), peak RSS %.1f MB (before %.1f MB): %s\n",
                megabytes(QFile(antes).size()), megabytes(QFile(depois).size()), segundos, cpu,
                megabytes(PicoMemoria()), megabytes(memoriaAntes), ResumirDiferencas(c).toUtf8().constData());
    if (argc > 1) {
        QFile::remove(antes);
        QFile::remove(depois);
    }
    return 0;
}
