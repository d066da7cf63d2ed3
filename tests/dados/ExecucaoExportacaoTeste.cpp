// The export run against a small hand-made ERP database (fixture.sql): the files it writes are
// compared byte for byte with files worked out by hand (esperado/), the header's clock masked.

#include "BancoTeste.h"
#include "MascaraDeCriacao.h"
#include "PastaProtegida.h"
#include "Preparo.h"
#include "Referencia.h"
#include "dados/ConfiguracaoFiliais.h"
#include "dados/ExecucaoExportacao.h"
#include "dados/LayoutRegistros.h"
#include "dados/ServicoGeracao.h"
#include "dados/UDados.h"
#include "dados/VerificacaoArquivo.h"
#include "plataforma/relatorio/TabelaDados.h"

#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

// Readable failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

const QByteArray kMascaraRelogio = "DDMMYYYYHHMM";

BancoTeste* banco = nullptr;

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escrever(const QString& caminho, const QByteArray& conteudo) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

QStringList arquivosEm(const QString& pasta) {
    return QDir(pasta).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Remembers what the run did to the gauge.
struct Gauge : IProgresso {
    QList<QString> chamadas;
    int maximo = -1;
    int posicao = -1;
    void DefinirEtapa(const QString& texto) override { chamadas << texto; }
    void DefinirMaximo(int m) override {
        maximo = m;
        chamadas << QStringLiteral("max %1").arg(m);
    }
    void DefinirPosicao(int p) override {
        posicao = p;
        chamadas << QStringLiteral("pos %1").arg(p);
    }
    void Avancar() override { ++posicao; }
};

// The head office of the hand-made files.
const QString kCnpj = QStringLiteral("12.345.678/0001-90");
const QString kNome = QStringLiteral("Farmácia Quelvar Matriz");

PedidoGeracao pedidoDe(const QString& pasta, TipoVendas vendas, bool porLancamento, QDate inicio, QDate fim,
                       int empresa = 10) {
    return {
        .empresa = empresa,
        .vendas = vendas,
        .tipoData = porLancamento ? TipoData::Lancamento : TipoData::Vencimento,
        .de = inicio,
        .ate = fim,
        .diretorio = pasta,
        .guardarCupons = true,
        .cnpjMatriz = kCnpj,
        .nomeMatriz = kNome,
    };
}

// A run on the shared connection with a gauge of its own; `cupons` are its coupon rows.
struct Execucao {
    TabelaDados cupons;
    Gauge gauge;
    QString mensagem;
    QDateTime antes;
    QDateTime depois;

    void gerar(const QString& pasta, bool porLancamento, QDate inicio, QDate fim, bool comReceita, int empresa = 10) {
        const PedidoGeracao pedido = pedidoDe(pasta, TipoVendas::ComReceita, porLancamento, inicio, fim, empresa);
        antes = QDateTime::currentDateTime();
        ExecucaoGeracao execucao =
            TDadosExportacao::GerarArquivo(TDadosExportacao::GetConexao(), pedido, comReceita, &gauge);
        depois = QDateTime::currentDateTime();
        mensagem = execucao.mensagem;
        cupons = std::move(execucao.cupons);
    }
};

QVariant coluna(const TabelaDados& t, int linha, const char* nome) {
    return t.valor(linha, t.indiceColuna(QString::fromLatin1(nome)));
}

// The report's rows as they were first taken, a table of the values Qt's driver hands out: the
// coupon query's rows of a sale of their own, in its order, each text without its controls.
TabelaDados cuponsDaConsulta(const QStringList& colunas) {
    QSqlQuery q(TDadosExportacao::GetConexao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    EXPECT_TRUE(q.exec(SqlCupons())) << q.lastError().text().toStdString();
    QList<QVariantList> linhas;
    while (q.next()) {
        if (q.value(QStringLiteral("filial_id")).isNull()) continue;
        QVariantList linha;
        for (const QString& c : colunas) {
            const QVariant v = q.value(c);
            linha << (v.typeId() == QMetaType::QString ? QVariant(SemControles(v.toString())) : v);
        }
        linhas << linha;
    }
    return TabelaDados(colunas, linhas);
}

// The file with the header's clock replaced by the mask, after checking that the clock is the
// moment of the run (to the minute).
QByteArray semRelogio(const Execucao& run, QByteArray arquivo) {
    const QDateTime relogio =
        QDateTime::fromString(QString::fromLatin1(arquivo.mid(1, 12)), QStringLiteral("ddMMyyyyhhmm"));
    const auto minuto = [](QDateTime t) {
        t.setTime(QTime(t.time().hour(), t.time().minute()));
        return t;
    };
    EXPECT_TRUE(relogio.isValid()) << arquivo.left(13).toStdString();
    EXPECT_LE(minuto(run.antes), relogio);
    EXPECT_GE(minuto(run.depois), relogio);
    return arquivo.replace(1, 12, kMascaraRelogio);
}

const QString kSemMarco = QStringLiteral("PROFARM - SEM RECEITA_032024.TXT");
const QString kComMarco = QStringLiteral("PROMED - COM RECEITA_032024.TXT");
const QDate kInicioMarco(2024, 3, 1);
const QDate kFimMarco(2024, 3, 31);

struct CasoArquivo {
    const char* esperado;
    bool porLancamento;
    bool comReceita;
    int linhasCupom;      // coupon rows of the coupon query, itemless ones included: the gauge's
    int linhasRelatorio;  // the coupons written, which the run hands back for the report
};

void PrintTo(const CasoArquivo& caso, std::ostream* os) { *os << caso.esperado; }

class ArquivoGerado : public ::testing::TestWithParam<CasoArquivo> {};

TEST_P(ArquivoGerado, MatchesTheHandMadeFileAndTheKeyedQueries) {
    const CasoArquivo& caso = GetParam();
    QTemporaryDir pasta;
    Execucao run;
    run.gerar(pasta.path(), caso.porLancamento, kInicioMarco, kFimMarco, caso.comReceita);

    const QString nome = caso.comReceita ? kComMarco : kSemMarco;
    EXPECT_EQ(run.mensagem, caso.comReceita ? QStringLiteral("Arquivo \"COM RECEITA\" gerado com sucesso.")
                                            : QStringLiteral("Arquivo \"SEM RECEITA\" gerado com sucesso."));
    EXPECT_EQ(arquivosEm(pasta.path()), QStringList{nome});

    const QByteArray arquivo = ler(pasta.filePath(nome));
    const QByteArray esperado =
        ler(QStringLiteral(QUELVAR_FIXTURES_DIR "/dados/esperado/") + QString::fromUtf8(caso.esperado));
    ASSERT_FALSE(esperado.isEmpty());
    EXPECT_EQ(semRelogio(run, arquivo), esperado);
    EXPECT_EQ(ProblemasDoArquivo(arquivo), QStringLiteral(""));

    // The coupons written go back to the caller, for the report: cell for cell, and each column
    // of its type, the rows the coupon query gives.
    EXPECT_EQ(run.cupons.quantidadeLinhas(), caso.linhasRelatorio);
    const TabelaDados consulta = cuponsDaConsulta(run.cupons.colunas());
    ASSERT_EQ(consulta.quantidadeLinhas(), run.cupons.quantidadeLinhas());
    for (int c = 0; c < consulta.colunas().size(); ++c) {
        SCOPED_TRACE(consulta.colunas()[c].toStdString());
        EXPECT_EQ(run.cupons.tipo(c), consulta.tipo(c));
        for (int l = 0; l < consulta.quantidadeLinhas(); ++l) EXPECT_EQ(run.cupons.valor(l, c), consulta.valor(l, c));
    }
    EXPECT_EQ(
        run.gauge.chamadas,
        (QList<QString>{QStringLiteral("Consultando o banco de dados…"),
                        caso.comReceita ? QStringLiteral("Gravando PROMED…") : QStringLiteral("Gravando PROFARM…"),
                        QStringLiteral("max %1").arg(caso.linhasCupom), QStringLiteral("pos 0")}));
    EXPECT_EQ(run.gauge.posicao, caso.linhasCupom);

    EXPECT_EQ(ArquivoPorCupom(TDadosExportacao::GetConexao(), run.cupons, caso.comReceita, arquivo.left(65)), arquivo);
}

INSTANTIATE_TEST_SUITE_P(Fixture, ArquivoGerado,
                         ::testing::Values(CasoArquivo{"sem_lancamento.TXT", true, false, 5, 4},
                                           CasoArquivo{"com_lancamento.TXT", true, true, 2, 2},
                                           CasoArquivo{"sem_vencimento.TXT", false, false, 5, 4}),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param.esperado).section(u'.', 0, 0).toStdString();
                         });

