// The export's statements as written (grouped coupon query, double-quoted texts) on a server
// whose global sql_mode is MySQL 8.0's default, and that plus ANSI_QUOTES: the connection drops
// the two modes that would refuse them, and the files are byte for byte the hand-made ones.

#include "BancoTeste.h"
#include "Preparo.h"
#include "ServidorProprio.h"
#include "dados/UDados.h"
#include "dao/UDao.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QTemporaryDir>
#include <optional>

namespace {

const QString kMySql8 = QStringLiteral(
    "ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,"
    "NO_ENGINE_SUBSTITUTION");

BancoTeste* banco = nullptr;

// The head office of the hand-made files.
const QString kCnpj = QStringLiteral("12.345.678/0001-90");
const QString kNome = QStringLiteral("Farmácia Quelvar Matriz");

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct CasoModo {
    const char* nome;
    QString modo;
    const char* mantido;  // a mode the session keeps
};

void PrintTo(const CasoModo& caso, std::ostream* os) { *os << caso.nome; }

class ModoDoServidor : public ::testing::TestWithParam<CasoModo> {
protected:
    void SetUp() override {
        banco->executar(QStringLiteral("SET GLOBAL sql_mode = '%1'").arg(GetParam().modo));
        // The program's connection is made after the change, so it starts with the server's modes.
        QSqlDatabase conexao = TDadosExportacao::GetConexao();
        TDao::Reconectar(conexao);
    }
};

TEST_P(ModoDoServidor, SameFilesAsTheHandMadeOnes) {
    struct Arquivo {
        const char* esperado;
        TipoData tipoData;
        bool comReceita;
    };
    const Arquivo arquivos[] = {{"sem_lancamento.TXT", TipoData::Lancamento, false},
                                {"com_lancamento.TXT", TipoData::Lancamento, true},
                                {"sem_vencimento.TXT", TipoData::Vencimento, false}};
    for (const Arquivo& a : arquivos) {
        SCOPED_TRACE(a.esperado);
        QTemporaryDir pasta;
        const PedidoGeracao pedido{
            .empresa = 10,
            .vendas = TipoVendas::ComReceita,
            .tipoData = a.tipoData,
            .de = QDate(2024, 3, 1),
            .ate = QDate(2024, 3, 31),
            .diretorio = pasta.path(),
            .guardarCupons = false,
            .cnpjMatriz = kCnpj,
            .nomeMatriz = kNome,
        };
        TDadosExportacao::GerarArquivo(TDadosExportacao::GetConexao(), pedido, a.comReceita, nullptr);
        const QByteArray arquivo =
            ler(pasta.filePath(a.comReceita ? QStringLiteral("PROMED - COM RECEITA_032024.TXT")
                                            : QStringLiteral("PROFARM - SEM RECEITA_032024.TXT")));
        const QByteArray esperado =
            ler(QStringLiteral(QUELVAR_FIXTURES_DIR "/dados/esperado/") + QString::fromUtf8(a.esperado));
        ASSERT_FALSE(esperado.isEmpty());
        // Everything but the clock of the header.
        EXPECT_EQ(arquivo.left(1), "H");
        EXPECT_EQ(arquivo.mid(13), esperado.mid(13));
    }
}

// The modes do bite on a connection that keeps them: the test would show nothing otherwise.
TEST_P(ModoDoServidor, ThePlainConnectionRefusesWhatTheProgramsRuns) {
    QSqlDatabase simples = ConexaoDoDriver(QStringLiteral("simples"));
    simples.setHostName(ServidorTeste::host());
    simples.setPort(ServidorTeste::porta());
    simples.setUserName(QStringLiteral("root"));
    simples.setDatabaseName(banco->nome());
    ASSERT_TRUE(simples.open());
    {
        QSqlQuery q(simples);
        const QString& global = GetParam().modo;
        if (global.contains(QStringLiteral("ONLY_FULL_GROUP_BY"))) {
            EXPECT_FALSE(q.exec(QStringLiteral("select filial_id, datahora from receber group by filial_id")));
            EXPECT_TRUE(q.lastError().text().contains(QStringLiteral("GROUP BY"), Qt::CaseInsensitive))
                << q.lastError().text().toStdString();
        }
        if (global.contains(QStringLiteral("ANSI"))) {
            EXPECT_FALSE(q.exec(QStringLiteral("select \"N\" from filial")));
        }
        QSqlQuery programa(TDadosExportacao::GetConexao());
        ASSERT_TRUE(programa.exec(QStringLiteral("select @@SESSION.sql_mode")) && programa.next());
        const QString modo = programa.value(0).toString();
        EXPECT_FALSE(modo.contains(QStringLiteral("ONLY_FULL_GROUP_BY"))) << modo.toStdString();
        EXPECT_FALSE(modo.contains(QStringLiteral("ANSI_QUOTES"))) << modo.toStdString();
        // The server's other modes stay.
        EXPECT_TRUE(modo.contains(QLatin1String(GetParam().mantido))) << modo.toStdString();
    }
    simples.close();
    simples = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("simples"));
}

INSTANTIATE_TEST_SUITE_P(MySql, ModoDoServidor,
                         ::testing::Values(CasoModo{"MySql8Default", kMySql8, "STRICT_TRANS_TABLES"},
                                           CasoModo{"MySql8DefaultWithAnsiQuotes",
                                                    kMySql8 + QStringLiteral(",ANSI_QUOTES"), "NO_ZERO_DATE"},
                                           CasoModo{"Ansi", QStringLiteral("ANSI"), "PIPES_AS_CONCAT"}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace

namespace {

// A server of its own with the modes under test, the export fixture on it and the shared
// connection to it.
struct Preparacao {
    ServidorProprio servidor;
    std::optional<ErpConectado> erp;
    Preparacao() {
        ServidorTeste::usarPorta(servidor.porta());
        erp.emplace();
        erp->banco.executarArquivo(QStringLiteral(QUELVAR_FIXTURES_DIR "/dados/fixture.sql"));
        banco = &erp->banco;
        erp->conectar();
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
