// What a generation does to the files it replaces: each older file kept byte for byte in the
// history folder under the time of its own H record, one entry a file in the record, the
// difference told in the summary, and all of a generation's files in place together or none,
// whatever fails (a read-only history folder, a full disk, a cancel, a refused value).

#include "BancoTeste.h"
#include "DiscoPequeno.h"
#include "PastaProtegida.h"
#include "Preparo.h"
#include "dados/CancelamentoGeracao.h"
#include "dados/HistoricoGeracoes.h"
#include "dados/LayoutRegistros.h"
#include "dados/PastaSaida.h"
#include "dados/ServicoGeracao.h"
#include "dados/UDados.h"

#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

// Readable failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

BancoTeste* banco = nullptr;
const QString kPromed = QStringLiteral("PROMED - COM RECEITA_%1.TXT");
const QString kProfarm = QStringLiteral("PROFARM - SEM RECEITA_%1.TXT");

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One sale line of `empresa` on `dia` at 10:00 (its own branch entry and fiscal document),
// with prescription or without.
void venda(int empresa, QDate dia, int numlanc, const char* valor, bool receita, int quantidade = 1) {
    banco->executar(QStringLiteral("INSERT INTO movment VALUES (%1, 1, %1, 1, 1)").arg(numlanc));
    banco->executar(QStringLiteral("INSERT INTO receber (filial_id, numlanc, movment_id, clientes_id, produto_id, "
                                   "empresa_id, datahora, vencimento, quantidade, valor, valortotal, crm, num_ecf, "
                                   "amort, apagado) VALUES (1, %1, %1, 1, 1, %2, '%3 10:00:00', '%3', %4, %5, %5, "
                                   "'1234', %1, 0, 'N')")
                        .arg(numlanc)
                        .arg(empresa)
                        .arg(dia.toString(Qt::ISODate))
                        .arg(quantidade)
                        .arg(QString::fromLatin1(valor)));
    if (receita)
        banco->executar(QStringLiteral("INSERT INTO venda_receita (movment_id, filial_id, apagado) VALUES (%1, 1, 'N')")
                            .arg(numlanc));
}

PedidoGeracao pedidoDe(const QString& pasta, TipoVendas vendas, QDate mes, int empresa = 45911) {
    return {
        .empresa = empresa,
        .vendas = vendas,
        .tipoData = TipoData::Lancamento,
        .de = mes,
        .ate = mes.addMonths(1).addDays(-1),
        .diretorio = pasta,
        .guardarCupons = false,
        .cnpjMatriz = QStringLiteral("12345678000195"),
        .nomeMatriz = QStringLiteral("Demo Matriz"),
        .nomeEmpresa = empresa == 45911 ? QStringLiteral("Drogaria Teste") : QStringLiteral("Farmácia Sete"),
    };
}

QString mesArquivo(QDate mes) { return mes.toString(QStringLiteral("MMyyyy")); }