TEST(SemCupons, MessageNoFileAndTheOlderFileUntouched) {
    QTemporaryDir pasta;
    const QByteArray antigo = "an older file\r\n";
    escrever(pasta.filePath(kComMarco), antigo);
    escrever(pasta.filePath(kSemMarco), antigo);

    struct Caso {
        bool comReceita;
        int empresa;
        QString mensagem;
        QString arquivo;
    };
    const Caso casos[] = {
        {true, 20, QStringLiteral("Arquivo \"COM RECEITA\" não gerado. Dados não encontrados para a seleção.\r\n"),
         kComMarco},
        {false, 99, QStringLiteral("Arquivo \"SEM RECEITA\" não gerado. Dados não encontrados para a seleção.\r\n"),
         kSemMarco},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.arquivo.toStdString());
        Execucao run;
        run.gerar(pasta.path(), true, kInicioMarco, kFimMarco, c.comReceita, c.empresa);
        EXPECT_EQ(run.mensagem, c.mensagem);
        EXPECT_EQ(ler(pasta.filePath(c.arquivo)), antigo);
        EXPECT_EQ(run.cupons.quantidadeLinhas(), 0);
        EXPECT_EQ(run.gauge.chamadas, QList<QString>{QStringLiteral("Consultando o banco de dados…")});
    }
    EXPECT_EQ(arquivosEm(pasta.path()).size(), 2);

    // Nothing is written, so not even a missing folder matters.
    Execucao run;
    run.gerar(pasta.filePath(QStringLiteral("missing")), true, kInicioMarco, kFimMarco, true, 20);
    EXPECT_TRUE(run.mensagem.startsWith(QStringLiteral("Arquivo \"COM RECEITA\" não gerado.")));
}

