// A generation stopped from another thread, as the window's Cancel button and the command line's
// Ctrl+C stop it: while the server works on a statement, while it stays silent, and while the
// rows are written. Each time the run ends with "Geração cancelada." and that no file changed, the older files are left
// byte for byte, no temporary file stays in the folder, and the next generation works.

#include "BancoTeste.h"
#include "Preparo.h"
#include "ProxyFalhas.h"
#include "dados/CancelamentoGeracao.h"
#include "dados/ConfiguracaoExportacao.h"
#include "dados/ServicoGeracao.h"
#include "dados/UDados.h"
#include "dados/VerificacaoArquivo.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <exception>
#include <functional>
#include <optional>

// Readable failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

const QString kProfarm = QStringLiteral("PROFARM - SEM RECEITA_012024.TXT");
const QString kPromed = QStringLiteral("PROMED - COM RECEITA_012024.TXT");
const QByteArray kAntigo = "H the file of the last run\r\n";
const QByteArray kCriarTabela = "create temporary table tmp_itens_exportacao";
// Long enough for a statement held on purpose; only a run that never ends reaches it.
constexpr int kEsperaMs = 60000;

BancoTeste* banco = nullptr;
ProxyFalhas* proxy = nullptr;

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

PedidoGeracao pedidoDe(const QString& pasta, TipoVendas vendas) {
    return {
        .empresa = 45911,
        .vendas = vendas,
        .tipoData = TipoData::Lancamento,
        .de = QDate(2024, 1, 1),
        .ate = QDate(2024, 1, 31),
        .diretorio = pasta,
        .guardarCupons = false,
        .cnpjMatriz = QStringLiteral("12345678000195"),
        .nomeMatriz = QStringLiteral("Demo"),
    };
}

// A folder holding both files of an earlier generation.
struct PastaComArquivosAntigos {
    QTemporaryDir dir;
    PastaComArquivosAntigos() {
        for (const QString& nome : {kProfarm, kPromed}) {
            QFile f(dir.filePath(nome));
            if (f.open(QIODevice::WriteOnly)) f.write(kAntigo + nome.toLatin1());
        }
    }
    QString caminho() const { return dir.path(); }
    QStringList arquivos() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    bool intacto(const QString& nome) const { return ler(dir.filePath(nome)) == kAntigo + nome.toLatin1(); }
    bool valido(const QString& nome) const {
        QFile f(dir.filePath(nome));
        return f.open(QIODevice::ReadOnly) && VerificarArquivoExportacao(f, false).valido();
    }
};

// A generation on a thread of its own, as the window runs it; the test's thread cancels it.
class GeracaoEmSegundoPlano {
public:
    GeracaoEmSegundoPlano(const PedidoGeracao& pedido, CancelamentoGeracao& cancelamento)
        : m_thread(QThread::create([this, pedido, &cancelamento] {
              try {
                  ExecutarGeracao(pedido, nullptr, &cancelamento);
              } catch (...) {
                  m_erro = std::current_exception();
              }
          })) {
        m_thread->start();
    }
    ~GeracaoEmSegundoPlano() {
        m_thread->wait();
        delete m_thread;
    }
    // True once the run ended within the time.
    bool terminou(int ms) { return m_thread->wait(QDeadlineTimer(ms)); }
    // The text of the error the run ended with; empty when it ended well.
    QString erro() const {
        if (!m_erro) return {};
        try {
            std::rethrow_exception(m_erro);
        } catch (const ErroCancelado& e) {
            return e.texto();
        } catch (const Erro& e) {
            return QStringLiteral("not a cancel: ") + e.texto();
        }
    }

private:
    QThread* m_thread;
    std::exception_ptr m_erro;
};

void esperarQue(const std::function<bool()>& condicao) {
    const QDeadlineTimer prazo(kEsperaMs);
    while (!condicao() && !prazo.hasExpired()) QThread::msleep(20);
}

struct CasoSilencio {
    const char* nome;
    bool servidorParado;  // nothing of the server comes back, not even to the second connection
};

void PrintTo(const CasoSilencio& caso, std::ostream* os) { *os << caso.nome; }

class CancelarDuranteATabelaTemporaria : public ::testing::TestWithParam<CasoSilencio> {};

// The relay holds the answer to the statement that builds the temporary table: the server's own
// end of the statement (done, or stopped by the KILL) never reaches the run, which still ends.
TEST_P(CancelarDuranteATabelaTemporaria, EndsOlderFilesKeptNextRunWorks) {
    PastaComArquivosAntigos pasta;
    proxy->segurarResposta(kCriarTabela);
    {
        CancelamentoGeracao cancelamento;
        GeracaoEmSegundoPlano geracao(pedidoDe(pasta.caminho(), TipoVendas::Ambos), cancelamento);
        ASSERT_TRUE(proxy->segurando(kEsperaMs));
        if (GetParam().servidorParado) proxy->segurarTudo();
        EXPECT_FALSE(geracao.terminou(200)) << "the held statement did not hold the run";
        cancelamento.Cancelar();
        cancelamento.Cancelar();
        ASSERT_TRUE(geracao.terminou(kEsperaMs));
        EXPECT_EQ(geracao.erro(), QStringLiteral("Geração cancelada. Nenhum arquivo foi alterado."));
    }
    proxy->soltar();
    EXPECT_TRUE(pasta.intacto(kProfarm));
    EXPECT_TRUE(pasta.intacto(kPromed));
    EXPECT_EQ(pasta.arquivos(), (QStringList{kProfarm, kPromed}));

    const ResultadoGeracao resultado = ExecutarGeracao(pedidoDe(pasta.caminho(), TipoVendas::Ambos), nullptr);
    EXPECT_EQ(resultado.execucoes.size(), 2);
    EXPECT_TRUE(pasta.valido(kProfarm));
    EXPECT_TRUE(pasta.valido(kPromed));
    EXPECT_EQ(pasta.arquivos(), (QStringList{kProfarm, kPromed}));
}

