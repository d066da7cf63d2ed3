// A connection lost in the middle of a run, cut by a relay between the program and the server
// at each statement of the run: the run ends with an error, the older export file stays as it
// was and nothing else is left in the folder; the next run, through a healthy relay, works.
// And where "Ambos" sends its second statement.

#include "BancoTeste.h"
#include "Preparo.h"
#include "ProxyFalhas.h"
#include "dados/ArquivoExportacao.h"
#include "dados/UDados.h"
#include "dados/VerificacaoArquivo.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <optional>

namespace {

const QByteArray kAntigo = "H the file of the last run\r\n";
const QString kArquivo = QStringLiteral("PROFARM - SEM RECEITA_012024.TXT");
const QString kSucesso = QStringLiteral("Arquivo \"SEM RECEITA\" gerado com sucesso.");

// The statements of a run, as the relay sees them go out.
const QByteArray kCriarTabela = "create temporary table tmp_itens_exportacao";
const QByteArray kCupons = "sum(tmp.valortotal)";
const QByteArray kItens = "select filial_id, numlanc, classe_produto";

ProxyFalhas* proxy = nullptr;

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString gerar(const QString& pasta) {
    const PedidoGeracao pedido{
        .empresa = 45911,
        .vendas = TipoVendas::SemReceita,
        .tipoData = TipoData::Lancamento,
        .de = QDate(2024, 1, 1),
        .ate = QDate(2024, 1, 31),
        .diretorio = pasta,
        .guardarCupons = false,
        .cnpjMatriz = QStringLiteral("12345678000195"),
        .nomeMatriz = QStringLiteral("Demo"),
    };
    return TDadosExportacao::GerarArquivo(TDadosExportacao::GetConexao(), pedido, false, nullptr).mensagem;
}

// A folder holding the file of an earlier run.
struct PastaComArquivoAntigo {
    QTemporaryDir dir;
    PastaComArquivoAntigo() {
        QFile f(dir.filePath(kArquivo));
        if (f.open(QIODevice::WriteOnly)) f.write(kAntigo);
    }
    QString caminho() const { return dir.path(); }
    QStringList arquivos() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QByteArray atual() const { return ler(dir.filePath(kArquivo)); }
};

// The size of the answers to a statement and to all that follows it in a healthy run.
qint64 medir(const QByteArray& pedido) {
    TDadosExportacao::GarantirConexao();
    QTemporaryDir pasta;
    proxy->medirResposta(pedido);
    EXPECT_EQ(gerar(pasta.path()), kSucesso);
    return proxy->respostaMedida();
}

struct CasoCorte {
    const char* nome;
    QByteArray pedido;
    qint64 bytes;  // negative: this many bytes before the end of the measured answers
};

void PrintTo(const CasoCorte& caso, std::ostream* os) { *os << caso.nome; }

class CorteDeConexao : public ::testing::TestWithParam<CasoCorte> {};

TEST_P(CorteDeConexao, ErrorOlderFileKeptNextRunWorks) {
    const CasoCorte& caso = GetParam();
    const qint64 bytes = caso.bytes >= 0 ? caso.bytes : medir(caso.pedido) + caso.bytes;
    ASSERT_GT(bytes, caso.bytes >= 0 ? -1 : 0);

    TDadosExportacao::GarantirConexao();
    PastaComArquivoAntigo pasta;
    const int cortesAntes = proxy->cortes();
    proxy->cortarNaResposta(caso.pedido, bytes);
    try {
        ADD_FAILURE() << "no error: " << gerar(pasta.caminho()).toStdString();
    } catch (const Erro& e) {
        EXPECT_EQ(proxy->cortes(), cortesAntes + 1) << "not the relay's cut: " << e.texto().toStdString();
    }
    EXPECT_EQ(pasta.atual(), kAntigo);
    EXPECT_EQ(pasta.arquivos(), QStringList{kArquivo});

    TDadosExportacao::GarantirConexao();
    EXPECT_EQ(gerar(pasta.caminho()), kSucesso);
    QFile novo(pasta.dir.filePath(kArquivo));
    ASSERT_TRUE(novo.open(QIODevice::ReadOnly));
    const VerificacaoArquivo verificacao = VerificarArquivoExportacao(novo, false);
    EXPECT_TRUE(verificacao.valido()) << DescreverProblemas(verificacao).toStdString();
    EXPECT_GT(verificacao.resumo.itens, 1000);
    EXPECT_EQ(pasta.arquivos(), QStringList{kArquivo});
}

INSTANTIATE_TEST_SUITE_P(
    Relay, CorteDeConexao,
    ::testing::Values(CasoCorte{"TemporaryTableNoAnswer", kCriarTabela, 0},
                      CasoCorte{"CouponQueryNoAnswer", kCupons, 0}, CasoCorte{"CouponQueryInItsColumns", kCupons, 200},
                      CasoCorte{"CouponQueryAmidItsRows", kCupons, 3000}, CasoCorte{"CouponQueryLate", kCupons, 150000},
                      CasoCorte{"ItemReadNoAnswer", kItens, 0}, CasoCorte{"ItemReadEarly", kItens, 2000},
                      CasoCorte{"ItemReadLate", kItens, -300}),
    [](const auto& info) { return std::string(info.param.nome); });

// The server gone for good: the reconnection before the next run fails, and says why.
TEST(Reconexao, RefusedServerIsAnErrorThatSaysSo) {
    TDadosExportacao::GarantirConexao();
    proxy->recusarConexoes(true);
    proxy->cortarAgora();
    try {
        TDadosExportacao::GarantirConexao();
        ADD_FAILURE() << "no error";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(
            e.texto().startsWith(QStringLiteral("A conexão com o banco de dados foi perdida e não pôde ser refeita.")))
            << e.texto().toStdString();
    }
    proxy->recusarConexoes(false);
    TDadosExportacao::GarantirConexao();
    QTemporaryDir pasta;
    EXPECT_EQ(gerar(pasta.path()), kSucesso);
}

// "Ambos" sends the second run's table statement as soon as the first run has read its rows, on
// the same connection: the run hands the connection on before its file has its trailer, so before
// the file is verified and long before it takes the older one's place; and the generation sends
// the second statement there, which the relay cuts, ending the generation with every older file
// as it was.
TEST(Encadeamento, SecondStatementSentBeforeTheFirstFileIsFinished) {
    TDadosExportacao::GarantirConexao();
    QTemporaryDir pasta;
    const PedidoGeracao pedido{
        .empresa = 45911,
        .vendas = TipoVendas::Ambos,
        .tipoData = TipoData::Lancamento,
        .de = QDate(2024, 1, 1),
        .ate = QDate(2024, 1, 31),
        .diretorio = pasta.path(),
        .guardarCupons = false,
        .cnpjMatriz = QStringLiteral("12345678000195"),
        .nomeMatriz = QStringLiteral("Demo"),
    };
    QByteArray noDisco;
    bool entregue = false;
    EncadeamentoExecucao encadeamento;
    encadeamento.aoLiberarConexao = [&] {
        entregue = true;
        for (const QString& nome : QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden))
            noDisco += ler(QDir(pasta.path()).filePath(nome));
    };
    const ExecucaoGeracao execucao =
        GerarArquivo(TDadosExportacao::GetConexao(), pedido, false, nullptr, nullptr, encadeamento);
    ASSERT_TRUE(entregue);
    EXPECT_FALSE(noDisco.contains("\r\nT")) << "the trailer was written before the connection was handed on";
    ASSERT_TRUE(execucao.pendente);
    EXPECT_TRUE(ler(execucao.pendente->temporario()).contains("\r\nT"));

    const int cortesAntes = proxy->cortes();
    proxy->cortarNaResposta(kCriarTabela, 0, 2);
    try {
        ExecutarGeracao(pedido, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.texto().endsWith(QStringLiteral("Nenhum arquivo foi alterado."))) << e.texto().toStdString();
    }
    QDeadlineTimer prazo(2000);
    while (proxy->cortes() == cortesAntes && !prazo.hasExpired()) QThread::msleep(10);
    EXPECT_EQ(proxy->cortes(), cortesAntes + 1);
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace

namespace {

// A month of the demo generator, reached through the relay by the shared connection.
struct Preparacao {
    ErpConectado erp;
    std::optional<ProxyFalhas> rele;
    Preparacao() {
        erp.banco.executar(QStringLiteral("SET @linhas = 6000, @meses = 1"));
        erp.banco.executarArquivo(QStringLiteral(QUELVAR_DEMO_SQL));
        rele.emplace(ServidorTeste::host(), ServidorTeste::porta());
        proxy = &*rele;
        erp.conectar({}, rele->endereco());
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