// Lines without a movment row form one coupon row of their own (NULL branch and entry); the
// run writes it nowhere, not in the report either, and a file of such coupons only is a header
// and an empty trailer.
TEST(CuponsSemItens, HeaderAndZeroTrailer) {
    QTemporaryDir pasta;
    Execucao run;
    run.gerar(pasta.path(), true, QDate(2024, 3, 5), QDate(2024, 3, 6), false);
    EXPECT_EQ(run.mensagem, QStringLiteral("Arquivo \"SEM RECEITA\" gerado com sucesso."));
    EXPECT_EQ(run.cupons.quantidadeLinhas(), 0);
    EXPECT_EQ(run.gauge.posicao, 1);
    const QByteArray arquivo = ler(pasta.filePath(kSemMarco));
    EXPECT_EQ(semRelogio(run, arquivo), "H" + kMascaraRelogio +
                                            "12345678000190"
                                            "Farm\xE1"
                                            "cia Quelvar Matriz" +
                                            QByteArray(12, ' ') +
                                            "002\r\n"
                                            "T" +
                                            QByteArray(38, '0') + "\r\n");
}

TEST(NomeDoArquivo, MonthOfTheStartDate) {
    struct Caso {
        QDate inicio;
        QDate fim;
        bool comReceita;
        QString nome;
    };
    const Caso casos[] = {
        {QDate(2024, 2, 15), QDate(2024, 3, 14), false, QStringLiteral("PROFARM - SEM RECEITA_022024.TXT")},
        {QDate(2024, 3, 15), QDate(2024, 4, 14), true, QStringLiteral("PROMED - COM RECEITA_032024.TXT")},
        {QDate(2023, 12, 1), QDate(2024, 3, 31), true, QStringLiteral("PROMED - COM RECEITA_122023.TXT")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        QTemporaryDir pasta;
        Execucao run;
        run.gerar(pasta.path(), true, c.inicio, c.fim, c.comReceita);
        EXPECT_EQ(arquivosEm(pasta.path()), QStringList{c.nome});
    }
}

TEST(Pasta, WithOrWithoutTrailingSeparatorSameFile) {
    QTemporaryDir base;
    const QString pasta = QDir::toNativeSeparators(base.filePath(QStringLiteral("saida")));
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const QString& dada : {pasta, QString(pasta + QDir::separator())}) {
        SCOPED_TRACE(dada.toStdString());
        QFile::remove(QDir(pasta).filePath(kSemMarco));
        Execucao run;
        run.gerar(dada, true, kInicioMarco, kFimMarco, false);
        EXPECT_EQ(arquivosEm(pasta), QStringList{kSemMarco});
        EXPECT_EQ(arquivosEm(base.path()), QStringList{QStringLiteral("saida")});
    }
}

// The file is replaced only as a whole: a run that cannot write leaves what was there and
// no partial or temporary file, and says which file it could not write.
TEST(Gravacao, FailureNamesTheFileAndLeavesNoTrace) {
    QTemporaryDir base;
    {
        SCOPED_TRACE("missing folder");
        const QString pasta = QDir::toNativeSeparators(base.filePath(QStringLiteral("nao-existe")));
        Execucao run;
        try {
            run.gerar(pasta, true, kInicioMarco, kFimMarco, false);
            ADD_FAILURE() << "no error";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.texto().contains(pasta + QDir::separator() + kSemMarco)) << e.texto().toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(pasta));
    }
    {
        SCOPED_TRACE("a folder in the file's place");
        const QString pasta = base.filePath(QStringLiteral("ocupada"));
        ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("/") + kSemMarco));
        Execucao run;
        EXPECT_THROW(run.gerar(pasta, true, kInicioMarco, kFimMarco, false), Erro);
        EXPECT_EQ(arquivosEm(pasta), QStringList{kSemMarco});
        EXPECT_TRUE(QFileInfo(pasta + QStringLiteral("/") + kSemMarco).isDir());
    }
}