QStringList arquivosEm(const QString& pasta) {
    return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The H record's clock has minutes: a second run in the same minute would be named " (2)".
QString nomeNoHistorico(const QByteArray& arquivo, const QString& nome) {
    const QDateTime momento = QDateTime::fromString(QString::fromLatin1(CampoDataGeracao.Trecho(arquivo.left(65))),
                                                    QString::fromLatin1(CampoDataGeracao.modelo));
    return QStringLiteral("%1 gerado em %2.TXT")
        .arg(nome.chopped(4), momento.toString(QStringLiteral("yyyy-MM-dd HH'h'mm")));
}

TEST(Historico, TwoRunsWithASaleAddedBetweenKeepTheOlderFileAndTellTheDifference) {
    const QDate mes(2024, 1, 1);
    venda(45911, QDate(2024, 1, 10), 1001, "10.50", true);
    QTemporaryDir pasta;
    const QString nome = kPromed.arg(mesArquivo(mes));
    ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::ComReceita, mes), nullptr);
    const QByteArray primeiro = ler(pasta.filePath(nome));
    ASSERT_FALSE(primeiro.isEmpty());

    venda(45911, QDate(2024, 1, 20), 1002, "1234.56", true, 3);
    const ResultadoGeracao resultado = ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::ComReceita, mes), nullptr);
    const QByteArray segundo = ler(pasta.filePath(nome));

    const QString guardado = nomeNoHistorico(primeiro, nome);
    EXPECT_EQ(ler(QDir(PastaHistorico(pasta.path())).filePath(guardado)), primeiro);
    EXPECT_EQ(arquivosEm(PastaHistorico(pasta.path())), QStringList({QStringLiteral("Gerações.jsonl"), guardado}));
    EXPECT_EQ(arquivosEm(pasta.path()), QStringList{nome});

    const QDateTime geradoEm = QDateTime::fromString(QString::fromLatin1(CampoDataGeracao.Trecho(primeiro.left(65))),
                                                     QString::fromLatin1(CampoDataGeracao.modelo));
    ASSERT_EQ(resultado.execucoes.size(), 1);
    EXPECT_EQ(resultado.execucoes[0].substituicao,
              QStringLiteral("Substituiu o arquivo gerado em %1: 1 cupom novo, 0 removidos, 0 alterados; itens +1; "
                             "total +R$ 1.234,56.")
                  .arg(geradoEm.toString(QStringLiteral("dd/MM/yyyy hh:mm"))));
    EXPECT_EQ(resultado.execucoes[0].diferencas,
              QStringLiteral("Filial 0000, documento 1002, 20/01/2024: novo, 1 item, R$ 1.234,56"));
    EXPECT_TRUE(DetalhesGeracao(resultado).contains(resultado.execucoes[0].substituicao));

    const QList<EntradaHistorico> entradas = LerHistorico(pasta.path());
    ASSERT_EQ(entradas.size(), 2);
    const EntradaHistorico& e = entradas[1];
    EXPECT_EQ(e.arquivo, nome);
    EXPECT_EQ(e.empresa, 45911);
    EXPECT_EQ(e.nomeEmpresa, QStringLiteral("Drogaria Teste"));
    EXPECT_TRUE(e.comReceita);
    EXPECT_EQ(e.tipoData, TipoData::Lancamento);
    EXPECT_EQ(e.de, QDate(2024, 1, 1));
    EXPECT_EQ(e.ate, QDate(2024, 1, 31));
    EXPECT_EQ(e.cupons, 2);
    EXPECT_EQ(e.itens, 2);
    EXPECT_EQ(e.totalCentavos, 124506);
    EXPECT_EQ(e.sha256, sha256(segundo));
    EXPECT_EQ(e.substituido, guardado);
    EXPECT_EQ(e.computador, QSysInfo::machineHostName());
    EXPECT_FALSE(e.versao.isEmpty());
    EXPECT_EQ(entradas[0].sha256, sha256(primeiro));
    EXPECT_TRUE(entradas[0].substituido.isEmpty());
    // Each entry's file is found where it is now.
    EXPECT_EQ(ler(CaminhoDaEntrada(pasta.path(), entradas, 0)), primeiro);
    EXPECT_EQ(ler(CaminhoDaEntrada(pasta.path(), entradas, 1)), segundo);
    EXPECT_EQ(EntradaAnterior(entradas, 1), 0);
}

// The file name carries only the month: company 7's January replaces company 45911's, which is
// kept, and the summary says whose it was.
TEST(Historico, TheSameMonthForTwoCompaniesSaysWhoseFileWasReplaced) {
    const QDate mes(2024, 2, 1);
    banco->executar(QStringLiteral("INSERT IGNORE INTO empresa VALUES (7, 'Farmácia Sete', 'N')"));
    venda(45911, QDate(2024, 2, 5), 2001, "10.00", false);
    venda(7, QDate(2024, 2, 6), 2002, "20.00", false);
    QTemporaryDir pasta;
    const QString nome = kProfarm.arg(mesArquivo(mes));
    ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::SemReceita, mes, 45911), nullptr);
    const QByteArray daPrimeira = ler(pasta.filePath(nome));
    const ResultadoGeracao resultado = ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::SemReceita, mes, 7), nullptr);

    EXPECT_EQ(ler(QDir(PastaHistorico(pasta.path())).filePath(nomeNoHistorico(daPrimeira, nome))), daPrimeira);
    EXPECT_TRUE(resultado.execucoes[0].substituicao.endsWith(QStringLiteral(
        "Atenção: o arquivo substituído era da empresa 45911 - Drogaria Teste, não da empresa 7 - Farmácia Sete.")))
        << resultado.execucoes[0].substituicao.toStdString();
    EXPECT_TRUE(resultado.execucoes[0].substituicao.contains(
        QStringLiteral("1 cupom novo, 1 removido, 0 alterados; itens 0; total "
                       "+R$ 10,00")))
        << resultado.execucoes[0].substituicao.toStdString();
    const QList<EntradaHistorico> entradas = LerHistorico(pasta.path());
    ASSERT_EQ(entradas.size(), 2);
    EXPECT_EQ(entradas[0].empresa, 45911);
    EXPECT_EQ(entradas[1].empresa, 7);
    EXPECT_EQ(entradas[1].substituido, nomeNoHistorico(daPrimeira, nome));
}