INSTANTIATE_TEST_SUITE_P(Relay, CancelarDuranteATabelaTemporaria,
                         ::testing::Values(CasoSilencio{"AnswerHeld", false}, CasoSilencio{"ServerPaused", true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A server paused before the generation's own connection is open: no statement to stop, so the
// run ends once connecting gives up, and as the cancel it was, not as a connection error.
TEST(CancelarAoConectar, EndsAsTheCancel) {
    PastaComArquivosAntigos pasta;
    const int antes = proxy->conexoes();
    proxy->segurarTudo();
    {
        CancelamentoGeracao cancelamento;
        GeracaoEmSegundoPlano geracao(pedidoDe(pasta.caminho(), TipoVendas::Ambos), cancelamento);
        esperarQue([&] { return proxy->conexoes() > antes; });
        ASSERT_GT(proxy->conexoes(), antes);
        cancelamento.Cancelar();
        ASSERT_TRUE(geracao.terminou(kEsperaMs));
        EXPECT_EQ(geracao.erro(), QStringLiteral("Geração cancelada. Nenhum arquivo foi alterado."));
    }
    proxy->soltar();
    EXPECT_TRUE(pasta.intacto(kProfarm));
    EXPECT_TRUE(pasta.intacto(kPromed));
    EXPECT_EQ(pasta.arquivos(), (QStringList{kProfarm, kPromed}));
}

// The server really works on the statement (it waits for a table another session locked): the
// cancel stops it on the server too, not only in the program.
TEST(CancelarNoServidor, TheStatementStopsOnTheServer) {
    PastaComArquivosAntigos pasta;
    const QString esperando =
        QStringLiteral(
            "select count(*) from information_schema.processlist where db = '%1' and state like 'Waiting for table%'")
            .arg(banco->nome());
    banco->executar(QStringLiteral("LOCK TABLES receber WRITE"));
    {
        CancelamentoGeracao cancelamento;
        GeracaoEmSegundoPlano geracao(pedidoDe(pasta.caminho(), TipoVendas::SemReceita), cancelamento);
        esperarQue([&] { return banco->valor(esperando) == QStringLiteral("1"); });
        ASSERT_EQ(banco->valor(esperando), QStringLiteral("1"));
        cancelamento.Cancelar();
        ASSERT_TRUE(geracao.terminou(kEsperaMs));
        EXPECT_EQ(geracao.erro(), QStringLiteral("Geração cancelada. Nenhum arquivo foi alterado."));
        // Still locked: only the KILL can have ended the statement on the server.
        EXPECT_EQ(banco->valor(esperando), QStringLiteral("0"));
    }
    banco->executar(QStringLiteral("UNLOCK TABLES"));
    EXPECT_TRUE(pasta.intacto(kProfarm));
    EXPECT_EQ(pasta.arquivos(), (QStringList{kProfarm, kPromed}));
}

// The folder stays held between the two runs of "Ambos": a generation started meanwhile, as the
// window would start it, is refused at once and names this process.
TEST(PastaOcupada, RefusedWhileAnotherGenerationIsBetweenItsRuns) {
    PastaComArquivosAntigos pasta;
    proxy->segurarResposta(kCriarTabela, 2);
    {
        CancelamentoGeracao cancelamento;
        GeracaoEmSegundoPlano primeira(pedidoDe(pasta.caminho(), TipoVendas::Ambos), cancelamento);
        ASSERT_TRUE(proxy->segurando(kEsperaMs));
        // The first run's file waits for the second run before it takes the older one's place.
        EXPECT_TRUE(pasta.intacto(kProfarm));
        try {
            ExecutarGeracao(pedidoDe(pasta.caminho(), TipoVendas::ComReceita), nullptr);
            ADD_FAILURE() << "not refused";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("está ocupada por outra geração")))
                << e.texto().toStdString();
            EXPECT_TRUE(e.texto().contains(QStringLiteral("processo %1,").arg(QCoreApplication::applicationPid())))
                << e.texto().toStdString();
        }
        EXPECT_TRUE(pasta.intacto(kPromed));
        cancelamento.Cancelar();
        ASSERT_TRUE(primeira.terminou(kEsperaMs));
    }
    proxy->soltar();
    ExecutarGeracao(pedidoDe(pasta.caminho(), TipoVendas::ComReceita), nullptr);
    EXPECT_TRUE(pasta.valido(kPromed));
    EXPECT_EQ(pasta.arquivos(), (QStringList{kProfarm, kPromed}));
}

// Cancels from within the run, at a given coupon of a given file.
struct CancelaNoCupom : IProgresso {
    CancelamentoGeracao& cancelamento;
    QString etapaAlvo;
    int cupom;
    QString etapa;
    int posicao = 0;
    CancelaNoCupom(CancelamentoGeracao& c, QString alvo, int n)
        : cancelamento(c), etapaAlvo(std::move(alvo)), cupom(n) {}
    void DefinirEtapa(const QString& texto) override { etapa = texto; }
    void DefinirMaximo(int) override {}
    void DefinirPosicao(int p) override { posicao = p; }
    void Avancar() override {
        if (++posicao == cupom && etapa == etapaAlvo) cancelamento.Cancelar();
    }
};

TEST(CancelarDuranteAGravacao, TheFileBeingWrittenKeepsItsOlderVersion) {
    // "Ambos" is one unit: the run that ended before the cancel does not put its file in place.
    struct Caso {
        TipoVendas vendas;
        QString etapa;
    };
    const Caso casos[] = {
        {TipoVendas::SemReceita, QStringLiteral("Gravando PROFARM…")},
        {TipoVendas::Ambos, QStringLiteral("Gravando PROFARM…")},
        {TipoVendas::Ambos, QStringLiteral("Gravando PROMED…")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.etapa.toStdString() + (c.vendas == TipoVendas::Ambos ? " of both" : ""));
        PastaComArquivosAntigos pasta;
        CancelamentoGeracao cancelamento;
        CancelaNoCupom progresso(cancelamento, c.etapa, 3);
        try {
            ExecutarGeracao(pedidoDe(pasta.caminho(), c.vendas), &progresso, &cancelamento);
            ADD_FAILURE() << "no cancel";
        } catch (const ErroCancelado& e) {
            EXPECT_EQ(e.texto(), QStringLiteral("Geração cancelada. Nenhum arquivo foi alterado."));
        }
        EXPECT_TRUE(pasta.intacto(kProfarm));
        EXPECT_TRUE(pasta.intacto(kPromed));
        EXPECT_EQ(pasta.arquivos(), (QStringList{kProfarm, kPromed}));
    }
}

TEST(CancelarAntes, NothingRunsNothingIsWritten) {
    PastaComArquivosAntigos pasta;
    CancelamentoGeracao cancelamento;
    cancelamento.Cancelar();
    EXPECT_TRUE(cancelamento.Cancelado());
    EXPECT_THROW(ExecutarGeracao(pedidoDe(pasta.caminho(), TipoVendas::Ambos), nullptr, &cancelamento), ErroCancelado);
    EXPECT_TRUE(pasta.intacto(kProfarm));
    EXPECT_TRUE(pasta.intacto(kPromed));
}

// The run writes the head office it was handed, whatever the settings file says by then.
TEST(Cabecalho, TheRequestsHeadOfficeEvenWhenTheSettingsChangeMeanwhile) {
    struct MudaAConfiguracao : IProgresso {
        void DefinirEtapa(const QString& texto) override {
            if (!texto.startsWith(QStringLiteral("Gravando"))) return;
            ConfiguracaoExportacao::GravarCNPJMatriz(QStringLiteral("99.999.999/0001-91"));
            ConfiguracaoExportacao::GravarNomeMatriz(QStringLiteral("Outra Matriz"));
        }
        void DefinirMaximo(int) override {}
        void DefinirPosicao(int) override {}
        void Avancar() override {}
    } progresso;
    ConfiguracaoExportacao::GravarCNPJMatriz(QStringLiteral("12.345.678/0001-95"));
    ConfiguracaoExportacao::GravarNomeMatriz(QStringLiteral("Demo"));
    QTemporaryDir pasta;
    PedidoGeracao pedido = pedidoDe(pasta.path(), TipoVendas::SemReceita);
    pedido.cnpjMatriz = ConfiguracaoExportacao::LerCNPJMatriz();
    pedido.nomeMatriz = ConfiguracaoExportacao::LerNomeMatriz();
    ExecutarGeracao(pedido, &progresso);
    EXPECT_EQ(ConfiguracaoExportacao::LerNomeMatriz(), QStringLiteral("Outra Matriz"));
    EXPECT_EQ(ler(pasta.filePath(kProfarm)).mid(13, 52), "12345678000195Demo" + QByteArray(31, ' ') + "002");
}

}  // namespace

namespace {

// A month of the demo generator, reached through the relay by every connection of the program.
struct Preparacao {
    ErpConectado erp;
    std::optional<ProxyFalhas> rele;
    Preparacao() {
        erp.banco.executar(QStringLiteral("SET @linhas = 3000, @meses = 1"));
        erp.banco.executarArquivo(QStringLiteral(QUELVAR_DEMO_SQL));
        banco = &erp.banco;
        rele.emplace(ServidorTeste::host(), ServidorTeste::porta());
        proxy = &*rele;
        erp.conectar({}, rele->endereco());
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