TEST(Gravacao, RefusedFolderKeepsTheOlderFile) {
    QTemporaryDir base;
    const QString pasta = base.filePath(QStringLiteral("protegida"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QByteArray antigo = "the file of the last run\r\n";
    escrever(pasta + QStringLiteral("/") + kSemMarco, antigo);

    const PastaProtegida protegida(pasta);
    if (!protegida.recusa()) GTEST_SKIP() << "this user can write into any folder";

    Execucao run;
    EXPECT_THROW(run.gerar(pasta, true, kInicioMarco, kFimMarco, false), Erro);
    EXPECT_EQ(ler(pasta + QStringLiteral("/") + kSemMarco), antigo);
    EXPECT_EQ(arquivosEm(pasta), QStringList{kSemMarco});
}

// A generation first takes the folder with a lock file of its own: a folder that refuses it
// refuses the generation before any run, saying which folder.
TEST(Gravacao, RefusedFolderRefusesTheGenerationBeforeAnyRun) {
    QTemporaryDir base;
    const QString pasta = base.filePath(QStringLiteral("protegida"));
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QByteArray antigo = "the file of the last run\r\n";
    escrever(pasta + QStringLiteral("/") + kSemMarco, antigo);

    const PastaProtegida protegida(pasta);
    if (!protegida.recusa()) GTEST_SKIP() << "this user can write into any folder";

    try {
        ExecutarGeracao(pedidoDe(pasta, TipoVendas::Ambos, true, kInicioMarco, kFimMarco), nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("Não foi possível reservar a pasta \"") +
                                         QDir::toNativeSeparators(pasta) + QStringLiteral("\"")))
            << e.texto().toStdString();
    }
    EXPECT_EQ(ler(pasta + QStringLiteral("/") + kSemMarco), antigo);
    EXPECT_EQ(arquivosEm(pasta), QStringList{kSemMarco});
}

// "Ambos": the run with prescription after the one without fills the caller's rows anew.
TEST(DuasExecucoes, SecondRunReplacesTheCallersRows) {
    QTemporaryDir pasta;
    Execucao run;
    run.gerar(pasta.path(), true, kInicioMarco, kFimMarco, false);
    EXPECT_EQ(run.cupons.quantidadeLinhas(), 4);
    run.gerar(pasta.path(), true, kInicioMarco, kFimMarco, true);
    EXPECT_EQ(run.cupons.quantidadeLinhas(), 2);
    EXPECT_EQ(coluna(run.cupons, 0, "nome_beneficiario").toString(), QStringLiteral("Zé Ninguém"));
    EXPECT_EQ(coluna(run.cupons, 0, "nome_filial").toString(), QStringLiteral("Loja Sem Código"));
    EXPECT_EQ(arquivosEm(pasta.path()), (QStringList{kSemMarco, kComMarco}));
}

// The generation as the window and the command line run it: one run, or for "Ambos" the run
// without prescription and then the one with it, the second run's text first in the summary.
TEST(ServicoGeracao, OneOrTwoRunsInTheWindowsOrder) {
    const QString com = QStringLiteral("Arquivo \"COM RECEITA\" gerado com sucesso.");
    const QString sem = QStringLiteral(
        "Arquivo \"SEM RECEITA\" gerado com sucesso. 2 linhas de venda, no total de R$ 12,00, ficaram fora do "
        "arquivo e do relatório: sem lançamento no movimento.");
    const QString comVazio =
        QStringLiteral("Arquivo \"COM RECEITA\" não gerado. Dados não encontrados para a seleção.\r\n");
    const QString semVazio =
        QStringLiteral("Arquivo \"SEM RECEITA\" não gerado. Dados não encontrados para a seleção.\r\n");
    struct Caso {
        TipoVendas vendas;
        QDate de;
        QString mensagem;
        QList<bool> comReceita;  // per run, in the order they ran
        QList<int> cupons;
        QList<bool> mostrar;
    } casos[] = {
        {TipoVendas::ComReceita, kInicioMarco, com, {true}, {2}, {true}},
        {TipoVendas::SemReceita, kInicioMarco, sem, {false}, {4}, {true}},
        {TipoVendas::Ambos, kInicioMarco, com + QStringLiteral("\r\n") + sem, {false, true}, {4, 2}, {true, true}},
        // Nothing found: no report, but for the PROMED one of "Ambos".
        {TipoVendas::ComReceita, QDate(2023, 3, 1), comVazio, {true}, {0}, {false}},
        {TipoVendas::Ambos,
         QDate(2023, 3, 1),
         comVazio + QStringLiteral("\r\n") + semVazio,
         {false, true},
         {0, 0},
         {false, true}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        QTemporaryDir pasta;
        Gauge gauge;
        const ResultadoGeracao r =
            ExecutarGeracao(pedidoDe(pasta.path(), c.vendas, true, c.de, c.de.addMonths(1).addDays(-1)), &gauge);
        EXPECT_EQ(r.mensagem, c.mensagem);
        QList<bool> comReceita, mostrar;
        QList<int> cupons;
        for (const ExecucaoGeracao& e : r.execucoes) {
            comReceita << e.comReceita;
            cupons << e.cupons.quantidadeLinhas();
            mostrar << e.mostrarRelatorio;
        }
        EXPECT_EQ(comReceita, c.comReceita);
        EXPECT_EQ(cupons, c.cupons);
        EXPECT_EQ(mostrar, c.mostrar);
    }
}

// What each file holds, for the summary's details: the counts and total of its T record, and the
// branches whose coupons went out as 0000 (branch 3 has no code row, branch 4 an empty code).
TEST(ServicoGeracao, DetailsOfEachFileWritten) {
    QTemporaryDir pasta;
    const ResultadoGeracao r =
        ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::Ambos, true, kInicioMarco, kFimMarco), nullptr);
    ASSERT_EQ(r.execucoes.size(), 2);
    const QString sem = QDir::toNativeSeparators(pasta.filePath(kSemMarco));
    const QString com = QDir::toNativeSeparators(pasta.filePath(kComMarco));
    EXPECT_EQ(
        DetalhesGeracao(r),
        QString(QStringLiteral("Arquivo: ") + com +
                QStringLiteral("\r\nCupons: 2\r\nItens: 3\r\nTotal: R$ 66,67\r\n"
                               "Filiais sem código Quelvar (enviadas com o código 0000): "
                               "3 - Loja Sem Código, 4 - Loja Código Vazio\r\n\r\n"
                               "Arquivo: ") +
                sem +
                QStringLiteral("\r\nCupons: 4\r\nItens: 5\r\nTotal: R$ 43,84\r\n"
                               "Filiais sem código Quelvar (enviadas com o código 0000): 4 - Loja Código Vazio")));
    for (const ExecucaoGeracao& e : r.execucoes) {
        SCOPED_TRACE(e.arquivo.toStdString());
        QFile arquivo(e.arquivo);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        const ResumoArquivo resumo = VerificarArquivoExportacao(arquivo, false).resumo;
        EXPECT_EQ(e.quantidadeCupons, resumo.cupons);
        EXPECT_EQ(e.quantidadeItens, resumo.itens);
        EXPECT_EQ(e.total.centavos(), resumo.totalCentavos);
    }

    // Nothing written, nothing told.
    const ResultadoGeracao vazio = ExecutarGeracao(
        pedidoDe(pasta.path(), TipoVendas::Ambos, true, QDate(2023, 3, 1), QDate(2023, 3, 31)), nullptr);
    for (const ExecucaoGeracao& e : vazio.execucoes) {
        EXPECT_EQ(e.arquivo, QString());
        EXPECT_EQ(e.quantidadeCupons, 0);
        EXPECT_TRUE(e.filiaisSemCodigo.isEmpty());
    }
    EXPECT_EQ(DetalhesGeracao(vazio), QString());
}