// A failure while the older files are set aside: every older file where it was, byte for byte,
// nothing new in their place, no temporary file, the record as it was, and an error that names
// what failed and says nothing changed.
void conferirNadaMudou(const QString& pasta, const QMap<QString, QByteArray>& antes, const QByteArray& registroAntes,
                       const QString& erro, const QString& esperado) {
    EXPECT_TRUE(erro.contains(esperado)) << erro.toStdString();
    EXPECT_TRUE(erro.endsWith(QStringLiteral("Nenhum arquivo foi alterado."), Qt::CaseInsensitive))
        << erro.toStdString();
    for (auto a = antes.cbegin(); a != antes.cend(); ++a) EXPECT_EQ(ler(QDir(pasta).filePath(a.key())), a.value());
    EXPECT_EQ(arquivosEm(pasta), antes.keys());
    EXPECT_EQ(ler(ArquivoRegistroHistorico(pasta)), registroAntes);
}

QString erroDe(const PedidoGeracao& pedido, CancelamentoGeracao* cancelamento = nullptr,
               IProgresso* progresso = nullptr) {
    try {
        ExecutarGeracao(pedido, progresso, cancelamento);
    } catch (const Erro& e) {
        return e.texto();
    }
    return QStringLiteral("no error");
}

// Both files of "Ambos" from an earlier generation, kept as they were for the checks.
struct AmbosAnteriores {
    QTemporaryDir pasta;
    QMap<QString, QByteArray> arquivos;
    QByteArray registro;
    explicit AmbosAnteriores(QDate mes) {
        ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::Ambos, mes), nullptr);
        for (const QString& nome : {kPromed.arg(mesArquivo(mes)), kProfarm.arg(mesArquivo(mes))})
            arquivos.insert(nome, ler(pasta.filePath(nome)));
        registro = ler(ArquivoRegistroHistorico(pasta.path()));
    }
};

TEST(Historico, AReadOnlyHistoryFolderLeavesBothOlderFiles) {
    const QDate mes(2024, 3, 1);
    venda(45911, QDate(2024, 3, 5), 3001, "10.00", false);
    venda(45911, QDate(2024, 3, 6), 3002, "30.00", true);
    AmbosAnteriores anteriores(mes);
    ASSERT_EQ(anteriores.arquivos.size(), 2);
    venda(45911, QDate(2024, 3, 7), 3003, "5.00", true);
    PastaProtegida protegida(PastaHistorico(anteriores.pasta.path()));
    if (!protegida.recusa()) GTEST_SKIP() << "this user can write in any folder";
    const QString erro = erroDe(pedidoDe(anteriores.pasta.path(), TipoVendas::Ambos, mes));
    conferirNadaMudou(anteriores.pasta.path(), anteriores.arquivos, anteriores.registro, erro,
                      QStringLiteral("Não foi possível guardar o arquivo anterior"));
}

// A record that cannot even be read: the generation stops before any older file moves.
TEST(Historico, AnUnreadableRecordMovesNothing) {
    const QDate mes(2024, 9, 1);
    venda(45911, QDate(2024, 9, 5), 9001, "10.00", false);
    venda(45911, QDate(2024, 9, 6), 9002, "30.00", true);
    AmbosAnteriores anteriores(mes);
    ASSERT_TRUE(QFile::remove(ArquivoRegistroHistorico(anteriores.pasta.path())));
    ASSERT_TRUE(QDir().mkpath(ArquivoRegistroHistorico(anteriores.pasta.path())));
    const QString erro = erroDe(pedidoDe(anteriores.pasta.path(), TipoVendas::Ambos, mes));
    conferirNadaMudou(anteriores.pasta.path(), anteriores.arquivos, QByteArray(), erro,
                      QStringLiteral("Não foi possível ler o registro das gerações"));
    EXPECT_EQ(QDir(PastaHistorico(anteriores.pasta.path())).entryList(QDir::Files), QStringList());
}

