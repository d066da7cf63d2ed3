// The server's own share of an "ambos" export, for scripts/bench: for each of its two runs,
// building the temporary table with the engine's own statement and reading the table once, the
// fastest way a client can: through the client library, row by row as the server sends them,
// each row thrown away. The full export is compared with this floor.
//
//   bench_piso PASTA EMPRESA AAAA-MM-DD AAAA-MM-DD
//
// PASTA holds sistema_zuv.ini; prints the seconds and the rows read.

#include "dados/ConfiguracaoExportacao.h"
#include "dados/UDados.h"
#include "dao/LeituraContinua.h"
#include "dao/UDao.h"
#include "plataforma/Pastas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication aplicacao(argc, argv);
    const QStringList args = aplicacao.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "uso: bench_piso PASTA EMPRESA AAAA-MM-DD AAAA-MM-DD\n");
        return 2;
    }
    DefinirPastaConfiguracao(args[1]);
    const int empresa = args[2].toInt();
    const QDate de = QDate::fromString(args[3], Qt::ISODate);
    const QDate ate = QDate::fromString(args[4], Qt::ISODate);
    try {
        TDadosExportacao::Conectar();
        // A connection like a generation's, with its silence limit: the shared one gives up on a
        // statement sooner than a big month's temporary table may take.
        QSqlDatabase conexao = TDadosExportacao::AbrirConexaoPropria(ConfiguracaoExportacao::TempoLimitePadrao);
        QElapsedTimer relogio;
        relogio.start();
        qint64 linhas = 0;
        for (const bool comReceita : {false, true}) {
            PrepararItens(conexao, TipoData::Lancamento, comReceita, de, ate, empresa);
            LeituraContinua tabela(conexao, "select * from tmp_itens_exportacao");
            while (tabela.proxima()) ++linhas;
        }
        std::printf("%.3f %lld\n", relogio.nsecsElapsed() / 1e9, linhas);
        TDao::Liberar(conexao);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 3;
    }
    return 0;
}