// Counts and totals in the details read with thousands separators, as a clerk writes them.
TEST(ServicoGeracao, DetailsWithThousandsSeparators) {
    ResultadoGeracao r;
    ExecucaoGeracao e;
    e.arquivo = QStringLiteral("PROMED.TXT");
    e.quantidadeCupons = 57401;
    e.quantidadeItens = 1234567;
    e.total = Money::deVariant(QStringLiteral("1234567.8900"));
    r.execucoes << e;
    EXPECT_EQ(DetalhesGeracao(r),
              QStringLiteral("Arquivo: PROMED.TXT\r\nCupons: 57.401\r\nItens: 1.234.567\r\nTotal: R$ 1.234.567,89"));
}

// The warnings of a generation: each branch once for both files, in the order of their ids, the
// 0000 line first; a generation with nothing to tell tells nothing.
TEST(ServicoGeracao, WarningsOfBothRunsTogether) {
    ResultadoGeracao r;
    EXPECT_TRUE(AvisosGeracao(r).isEmpty());
    ExecucaoGeracao com;
    com.filiaisSemCodigo = QStringList{QStringLiteral("3 - Loja Três"), QStringLiteral("12 - Loja Doze")};
    ExecucaoGeracao sem;
    sem.filiaisSemCodigo = QStringList{QStringLiteral("12 - Loja Doze"), QStringLiteral("4 - Loja Quatro")};
    sem.filiaisForaDaLista = QStringList{QStringLiteral("9 - Escritório (escritório, código 0055)")};
    r.execucoes << sem << com;
    EXPECT_EQ(
        AvisosGeracao(r),
        (QStringList{
            QStringLiteral("Filiais sem código Quelvar (enviadas com o código 0000): 3 - Loja Três, 4 - Loja Quatro, "
                           "12 - Loja Doze"),
            QStringLiteral("Filiais enviadas que não aparecem nas Configurações: 9 - Escritório (escritório, código "
                           "0055)")}));
}