// A file no one may change while the object lives, root included (the immutable flag).
struct ArquivoImutavel {
    QString caminho;
    bool imutavel;
    explicit ArquivoImutavel(const QString& c)
        : caminho(c), imutavel(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), c}) == 0) {}
    ~ArquivoImutavel() {
        if (imutavel) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), caminho});
    }
};

// Both older files were already set aside when the record refuses its entries: both go back.
TEST(Historico, ARecordThatCannotBeWrittenPutsBothOlderFilesBack) {
    const QDate mes(2024, 10, 1);
    venda(45911, QDate(2024, 10, 5), 10001, "10.00", false);
    venda(45911, QDate(2024, 10, 6), 10002, "30.00", true);
    AmbosAnteriores anteriores(mes);
    venda(45911, QDate(2024, 10, 7), 10003, "5.00", true);
    const ArquivoImutavel registro(ArquivoRegistroHistorico(anteriores.pasta.path()));
    QFile sonda(registro.caminho);
    if (!registro.imutavel || sonda.open(QIODevice::Append)) GTEST_SKIP() << "the record stays writable here";
    const QString erro = erroDe(pedidoDe(anteriores.pasta.path(), TipoVendas::Ambos, mes));
    conferirNadaMudou(anteriores.pasta.path(), anteriores.arquivos, anteriores.registro, erro,
                      QStringLiteral("Não foi possível gravar o registro das gerações"));
    EXPECT_EQ(QDir(PastaHistorico(anteriores.pasta.path())).entryList(QDir::Files),
              QStringList{QStringLiteral("Gerações.jsonl")});
}

// A cancel that comes once the first run of "Ambos" has written and verified its file.
class CancelarNaSegundaExecucao : public IProgresso {
public:
    explicit CancelarNaSegundaExecucao(CancelamentoGeracao& c) : m_cancelamento(c) {}
    void DefinirEtapa(const QString& texto) override {
        if (texto.startsWith(QStringLiteral("Consultando")) && ++m_consultas == 2) m_cancelamento.Cancelar();
    }
    void DefinirMaximo(int) override {}
    void DefinirPosicao(int) override {}
    void Avancar() override {}

private:
    CancelamentoGeracao& m_cancelamento;
    int m_consultas = 0;
};

TEST(Historico, AmbosCancelledAfterItsFirstRunChangesNoFile) {
    const QDate mes(2024, 4, 1);
    venda(45911, QDate(2024, 4, 5), 4001, "10.00", false);
    venda(45911, QDate(2024, 4, 6), 4002, "30.00", true);
    AmbosAnteriores anteriores(mes);
    venda(45911, QDate(2024, 4, 7), 4003, "5.00", false);
    CancelamentoGeracao cancelamento;
    CancelarNaSegundaExecucao progresso(cancelamento);
    const QString erro = erroDe(pedidoDe(anteriores.pasta.path(), TipoVendas::Ambos, mes), &cancelamento, &progresso);
    EXPECT_EQ(erro, QStringLiteral("Geração cancelada. Nenhum arquivo foi alterado."));
    conferirNadaMudou(anteriores.pasta.path(), anteriores.arquivos, anteriores.registro, erro,
                      QStringLiteral("Geração cancelada."));
}

TEST(Historico, AmbosFailingInItsSecondRunChangesNoFile) {
    const QDate mes(2024, 5, 1);
    venda(45911, QDate(2024, 5, 5), 5001, "10.00", false);
    venda(45911, QDate(2024, 5, 6), 5002, "30.00", true);
    AmbosAnteriores anteriores(mes);
    // A PROFARM run that works, then a PROMED one refused by a quantity wider than its field.
    venda(45911, QDate(2024, 5, 7), 5003, "5.00", false);
    venda(45911, QDate(2024, 5, 8), 5004, "0.01", true, 123456);
    const QString erro = erroDe(pedidoDe(anteriores.pasta.path(), TipoVendas::Ambos, mes));
    // The refusal lists the value itself in its details; its text says how many.
    conferirNadaMudou(anteriores.pasta.path(), anteriores.arquivos, anteriores.registro, erro,
                      QStringLiteral("1 valor de venda não cabe"));
}

