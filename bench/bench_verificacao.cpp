// The export file verifier on the files that defeat a reader of whole lines, and on a large valid
// file, for the record (not a test):
//   - a 2 GiB sparse file, zeros without a line break, made here;
//   - /dev/zero, where there is one;
//   - a valid file of 999,999 items in 333,333 coupons, the most the trailer can count, made here
//     with the record formatters.
//
//   bench_verificacao [PASTA]
//
// PASTA (a temporary folder by default) holds the files made, removed at the end. Prints one
// line a file: its name, the seconds the verdict took, the process's peak resident memory while
// it was made (and the memory before it), the file's size and the verdict's first line.

#include "dados/Registros.h"
#include "dados/VerificacaoArquivo.h"
#include "plataforma/Memoria.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

double megabytes(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

void medir(const char* nome, const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + caminho.toStdString());
    ReiniciarPicoMemoria();
    const qint64 antes = MemoriaAtual();
    QElapsedTimer relogio;
    relogio.start();
    const VerificacaoArquivo v = VerificarArquivoExportacao(arquivo, true);
    const double segundos = double(relogio.nsecsElapsed()) / 1e9;
    const QString veredito = v.valido() ? QStringLiteral("válido") : DescreverProblemas(v, 1).section(u'\r', 0, 0);
    std::printf("%s: %.3f s, peak RSS %.1f MB (before %.1f MB), %lld bytes: %s\n", nome, segundos,
                megabytes(PicoMemoria()), megabytes(antes), static_cast<long long>(arquivo.size()),
                veredito.toUtf8().constData());
    std::fflush(stdout);
}

// Sparse where the file system allows: no byte is written, the size alone is set.
QString semQuebra(const QDir& pasta) {
    const QString caminho = pasta.filePath(QStringLiteral("sem_quebra.TXT"));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || !arquivo.resize(qint64(2) << 30))
        throw std::runtime_error("cannot make " + caminho.toStdString());
    return caminho;
}

QString valido(const QDir& pasta) {
    const QString caminho = pasta.filePath(QStringLiteral("valido.TXT"));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot make " + caminho.toStdString());
    const auto escrever = [&](const QByteArray& registro) {
        if (arquivo.write(registro + "\r\n") != registro.size() + 2)
            throw std::runtime_error("cannot write " + caminho.toStdString());
    };
    const QDateTime venda(QDate(2024, 3, 10), QTime(12, 0));
    escrever(RegistroHeader("12.345.678/0001-95", "Drogaria Quelvar", QDateTime::currentDateTime()));
    const int cupons = 333333;
    Money total;
    for (int c = 0; c < cupons; ++c) {
        const Money totalCupom = Money::deEscalado(100000 + c % 9999);
        escrever(RegistroCupom("0007", true, QByteArray::number(c), c % 9999999, venda, totalCupom));
        total += totalCupom;
        for (int i = 0; i < 3; ++i)
            escrever(RegistroItem("MED", c % 50000 + i, "7891234567890", "Dipirona Sodica 500mg", 1 + i,
                                  Money::deEscalado(33333 + i), "CRM-SP 12345"));
    }
    escrever(RegistroTrailer(cupons * 3, cupons, total, total));
    return caminho;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    std::optional<QTemporaryDir> temporaria;
    QString pasta = aplicacao.arguments().value(1);
    if (pasta.isEmpty()) {
        temporaria.emplace();
        pasta = temporaria->path();
    }
    try {
        const QDir dir(pasta);
        const QString sparse = semQuebra(dir);
        medir("2 GiB without a line break", sparse);
        QFile::remove(sparse);
        if (QFile::exists(QStringLiteral("/dev/zero"))) medir("/dev/zero", QStringLiteral("/dev/zero"));
        const QString grande = valido(dir);
        medir("999,999 items, valid", grande);
        QFile::remove(grande);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_verificacao: %s\n", e.what());
        return 1;
    }
    return 0;
}