// A sale of an office or a deleted branch goes out with that branch's code, which no row of the
// settings grid shows: the run names those branches with the code, or 0000 when they have none.
TEST(ServicoGeracao, NamesBranchesOutsideTheSettingsList) {
    banco->executarScript(QStringLiteral(R"(
INSERT INTO filial (filial_id, nome, cgc, escritorio, apagado) VALUES
  (8, 'Escritório Central', '', 'S', 'N'), (9, 'Loja Fechada', '', 'N', 'S'), (10, 'Depósito Fechado', '', 'S', 'S');
INSERT INTO quelvar_config_filial (filial_id, codigo_quelvar) VALUES (8, '55');
)"));
    const auto desfazer = qScopeGuard([] {
        banco->executarScript(
            QStringLiteral("DELETE FROM filial WHERE filial_id IN (8, 9, 10);\n"
                           "DELETE FROM quelvar_config_filial WHERE filial_id = 8;\n"));
    });
    EXPECT_EQ(FiliaisForaDaLista(TDadosExportacao::GetConexao(), {1, 2, 8, 9, 10, 77}),
              (QStringList{QStringLiteral("8 - Escritório Central (escritório, código 0055)"),
                           QStringLiteral("9 - Loja Fechada (apagada, código 0000)"),
                           QStringLiteral("10 - Depósito Fechado (escritório, código 0000)")}));
    EXPECT_TRUE(FiliaisForaDaLista(TDadosExportacao::GetConexao(), {1, 2, 3, 4}).isEmpty());
    EXPECT_TRUE(FiliaisForaDaLista(TDadosExportacao::GetConexao(), {}).isEmpty());

    // Through a generation: the March coupons come from listed branches only.
    QTemporaryDir pasta;
    const ResultadoGeracao r =
        ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::Ambos, true, kInicioMarco, kFimMarco), nullptr);
    for (const ExecucaoGeracao& e : r.execucoes) {
        EXPECT_FALSE(e.filiaisEnviadas.isEmpty());
        EXPECT_TRUE(e.filiaisForaDaLista.isEmpty());
    }
}

// A generation works on a connection of its own, opened and released by it: the shared session
// keeps what it had, and a generation that makes no report keeps no coupon rows.
TEST(ServicoGeracao, OwnConnectionAndNoRowsWhenNoReport) {
    QSqlQuery compartilhada(TDadosExportacao::GetConexao());
    ASSERT_TRUE(compartilhada.exec(QStringLiteral("drop temporary table if exists tmp_itens_exportacao")));
    const QStringList conexoes = QSqlDatabase::connectionNames();
    QTemporaryDir pasta;
    PedidoGeracao pedido = pedidoDe(pasta.path(), TipoVendas::Ambos, true, kInicioMarco, kFimMarco);
    pedido.guardarCupons = false;
    const ResultadoGeracao r = ExecutarGeracao(pedido, nullptr);
    ASSERT_EQ(r.execucoes.size(), 2);
    for (const ExecucaoGeracao& e : r.execucoes) EXPECT_EQ(e.cupons.quantidadeLinhas(), 0);
    EXPECT_EQ(arquivosEm(pasta.path()), (QStringList{QStringLiteral("Histórico"), kSemMarco, kComMarco}));
    EXPECT_FALSE(compartilhada.exec(QStringLiteral("select count(*) from tmp_itens_exportacao")));
    EXPECT_EQ(QSqlDatabase::connectionNames(), conexoes);
}

// The file is written to a temporary one first, which only its owner may read: the export file
// must still be readable as any file of the folder is, and keep an older file's permissions.
TEST(Permissoes, NewFileReadableByAllOlderFileKeepsItsOwn) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "permission bits are a Unix matter";
#endif
    QTemporaryDir pasta;
    Execucao run;
    run.gerar(pasta.path(), true, kInicioMarco, kFimMarco, true);
    const QString arquivo = pasta.filePath(kComMarco);
    EXPECT_TRUE(QFileInfo(arquivo).permissions().testFlags(QFileDevice::ReadGroup | QFileDevice::ReadOther));

    const QFileDevice::Permissions proprias = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(arquivo, proprias));
    run.gerar(pasta.path(), true, kInicioMarco, kFimMarco, true);
    EXPECT_EQ(QFileInfo(arquivo).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), proprias);
}