// The disk is full once the new file is written: no room is left for the history folder the
// older file would move into.
TEST(Historico, ADiskFullDuringTheMoveLeavesTheOlderFile) {
    const QDate mes(2024, 6, 1);
    venda(45911, QDate(2024, 6, 5), 6001, "10.00", true);
    // The folder, the older file, the lock and the new file: not one entry more.
    DiscoPequeno disco(QStringLiteral("size=1m,nr_inodes=4"));
    if (!disco.montado) GTEST_SKIP() << "cannot mount a small file system here: " << disco.erro.toStdString();
    const QString pasta = disco.pasta.path();
    const QString nome = kPromed.arg(mesArquivo(mes));
    const QByteArray antigo = "H the file sent last time\r\n";
    {
        QFile f(QDir(pasta).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antigo);
    }
    const QString erro = erroDe(pedidoDe(pasta, TipoVendas::ComReceita, mes));
    EXPECT_TRUE(erro.contains(PastaHistorico(pasta))) << erro.toStdString();
    EXPECT_TRUE(erro.endsWith(QStringLiteral("Nenhum arquivo foi alterado."), Qt::CaseInsensitive))
        << erro.toStdString();
    EXPECT_EQ(ler(QDir(pasta).filePath(nome)), antigo);
    EXPECT_EQ(arquivosEm(pasta), QStringList{nome});
}

// A crash while an entry was being written leaves a torn line: the entries before it stay, the
// torn one is not an entry, and the next generation's entry starts a line of its own.
TEST(Historico, ACrashWhileAppendingLosesNoEarlierEntry) {
    const QDate mes(2024, 7, 1);
    venda(45911, QDate(2024, 7, 5), 7001, "10.00", true);
    QTemporaryDir pasta;
    ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::ComReceita, mes), nullptr);
    const QByteArray inteiro = ler(ArquivoRegistroHistorico(pasta.path()));
    ASSERT_TRUE(inteiro.endsWith('\n'));
    const QByteArray rasgada = LinhaDoHistorico(LerHistorico(pasta.path()).first()).left(40);
    {
        QFile f(ArquivoRegistroHistorico(pasta.path()));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(rasgada);
    }
    EXPECT_EQ(LerHistorico(pasta.path()).size(), 1);

    ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::ComReceita, mes), nullptr);
    const QByteArray depois = ler(ArquivoRegistroHistorico(pasta.path()));
    EXPECT_TRUE(depois.startsWith(QByteArray(inteiro + rasgada + '\n'))) << depois.toStdString();
    const QList<EntradaHistorico> entradas = LerHistorico(pasta.path());
    ASSERT_EQ(entradas.size(), 2);
    EXPECT_EQ(LinhaDoHistorico(entradas[0]), inteiro);
    EXPECT_FALSE(entradas[1].substituido.isEmpty());
}

// The record says the date kind in words, and reads back the kind that was written.
TEST(Historico, TheDateKindIsKeptInWords) {
    const struct {
        TipoData tipoData;
        QByteArray campo;
    } casos[] = {
        {TipoData::Lancamento, QStringLiteral("\"data\":\"lançamento\"").toUtf8()},
        {TipoData::Vencimento, "\"data\":\"vencimento\""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.campo.toStdString());
        QTemporaryDir pasta;
        EntradaHistorico entrada;
        entrada.momento = QDateTime(QDate(2024, 7, 31), QTime(10, 0));
        entrada.arquivo = kPromed.arg(QStringLiteral("072024"));
        entrada.tipoData = c.tipoData;
        EXPECT_TRUE(LinhaDoHistorico(entrada).contains(c.campo));
        AcrescentarAoHistorico(pasta.path(), {entrada});
        const QList<EntradaHistorico> lidas = LerHistorico(pasta.path());
        ASSERT_EQ(lidas.size(), 1);
        EXPECT_EQ(lidas[0].tipoData, c.tipoData);
    }
}