// A new export file gets what any file the user makes there gets: the umask decides, so a
// private folder's files stay private and a shared one's stay shared.
TEST(Permissoes, NewFileFollowsTheUmask) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the umask is a Unix matter";
#else
    for (const CasoMascara& c : kCasosMascara) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mascara);
        QTemporaryDir pasta;
        {
            const MascaraDeCriacao mascara(c.mascara);
            Execucao().gerar(pasta.path(), true, kInicioMarco, kFimMarco, true);
        }
        EXPECT_EQ(QFileInfo(pasta.filePath(kComMarco)).permissions() & ~kBitsDoUsuario, c.esperadas);
    }
#endif
}

TEST(SemGauge, RunsHeadless) {
    QTemporaryDir pasta;
    const PedidoGeracao pedido = pedidoDe(pasta.path(), TipoVendas::ComReceita, true, kInicioMarco, kFimMarco);
    EXPECT_EQ(TDadosExportacao::GerarArquivo(TDadosExportacao::GetConexao(), pedido, true, nullptr).mensagem,
              QStringLiteral("Arquivo \"COM RECEITA\" gerado com sucesso."));
}

// ERP text with line breaks, tabs and DEL in every text field that reaches a record: each such
// character is a blank in the file, every record stays one line of its width. The coupons' report
// shows the same blanks: a line break would hide the rest of a name on its page, a tab would
// shift the columns of its text export.
TEST(DadosSujos, ControlCharactersInErpTextBecomeBlanks) {
    banco->executarScript(QStringLiteral(
        "UPDATE produto SET descricao = CONCAT('DIPIRONA\\r\\nS\\tODICA', CHAR(127)), classe_produto = '\\nMED',\n"
        "  barras = '789\\r\\n1' WHERE produto_id = 500;\n"
        "UPDATE clientes SET chapa = '12\\r\\n345', nome = 'José\\tda\\r\\nConceição' WHERE clientes_id = 100;\n"
        "UPDATE receber SET crm = 'CRM\\r\\n12345' WHERE movment_id = 1;\n"
        "UPDATE quelvar_config_filial SET codigo_quelvar = '\\r\\n7' WHERE filial_id = 1;\n"));
    struct Voltar {
        ~Voltar() {
            banco->executarScript(QStringLiteral(
                "UPDATE produto SET descricao = 'DIPIRONA SÓDICA 500MG 10 COMPRIMIDOS', classe_produto = 'MED',\n"
                "  barras = '7891234567890' WHERE produto_id = 500;\n"
                "UPDATE clientes SET chapa = '12345', nome = 'José da Conceição' WHERE clientes_id = 100;\n"
                "UPDATE receber SET crm = 'CRM12345' WHERE movment_id = 1;\n"
                "UPDATE quelvar_config_filial SET codigo_quelvar = '7' WHERE filial_id = 1;\n"));
        }
    } voltar;
    QTemporaryDir pasta;
    Execucao run;
    run.gerar(pasta.path(), true, kInicioMarco, kFimMarco, false);
    const QByteArray arquivo = ler(pasta.filePath(kSemMarco));
    EXPECT_EQ(ProblemasDoArquivo(arquivo), QString());
    ASSERT_GE(run.cupons.quantidadeLinhas(), 1);
    EXPECT_EQ(coluna(run.cupons, 0, "chapa_cliente").toString(), QStringLiteral("12  345"));
    EXPECT_EQ(coluna(run.cupons, 0, "nome_beneficiario").toString(), QString::fromUtf8("José da  Conceição"));
    const QList<QByteArray> linhas = arquivo.split('\n');
    ASSERT_GE(linhas.size(), 4);
    EXPECT_EQ(linhas[1],
              "C"
              "0  7"
              "N"
              "00000000012  345"
              "0000555"
              "01032024"
              "0000000002433"
              "\r");
    EXPECT_EQ(linhas[2].left(70),
              "I"
              " "
              "0000000500"
              "000000000000789  1"
              "DIPIRONA  S ODICA " +
                  QByteArray(22, ' '));
    EXPECT_EQ(linhas[2].mid(88, 12), "00CRM  12345");
}