// A lock left on a shared folder by a run on another computer is not taken over: the refusal
// names that computer and the lock file, and says how to clear it.
TEST(Historico, ALockOfAnotherComputerSaysHowToClearIt) {
    QTemporaryDir pasta;
    const QString trava = QDir(pasta.path()).filePath(QString::fromLatin1(PastaSaida::NomeTrava));
    {
        QFile f(trava);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("4242\nExportacaoQuelvar\ncaixa-2-outra-loja\n");
    }
    try {
        PastaSaida tomada(pasta.path());
        ADD_FAILURE() << "the folder was taken";
    } catch (const Erro& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("\"caixa-2-outra-loja\""))) << e.texto().toStdString();
        EXPECT_TRUE(e.texto().contains(QStringLiteral("apague o arquivo \"%1\"").arg(QDir::toNativeSeparators(trava))))
            << e.texto().toStdString();
    }
}

// What the caller writes once the files are in place (the command line's reports) is written
// while the folder is still held: a generation started then is refused.
TEST(Historico, WhatIsWrittenAfterTheFilesIsWrittenUnderTheLock) {
    const QDate mes(2024, 8, 1);
    venda(45911, QDate(2024, 8, 5), 8001, "10.00", true);
    QTemporaryDir pasta;
    QString recusa;
    bool noLugar = false;
    ExecutarGeracao(pedidoDe(pasta.path(), TipoVendas::ComReceita, mes), nullptr, nullptr,
                    [&](ResultadoGeracao& resultado) {
                        noLugar = QFile::exists(resultado.execucoes.first().arquivo);
                        try {
                            PastaSaida outra(pasta.path());
                        } catch (const Erro& e) {
                            recusa = e.texto();
                        }
                    });
    EXPECT_TRUE(noLugar);
    EXPECT_TRUE(recusa.contains(QStringLiteral("está ocupada por outra geração"))) << recusa.toStdString();
    PastaSaida depois(pasta.path());  // and let go once the generation ended
}

struct CasoDestino {
    const char* nome;
    const char* arquivo;  // relative to the output folder
    bool recusado;
};

void PrintTo(const CasoDestino& c, std::ostream* os) { *os << c.nome; }

class DestinoDoRelatorio : public ::testing::TestWithParam<CasoDestino> {};

// A report saved from a preview never takes the place of what a generation wrote.
TEST_P(DestinoDoRelatorio, ExportFilesAndTheHistoryAreRefused) {
    QTemporaryDir saida;
    ASSERT_TRUE(QDir(saida.path()).mkpath(QStringLiteral("Histórico")));
    ASSERT_TRUE(QDir(saida.path()).mkpath(QStringLiteral("outra")));
    const QString caminho = QDir(saida.path()).filePath(QString::fromUtf8(GetParam().arquivo));
    const QString recusa = RecusaDestinoDeRelatorio(caminho, saida.path());
    EXPECT_EQ(!recusa.isEmpty(), GetParam().recusado) << recusa.toStdString();
    if (GetParam().recusado) {
        EXPECT_TRUE(recusa.contains(QDir::toNativeSeparators(caminho))) << recusa.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DestinoDoRelatorio,
    ::testing::Values(CasoDestino{"promed", "PROMED - COM RECEITA_012024.TXT", true},
                      CasoDestino{"profarm_em_minusculas", "profarm - sem receita_012024.txt", true},
                      CasoDestino{"no_historico", "Histórico/Relatório.txt", true},
                      CasoDestino{"registro", "Histórico/Gerações.jsonl", true},
                      CasoDestino{"relatorio_proprio", "Relatório PROMED - 01-01-2024 a 31-01-2024.txt", false},
                      CasoDestino{"nome_de_exportacao_fora_da_saida", "outra/PROMED - COM RECEITA_012024.TXT", false}),
    [](const auto& info) { return std::string(info.param.nome); });

struct Preparacao {
    ErpConectado erp;
    Preparacao() {
        erp.banco.executarScript(QStringLiteral(R"(
INSERT INTO empresa VALUES (45911, 'Drogaria Teste', 'N');
INSERT INTO filial VALUES (1, 'Loja Centro', '11.111.111/0001-11', 'N', 'N');
INSERT INTO clientes VALUES (1, 'Ana Araújo', '123');
INSERT INTO produto VALUES (1, 'M', '789', 'Dipirona');
)"));
        banco = &erp.banco;
        erp.conectar();
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