// The lines without a movment row are in no coupon of the file: the report leaves them out as
// well, so its rows and its total are the file's, and the summary says what is missing and why.
TEST(SemMovimento, ReportIsTheFileAndTheSummaryNamesWhatWasLeftOut) {
    QTemporaryDir pasta;
    const ResultadoGeracao r =
        ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::SemReceita, true, kInicioMarco, kFimMarco), nullptr);
    ASSERT_EQ(r.execucoes.size(), 1);
    const ExecucaoGeracao& e = r.execucoes.first();
    EXPECT_EQ(e.linhasSemMovimento, 2);
    EXPECT_EQ(e.totalSemMovimento, Money::deTexto(u"12"));
    EXPECT_TRUE(r.mensagem.endsWith(QStringLiteral(
        " 2 linhas de venda, no total de R$ 12,00, ficaram fora do arquivo e do relatório: sem lançamento no "
        "movimento.")))
        << r.mensagem.toStdString();

    QFile arquivo(e.arquivo);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const ResumoArquivo resumo = VerificarArquivoExportacao(arquivo, false).resumo;
    EXPECT_EQ(e.cupons.quantidadeLinhas(), resumo.cupons);
    Money totalRelatorio;
    for (int linha = 0; linha < e.cupons.quantidadeLinhas(); ++linha) {
        EXPECT_FALSE(coluna(e.cupons, linha, "filial_id").isNull());
        totalRelatorio += Money::deVariant(coluna(e.cupons, linha, "total_cupom"));
    }
    EXPECT_EQ(totalRelatorio.centavos(), resumo.totalCentavos);
}

// A coupon total beyond the 13 digits of its field cannot be written: the run ends, and the
// older file stays.
TEST(Verificacao, FileThatDoesNotVerifyIsAnErrorAndTheOlderFileStays) {
    banco->executar(QStringLiteral("UPDATE receber SET valortotal = 99999999999 WHERE movment_id IN (1, 2)"));
    struct Voltar {
        ~Voltar() {
            banco->executar(QStringLiteral(
                "UPDATE receber SET valortotal = IF(movment_id = 1, 21.0, 3.3333) WHERE movment_id IN (1, 2)"));
        }
    } voltar;
    QTemporaryDir pasta;
    const QByteArray antigo = "the file of the last run\r\n";
    escrever(pasta.filePath(kSemMarco), antigo);
    Execucao run;
    try {
        run.gerar(pasta.path(), true, kInicioMarco, kFimMarco, false);
        ADD_FAILURE() << "no error: " << run.mensagem.toStdString();
    } catch (const ErroValoresForaDoCampo& e) {
        EXPECT_EQ(e.valores(),
                  QStringList{QStringLiteral("Filial 1, documento fiscal 555, venda de 01/03/2024 00:00:00: O valor "
                                             "19999999999800 centavos não cabe no campo \"total do cupom\" do "
                                             "registro C (13 dígitos).")});
    }
    EXPECT_EQ(ler(pasta.filePath(kSemMarco)), antigo);
    EXPECT_EQ(arquivosEm(pasta.path()), QStringList{kSemMarco});
}

// A statement the server refuses ends the run with the server's text and writes nothing.
TEST(ErroDeBanco, PassesTheServersTextAndWritesNothing) {
    QTemporaryDir pasta;
    banco->executar(QStringLiteral("RENAME TABLE produto TO produto_fora"));
    struct Voltar {
        ~Voltar() { banco->executar(QStringLiteral("RENAME TABLE produto_fora TO produto")); }
    } voltar;
    Execucao run;
    try {
        run.gerar(pasta.path(), true, kInicioMarco, kFimMarco, false);
        ADD_FAILURE() << "no error";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("produto"))) << e.texto().toStdString();
    }
    EXPECT_TRUE(arquivosEm(pasta.path()).isEmpty());
}

// Before the settings window was ever opened the branch-code table does not exist: the run
// makes it as the window does, and every branch is then one without a code.
TEST(TabelaDeCodigos, MissingTableIsCreatedByTheRun) {
    QTemporaryDir pasta;
    banco->executar(QStringLiteral("RENAME TABLE quelvar_config_filial TO quelvar_config_filial_fora"));
    struct Voltar {
        ~Voltar() {
            banco->executar(QStringLiteral("DROP TABLE IF EXISTS quelvar_config_filial"));
            banco->executar(QStringLiteral("RENAME TABLE quelvar_config_filial_fora TO quelvar_config_filial"));
        }
    } voltar;
    Execucao run;
    run.gerar(pasta.path(), true, kInicioMarco, kFimMarco, true);
    EXPECT_EQ(run.mensagem, QStringLiteral("Arquivo \"COM RECEITA\" gerado com sucesso."));
    EXPECT_EQ(banco->valor(QStringLiteral("SELECT count(*) FROM quelvar_config_filial")), QStringLiteral("0"));
    const QByteArray arquivo = ler(pasta.filePath(kComMarco));
    for (const QByteArray& linha : arquivo.split('\n')) {
        if (linha.startsWith('C')) {
            EXPECT_TRUE(linha.startsWith("C0000S")) << linha.toStdString();
        }
    }
}

}  // namespace

namespace {

// The export fixture and the shared connection to it.
struct Preparacao {
    ErpConectado erp;
    Preparacao() {
        erp.banco.executarArquivo(QStringLiteral(QUELVAR_FIXTURES_DIR "/dados/fixture.sql"));
        banco = &erp.banco;
        erp.conectar();
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
