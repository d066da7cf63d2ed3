// exportacao-quelvar run as a process, as a scheduler runs it: exit code and the texts on its
// two streams for each kind of outcome, against the export fixture database.

#include "BancoTeste.h"
#include "Preparo.h"
#include "ProxyFalhas.h"
#include "plataforma/relatorio/Exportacao.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <algorithm>
#include <memory>
#include <vector>

// Readable failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

BancoTeste* fixture = nullptr;

const QString kSemCnpj =
    QStringLiteral(" Acesse \"Configurações ->  Configurações gerais\" e selecione o CNPJ da matriz.\n");
const QString kSemDiretorio = QStringLiteral(
    " Acesse \"Configurações ->  Configurações gerais\" e selecione o diretório onde será gerado o arquivo.\n");
const QString kCnpjInvalido = QStringLiteral(
    "O CNPJ da matriz \"%1\" não é válido,  acesse \"Configurações ->  Configurações gerais\" e informe o CNPJ da "
    "matriz.\n");
const QString kComGerado = QStringLiteral("Arquivo \"COM RECEITA\" gerado com sucesso.\n");
const QString kSemGerado = QStringLiteral("Arquivo \"SEM RECEITA\" gerado com sucesso.\n");
// March of the fixture has two sale lines without a movment row, which no coupon holds.
const QString kSemGeradoMarco = QStringLiteral(
    "Arquivo \"SEM RECEITA\" gerado com sucesso. 2 linhas de venda, no total de R$ 12,00, ficaram fora do arquivo e "
    "do relatório: sem lançamento no movimento.\n");
const QString kComVazio = QStringLiteral("Arquivo \"COM RECEITA\" não gerado. Dados não encontrados para a seleção.\n");
const QString kSemVazio = QStringLiteral("Arquivo \"SEM RECEITA\" não gerado. Dados não encontrados para a seleção.\n");
const QString kComMarco = QStringLiteral("PROMED - COM RECEITA_032024.TXT");
const QString kSemMarco = QStringLiteral("PROFARM - SEM RECEITA_032024.TXT");
const QStringList kMarco = {QStringLiteral("--de"), QStringLiteral("2024-03-01"), QStringLiteral("--ate"),
                            QStringLiteral("2024-03-31")};
const QString kRelComMarco = QStringLiteral("Relatório PROMED - COM RECEITA_032024.");
const QString kRelSemMarco = QStringLiteral("Relatório PROFARM - SEM RECEITA_032024.");
const QString kPeriodoMarco = QStringLiteral("Período: 01/03/2024 até 31/03/2024");
// March's branches 3 and 4 have no code: the files carry them as 0000, and stderr says so.
const QString kAvisoCom = QStringLiteral(
    "Filiais sem código Quelvar (enviadas com o código 0000): 3 - Loja Sem Código, 4 - Loja Código Vazio\n");
const QString kAvisoSem =
    QStringLiteral("Filiais sem código Quelvar (enviadas com o código 0000): 4 - Loja Código Vazio\n");

struct Saida {
    int codigo = -1;
    QString saida;
    QString erro;
};

Saida executar(const QStringList& argumentos,
               const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) {
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.start(QStringLiteral(QUELVAR_CLI), argumentos);
    EXPECT_TRUE(processo.waitForFinished(120000));
    EXPECT_EQ(processo.exitStatus(), QProcess::NormalExit);
    return {processo.exitCode(), QString::fromUtf8(processo.readAllStandardOutput()),
            QString::fromUtf8(processo.readAllStandardError())};
}

QByteArray ler(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What a reader program prints for the file.
QByteArray lerCom(const QString& programa, const QStringList& argumentos) {
    QProcess processo;
    processo.start(programa, argumentos);
    EXPECT_TRUE(processo.waitForFinished(60000)) << programa.toStdString();
    EXPECT_EQ(processo.exitCode(), 0) << programa.toStdString() << ": "
                                      << processo.readAllStandardError().toStdString();
    return processo.readAllStandardOutput();
}

// The texts of a report as a reader of its format finds them.
QString textoPdf(const QString& caminho) {
    return QString::fromUtf8(lerCom(QStringLiteral("pdftotext"), {caminho, QStringLiteral("-")}));
}
QString textoXlsx(const QString& caminho) {
    EXPECT_FALSE(
        lerCom(QStringLiteral("unzip"), {QStringLiteral("-p"), caminho, QStringLiteral("xl/workbook.xml")}).isEmpty());
    return QString::fromUtf8(
        lerCom(QStringLiteral("unzip"), {QStringLiteral("-p"), caminho, QStringLiteral("xl/sharedStrings.xml")}));
}
QString textoDocx(const QString& caminho) {
    return QString::fromUtf8(
        lerCom(QStringLiteral("unzip"), {QStringLiteral("-p"), caminho, QStringLiteral("word/document.xml")}));
}
// The accented letters of these reports have the same byte in Windows-1252 and in Latin-1; a
// file in UTF-8 would read as "RelatÃ³rio" here.
QString textoTxt(const QString& caminho) { return QString::fromLatin1(ler(caminho)); }

// A settings folder for one run: sistema_zuv.ini for a database, ExportacaoQuelvar.ini as given
// ("{SAIDA}" stands for an empty output folder of the run).
struct Ambiente {
    PastaConfiguracaoTeste configuracao;
    QTemporaryDir saida;

    explicit Ambiente(const QString& exportacaoIni, const QString& banco = fixture->nome()) {
        configuracao.escreverSistemaZuv(banco);
        if (!exportacaoIni.isEmpty())
            configuracao.escreverArquivo(QStringLiteral("ExportacaoQuelvar.ini"),
                                         QString(exportacaoIni).replace(QStringLiteral("%1"), pastaSaida()).toLatin1());
    }
    QString pastaSaida() const { return QDir::toNativeSeparators(saida.path()); }
    QString arquivo(const QString& nome) const { return QDir(saida.path()).filePath(nome); }
    // Beside the history folder, which a run that writes a file makes and whose tests are below.
    QStringList arquivos() const {
        QStringList nomes = QDir(saida.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        nomes.removeOne(QStringLiteral("Histórico"));
        return nomes;
    }
    Saida executar(QStringList argumentos,
                   const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) const {
        return ::executar(
            QStringList{QStringLiteral("gerar"), QStringLiteral("--pasta"), configuracao.caminho()} + argumentos,
            ambiente);
    }
};

const QString kIniCompleto =
    QStringLiteral("[CONFIG]\r\nCNPJMatriz=12.345.678/0001-95\r\nDiretorio=%1\r\nEmpresa=10\r\n");

TEST(Uso, HelpAndBadArguments) {
    const Saida ajuda = executar({QStringLiteral("--help")});
    EXPECT_EQ(ajuda.codigo, 0);
    EXPECT_TRUE(
        ajuda.saida.startsWith(QStringLiteral("Uso: exportacao-quelvar gerar [--empresa N] [--vendas com|sem|ambos]")));
    EXPECT_TRUE(ajuda.saida.contains(QStringLiteral("[--relatorio pdf|xlsx|planilha|docx|txt]")));
    EXPECT_TRUE(ajuda.erro.isEmpty());
    EXPECT_EQ(
        executar({QStringLiteral("gerar"), QStringLiteral("--vendas"), QStringLiteral("x"), QStringLiteral("--help")})
            .codigo,
        0);

    const QStringList erradas[] = {
        {},
        {QStringLiteral("exportar")},
        {QStringLiteral("gerar"), QStringLiteral("extra")},
        {QStringLiteral("gerar"), QStringLiteral("--empresa")},
        {QStringLiteral("gerar"), QStringLiteral("--empresa"), QStringLiteral("abc")},
        {QStringLiteral("gerar"), QStringLiteral("--vendas"), QStringLiteral("talvez")},
        {QStringLiteral("gerar"), QStringLiteral("--data"), QStringLiteral("emissao")},
        {QStringLiteral("gerar"), QStringLiteral("--de"), QStringLiteral("2024-13-01")},
        {QStringLiteral("gerar"), QStringLiteral("--ate"), QStringLiteral("31/03/2024")},
        {QStringLiteral("gerar"), QStringLiteral("--pasta"), QStringLiteral("")},
        {QStringLiteral("gerar"), QStringLiteral("--desconhecida")},
        {QStringLiteral("gerar"), QStringLiteral("--relatorio"), QStringLiteral("odt")},
        {QStringLiteral("gerar"), QStringLiteral("--relatorio")},
        {QStringLiteral("gerar"), QStringLiteral("--de"), QStringLiteral("-4713-01-01")},
        {QStringLiteral("gerar"), QStringLiteral("--ate"), QStringLiteral("1899-12-31")},
        {QStringLiteral("gerar"), QStringLiteral("--tempo-limite"), QStringLiteral("0")},
        {QStringLiteral("gerar"), QStringLiteral("--tempo-limite"), QStringLiteral("86401")},
        {QStringLiteral("gerar"), QStringLiteral("--tempo-limite"), QStringLiteral("dez")},
    };
    for (const auto& argumentos : erradas) {
        SCOPED_TRACE(argumentos.join(u' ').toStdString());
        const Saida s = executar(argumentos);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.saida.isEmpty());
        EXPECT_TRUE(s.erro.contains(QStringLiteral("Uso: exportacao-quelvar gerar"))) << s.erro.toStdString();
    }
}

// Qt's own parser messages come in Portuguese like ours, and so does the reason for a year out of range.
TEST(Uso, MessagesInPortuguese) {
    const struct {
        QStringList argumentos;
        QString motivo;
    } casos[] = {
        {{QStringLiteral("gerar"), QStringLiteral("--empresa")},
         QStringLiteral("exportacao-quelvar: Faltando valor após '--empresa'.\n")},
        {{QStringLiteral("gerar"), QStringLiteral("--desconhecida")},
         QStringLiteral("exportacao-quelvar: Opção desconhecida 'desconhecida'.\n")},
        {{QStringLiteral("gerar"), QStringLiteral("--de"), QStringLiteral("-4713-01-01")},
         QStringLiteral("exportacao-quelvar: --de: o ano deve estar entre 1900 e 9999, não \"-4713-01-01\"\n")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const Saida s = executar(c.argumentos);
        EXPECT_EQ(s.codigo, 2);
        EXPECT_TRUE(s.erro.startsWith(c.motivo)) << s.erro.toStdString();
    }
}

TEST(Conexao, RefusedConnectionTextAndExit3) {
    PastaConfiguracaoTeste configuracao;
    configuracao.escreverArquivo(QStringLiteral("sistema_zuv.ini"), "[ip]\r\nlocal=127.0.0.1:1\r\ndatabase=x\r\n");
    const Saida s = executar({QStringLiteral("gerar"), QStringLiteral("--pasta"), configuracao.caminho()});
    EXPECT_EQ(s.codigo, 3);
    EXPECT_TRUE(s.saida.isEmpty());
    const QString inicio = QStringLiteral("Erro ao conectar com o banco de dados.\nDescrição do Erro: ");
    EXPECT_TRUE(s.erro.startsWith(inicio)) << s.erro.toStdString();
    EXPECT_GT(s.erro.size(), inicio.size() + 1);
}

struct CasoRecusa {
    const char* nome;
    QString ini;
    QStringList argumentos;
    QString mensagem;  // "%1": the output folder
};

// The main window's checks, in its order and with its texts; exit 1 and no file.
TEST(Validacao, RefusedWithTheMainWindowsMessages) {
    const CasoRecusa casos[] = {
        {"no settings file at all", QStringLiteral(""), {}, kSemCnpj},
        {"blank CNPJ", QStringLiteral("[CONFIG]\r\nCNPJMatriz=   \r\nDiretorio=%1\r\nEmpresa=10\r\n"), {}, kSemCnpj},
        {"blank folder",
         QStringLiteral("[CONFIG]\r\nCNPJMatriz=12345678000195\r\nDiretorio= \r\nEmpresa=10\r\n"),
         {},
         kSemDiretorio},
        {"missing folder",
         QStringLiteral("[CONFIG]\r\nCNPJMatriz=12345678000195\r\nDiretorio=%1/nao-existe\r\nEmpresa=10\r\n"),
         {},
         QStringLiteral("O Diretório \"%1/nao-existe") + QString(QDir::separator()) +
             QStringLiteral(
                 "\" não existe,  acesse \"Configurações ->  Configurações gerais\" e selecione o diretório onde será "
                 "gerado o arquivo\n")},
        {"default company 45911 not in the list",
         QStringLiteral("[CONFIG]\r\nCNPJMatriz=12345678000195\r\nDiretorio=%1\r\n"),
         {},
         QStringLiteral("Selecione a Empresa desejada.\n")},
        {"CNPJ with letters",
         QStringLiteral("[CONFIG]\r\nCNPJMatriz=12AB5678CD0195\r\nDiretorio=%1\r\nEmpresa=10\r\n"),
         {},
         kCnpjInvalido.arg(QStringLiteral("12AB5678CD0195"))},
        {"CNPJ of 24 digits",
         QStringLiteral("[CONFIG]\r\nCNPJMatriz=123456780001951234567890\r\nDiretorio=%1\r\nEmpresa=10\r\n"),
         {},
         kCnpjInvalido.arg(QStringLiteral("123456780001951234567890"))},
        {"CNPJ with wrong check digits",
         QStringLiteral("[CONFIG]\r\nCNPJMatriz=12.345.678/0001-90\r\nDiretorio=%1\r\nEmpresa=10\r\n"),
         {},
         kCnpjInvalido.arg(QStringLiteral("12.345.678/0001-90"))},
        {"an 8-digit number the settings window takes",
         QStringLiteral("[CONFIG]\r\nCNPJMatriz=12345674\r\nDiretorio=%1\r\nEmpresa=10\r\n"),
         {},
         kCnpjInvalido.arg(QStringLiteral("12345674"))},
        {"unknown company",
         kIniCompleto,
         {QStringLiteral("--empresa"), QStringLiteral("99")},
         QStringLiteral("Selecione a Empresa desejada.\n")},
        {"deleted company",
         kIniCompleto,
         {QStringLiteral("--empresa"), QStringLiteral("30")},
         QStringLiteral("Selecione a Empresa desejada.\n")},
        {"company with apagado NULL",
         kIniCompleto,
         {QStringLiteral("--empresa"), QStringLiteral("40")},
         QStringLiteral("Selecione a Empresa desejada.\n")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Ambiente ambiente(c.ini);
        const Saida s = ambiente.executar(c.argumentos + kMarco);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.saida.isEmpty());
        EXPECT_EQ(s.erro, c.mensagem.contains(QStringLiteral("%1"))
                              ? QString(c.mensagem).replace(QStringLiteral("%1"), ambiente.pastaSaida())
                              : c.mensagem);
        EXPECT_TRUE(ambiente.arquivos().isEmpty());
    }
}

// A period whose start comes after its end, given or completed by the defaults, is refused before
// any connection: exit 1, the reason on stderr, no file.
TEST(Validacao, PeriodBackwardsRefused) {
    const struct {
        QStringList argumentos;
        QString mensagem;
    } casos[] = {
        {{QStringLiteral("--de"), QStringLiteral("2024-04-01"), QStringLiteral("--ate"), QStringLiteral("2024-03-31")},
         QStringLiteral("Período inválido: a data inicial (01/04/2024) é posterior à data final (31/03/2024).\n")},
        {{QStringLiteral("--de"), QStringLiteral("9999-01-01")},
         QStringLiteral("Período inválido: a data inicial (01/01/9999) é posterior à data final (")},
    };
    PastaConfiguracaoTeste semServidor;
    semServidor.escreverArquivo(QStringLiteral("sistema_zuv.ini"), "[ip]\r\nlocal=127.0.0.1:1\r\ndatabase=x\r\n");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const Ambiente ambiente(kIniCompleto);
        const Saida s = ambiente.executar(c.argumentos);
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.saida.isEmpty());
        EXPECT_TRUE(s.erro.startsWith(c.mensagem)) << s.erro.toStdString();
        EXPECT_TRUE(ambiente.arquivos().isEmpty());
        EXPECT_EQ(executar(QStringList{QStringLiteral("gerar"), QStringLiteral("--pasta"), semServidor.caminho()} +
                           c.argumentos)
                      .codigo,
                  1);
    }
    // The same day at both ends is a period.
    const Ambiente ambiente(kIniCompleto);
    EXPECT_EQ(ambiente
                  .executar({QStringLiteral("--de"), QStringLiteral("2024-03-05"), QStringLiteral("--ate"),
                             QStringLiteral("2024-03-05")})
                  .codigo,
              0);
}

struct CasoGeracao {
    const char* nome;
    QStringList argumentos;
    QString saida;
    QStringList arquivos;
    QString erro{};  // the warnings, one line each for both files; the exit is 0 all the same
};

TEST(Geracao, OneOrTwoRunsAndTheJoinedSummary) {
    const CasoGeracao casos[] = {
        {"with prescription by default", {}, kComGerado, {kComMarco}, kAvisoCom},
        {"without", {QStringLiteral("--vendas"), QStringLiteral("sem")}, kSemGeradoMarco, {kSemMarco}, kAvisoSem},
        {"both: with first in the summary, without first on disk",
         {QStringLiteral("--vendas"), QStringLiteral("ambos")},
         kComGerado + kSemGeradoMarco,
         {kSemMarco, kComMarco},
         kAvisoCom},
        {"nothing found is a success", {QStringLiteral("--empresa"), QStringLiteral("50")}, kComVazio, {}},
        {"both, nothing found",
         {QStringLiteral("--empresa"), QStringLiteral("50"), QStringLiteral("--vendas"), QStringLiteral("ambos")},
         kComVazio + QStringLiteral("\n") + kSemVazio,
         {}},
        {"due date",
         {QStringLiteral("--data"), QStringLiteral("vencimento"), QStringLiteral("--vendas"), QStringLiteral("sem")},
         kSemGeradoMarco,
         {kSemMarco},
         kAvisoSem},
        {"entry date",
         {QStringLiteral("--data"), QStringLiteral("lancamento"), QStringLiteral("--vendas"), QStringLiteral("com")},
         kComGerado,
         {kComMarco},
         kAvisoCom},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Ambiente ambiente(kIniCompleto);
        const QByteArray iniAntes = ambiente.configuracao.lerArquivo(QStringLiteral("ExportacaoQuelvar.ini"));
        const Saida s = ambiente.executar(c.argumentos + kMarco);
        EXPECT_EQ(s.codigo, 0);
        EXPECT_EQ(s.saida, c.saida);
        EXPECT_EQ(s.erro, c.erro);  // no progress when stderr is no terminal
        EXPECT_EQ(ambiente.arquivos(), c.arquivos);
        EXPECT_EQ(ambiente.configuracao.lerArquivo(QStringLiteral("ExportacaoQuelvar.ini")), iniAntes);
    }
}

// The date kind comes from TipoData (1 = due date) and the file is the engine's: here the
// due-date selection, whose first coupon was entered in February.
TEST(Geracao, DefaultsFromTheSettingsFile) {
    const Ambiente ambiente(
        QStringLiteral("[CONFIG]\r\nCNPJMatriz=12345678000195\r\nDiretorio=%1\r\nEmpresa=10\r\nTipoData=1\r\n"));
    const Saida s = ambiente.executar(QStringList{QStringLiteral("--vendas"), QStringLiteral("sem")} + kMarco);
    ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
    const QByteArray arquivo = ler(ambiente.arquivo(kSemMarco));
    EXPECT_EQ(arquivo.mid(65 + 2, 50), "C0007N00000000000ABC-90000557290220240000000000450");
}

TEST(Geracao, DefaultPeriodIsThePreviousMonth) {
    const QDate mesAnterior = QDate::currentDate().addMonths(-1);
    const QString dia = mesAnterior.toString(QStringLiteral("yyyy-MM-01"));
    fixture->executarScript(
        QStringLiteral(
            "INSERT INTO movment (movment_id, filial_id, numlanc, clientes_id, produto_id) VALUES (100, 1, 9001, 100, "
            "500);\n"
            "INSERT INTO receber (filial_id, numlanc, movment_id, clientes_id, produto_id, empresa_id, datahora,\n"
            "  vencimento, quantidade, valor, valortotal) VALUES (1, 9001, 100, 100, 500, 10, '%1 12:00:00', '%1', 1, "
            "1, 1);\n"
            "INSERT INTO venda_receita (movment_id, filial_id, apagado) VALUES (100, 1, 'N');\n")
            .arg(dia));
    struct Limpar {
        ~Limpar() {
            fixture->executarScript(
                QStringLiteral("DELETE FROM venda_receita WHERE movment_id = 100;\n"
                               "DELETE FROM receber WHERE movment_id = 100;\n"
                               "DELETE FROM movment WHERE movment_id = 100;\n"));
        }
    } limpar;
    const Ambiente ambiente(kIniCompleto);
    const Saida s = ambiente.executar({});
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_EQ(s.saida, kComGerado);
    EXPECT_EQ(ambiente.arquivos(),
              QStringList{QStringLiteral("PROMED - COM RECEITA_") + mesAnterior.toString(QStringLiteral("MMyyyy")) +
                          QStringLiteral(".TXT")});
}

// --relatorio takes each report format by its extension: the help names every one there is.
TEST(Uso, HelpNamesEveryReportFormat) {
    QStringList palavras;
    for (const TipoExportacao& tipo : TiposExportacao) palavras << QString::fromLatin1(tipo.palavra);
    const QString ajuda = executar({QStringLiteral("--help")}).saida;
    EXPECT_TRUE(ajuda.contains(QStringLiteral("[--relatorio ") + palavras.join(u'|') + QStringLiteral("]")))
        << ajuda.toStdString();
    const QString ultima = palavras.takeLast();
    EXPECT_TRUE(ajuda.contains(QStringLiteral("formato F (") + palavras.join(QStringLiteral(", ")) +
                               QStringLiteral(" ou ") + ultima + QStringLiteral(")")))
        << ajuda.toStdString();
}

struct CasoFormato {
    const char* formato;
    QByteArray inicio;  // the file's signature
    QString (*texto)(const QString& caminho);
};

// Each format beside the export file, named after it, a real file of its kind holding the
// report of the run: title, period and a coupon of the run.
TEST(Relatorio, EachFormatBesideTheExportFile) {
    const CasoFormato casos[] = {
        {"pdf", "%PDF-", textoPdf},
        {"xlsx", "PK\x03\x04", textoXlsx},
        {"docx", "PK\x03\x04", textoDocx},
        {"txt", "", textoTxt},  // no signature: its text below shows the encoding
    };
    // As under cron: no runtime folder in the session, and still nothing of Qt's on stderr.
    QProcessEnvironment semPastaDeExecucao = QProcessEnvironment::systemEnvironment();
    semPastaDeExecucao.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato);
        const Ambiente ambiente(kIniCompleto);
        const Saida s = ambiente.executar(
            QStringList{QStringLiteral("--relatorio"), QString::fromUtf8(c.formato)} + kMarco, semPastaDeExecucao);
        ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
        EXPECT_EQ(s.erro, kAvisoCom);
        const QString nome = kRelComMarco + QString::fromUtf8(c.formato);
        EXPECT_EQ(s.saida, kComGerado + QDir::toNativeSeparators(ambiente.arquivo(nome)) + QStringLiteral("\n"));
        EXPECT_EQ(ambiente.arquivos(), (QStringList{kComMarco, nome}));
        EXPECT_TRUE(ler(ambiente.arquivo(nome)).startsWith(c.inicio));
        const QString texto = c.texto(ambiente.arquivo(nome));
        EXPECT_TRUE(texto.contains(QStringLiteral("Relatório PROMED"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(kPeriodoMarco)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Zé Ninguém"))) << texto.toStdString();
    }
}

// The data sheet: named like the Excel report, one header row and one row per coupon, the
// filter on and the header frozen, the total a number shown with thousands separators; none of
// the page's title, period or page numbers among the rows.
TEST(Relatorio, PlanilhaDeDadosUmaLinhaPorCupom) {
    const Ambiente ambiente(kIniCompleto);
    const Saida s = ambiente.executar(QStringList{QStringLiteral("--relatorio"), QStringLiteral("planilha")} + kMarco);
    ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
    const QString nome = kRelComMarco + QStringLiteral("xlsx");
    EXPECT_EQ(s.saida, kComGerado + QDir::toNativeSeparators(ambiente.arquivo(nome)) + QStringLiteral("\n"));
    ASSERT_EQ(ambiente.arquivos(), (QStringList{kComMarco, nome}));
    const QString caminho = ambiente.arquivo(nome);
    const QString textos = textoXlsx(caminho);
    for (const char* titulo : {"Filial farmácia", "Matrícula beneficiário", "Nome beneficiário",
                               "Número documento fiscal", "Data compra", "Valor compra", "Zé Ninguém"})
        EXPECT_TRUE(textos.contains(QString::fromUtf8(titulo))) << titulo;
    for (const QString& fora :
         {QStringLiteral("Relatório PROMED"), kPeriodoMarco, QStringLiteral("Página"), QStringLiteral("Totalização")})
        EXPECT_FALSE(textos.contains(fora)) << fora.toStdString();

    const QString folha = QString::fromUtf8(
        lerCom(QStringLiteral("unzip"), {QStringLiteral("-p"), caminho, QStringLiteral("xl/worksheets/sheet1.xml")}));
    const int cupons = int(ler(ambiente.arquivo(kComMarco)).count("\r\nC"));
    ASSERT_GT(cupons, 0);
    EXPECT_EQ(folha.count(QStringLiteral("<row ")), cupons + 1);
    EXPECT_TRUE(folha.contains(QStringLiteral("<autoFilter ref=\"A1:F%1\"").arg(cupons + 1))) << folha.toStdString();
    EXPECT_TRUE(folha.contains(QStringLiteral("ySplit=\"1\"")) && folha.contains(QStringLiteral("state=\"frozen\"")))
        << folha.toStdString();
    const QString estilos = QString::fromUtf8(
        lerCom(QStringLiteral("unzip"), {QStringLiteral("-p"), caminho, QStringLiteral("xl/styles.xml")}));
    EXPECT_TRUE(estilos.contains(QStringLiteral("formatCode=\"#,##0.00\""))) << estilos.toStdString();
}

struct CasoRelatorios {
    const char* nome;
    QStringList argumentos;
    QString saida;           // the summary; the report paths follow it
    QStringList arquivos;    // export files and reports, by name
    QStringList relatorios;  // in the order written
    QStringList nomes;       // per report: a beneficiary it must show...
    QStringList ausentes;    // ...and one of the other run it must not
};

// A report only for a run that found coupons, each made from its own run's coupons although
// "ambos" fills the same query twice; the paths follow the summary in the order of the runs.
TEST(Relatorio, OnlyForRunsThatFoundCoupons) {
    const QString semFevereiro = QStringLiteral("Relatório PROFARM - SEM RECEITA_022024.txt");
    const CasoRelatorios casos[] = {
        {"both runs found coupons",
         QStringList{QStringLiteral("--vendas"), QStringLiteral("ambos")} + kMarco,
         kComGerado + kSemGeradoMarco,
         {kSemMarco, kComMarco, kRelSemMarco + QStringLiteral("txt"), kRelComMarco + QStringLiteral("txt")},
         {kRelSemMarco + QStringLiteral("txt"), kRelComMarco + QStringLiteral("txt")},
         {QStringLiteral("Maria Antônia"), QStringLiteral("Zé Ninguém")},
         {QStringLiteral("12345678"), QStringLiteral("Maria Antônia")}},
        {"both, only the run without prescription found coupons",
         {QStringLiteral("--vendas"), QStringLiteral("ambos"), QStringLiteral("--de"), QStringLiteral("2024-02-01"),
          QStringLiteral("--ate"), QStringLiteral("2024-02-29")},
         kComVazio + QStringLiteral("\n") + kSemGerado,
         {QStringLiteral("PROFARM - SEM RECEITA_022024.TXT"), semFevereiro},
         {semFevereiro},
         {QStringLiteral("Maria Antônia")},
         {QStringLiteral("Zé Ninguém")}},
        {"nothing found",
         QStringList{QStringLiteral("--empresa"), QStringLiteral("50")} + kMarco,
         kComVazio,
         {},
         {},
         {},
         {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const Ambiente ambiente(kIniCompleto);
        const Saida s =
            ambiente.executar(c.argumentos + QStringList{QStringLiteral("--relatorio"), QStringLiteral("txt")});
        ASSERT_EQ(s.codigo, 0) << s.erro.toStdString();
        QString saida = c.saida;
        for (const QString& r : c.relatorios)
            saida += QDir::toNativeSeparators(ambiente.arquivo(r)) + QStringLiteral("\n");
        EXPECT_EQ(s.saida, saida);
        EXPECT_EQ(ambiente.arquivos(), c.arquivos);
        for (qsizetype i = 0; i < c.relatorios.size(); ++i) {
            const QString texto = textoTxt(ambiente.arquivo(c.relatorios[i]));
            EXPECT_TRUE(texto.contains(c.nomes[i])) << texto.toStdString();
            EXPECT_FALSE(texto.contains(c.ausentes[i])) << texto.toStdString();
        }
    }
}

TEST(Falhas, FileAndDatabaseErrorsExit3) {
    {
        SCOPED_TRACE("output file cannot be written");
        const Ambiente ambiente(kIniCompleto);
        ASSERT_TRUE(QDir().mkpath(ambiente.arquivo(kComMarco)));
        const Saida s = ambiente.executar(kMarco);
        EXPECT_EQ(s.codigo, 3);
        EXPECT_TRUE(s.saida.isEmpty());
        EXPECT_TRUE(s.erro.contains(QDir::toNativeSeparators(ambiente.arquivo(kComMarco)))) << s.erro.toStdString();
    }
    {
        SCOPED_TRACE("report file cannot be written");
        const Ambiente ambiente(kIniCompleto);
        const QString relatorio = ambiente.arquivo(kRelComMarco + QStringLiteral("pdf"));
        ASSERT_TRUE(QDir().mkpath(relatorio));
        const Saida s = ambiente.executar(QStringList{QStringLiteral("--relatorio"), QStringLiteral("pdf")} + kMarco);
        EXPECT_EQ(s.codigo, 3);
        EXPECT_TRUE(s.saida.isEmpty());
        EXPECT_TRUE(s.erro.contains(QDir::toNativeSeparators(relatorio))) << s.erro.toStdString();
    }
    {
        SCOPED_TRACE("database without the products table");
        BancoTeste semProdutos;
        semProdutos.executar(QStringLiteral("INSERT INTO empresa (empresa_id, nome) VALUES (10, 'Quelvar')"));
        semProdutos.executar(QStringLiteral("DROP TABLE produto"));
        const Ambiente ambiente(kIniCompleto, semProdutos.nome());
        const Saida s = ambiente.executar(kMarco);
        EXPECT_EQ(s.codigo, 3);
        EXPECT_TRUE(s.saida.isEmpty());
        EXPECT_TRUE(s.erro.contains(QStringLiteral("produto"))) << s.erro.toStdString();
    }
}

// Numbers too wide for their fields in two coupons: exit 3, the refusal and then one line per
// value on stderr, each naming its sale and product, nothing on stdout, the older file kept.
TEST(Falhas, ValuesTooWideOneStderrLineEachExit3) {
    fixture->executar(QStringLiteral(
        "UPDATE receber SET quantidade = IF(movment_id = 1, 123456, 234567) WHERE movment_id IN (1, 3)"));
    struct Voltar {
        ~Voltar() {
            fixture->executar(QStringLiteral(
                "UPDATE receber SET quantidade = IF(movment_id = 1, 2, 1.5) WHERE movment_id IN (1, 3)"));
        }
    } voltar;
    const Ambiente ambiente(kIniCompleto);
    const QByteArray antigo = "H the file of the last run\r\n";
    {
        QFile f(ambiente.arquivo(kSemMarco));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antigo);
    }
    const Saida s = ambiente.executar(QStringList{QStringLiteral("--vendas"), QStringLiteral("sem")} + kMarco);
    EXPECT_EQ(s.codigo, 3);
    EXPECT_TRUE(s.saida.isEmpty()) << s.saida.toStdString();
    const QStringList linhas = s.erro.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3) << s.erro.toStdString();
    EXPECT_TRUE(
        linhas[0].startsWith(QStringLiteral("Arquivo \"SEM RECEITA\" não gerado: 2 valores de venda não cabem")));
    EXPECT_EQ(
        linhas[1],
        QStringLiteral("Filial 1, documento fiscal 555, venda de 01/03/2024 00:00:00, produto 500 (DIPIRONA "
                       "SÓDICA 500MG 10 COMPRIMIDOS): O valor 123456 não cabe no campo \"quantidade\" do registro "
                       "I (5 dígitos)."));
    EXPECT_EQ(linhas[2],
              QStringLiteral("Filial 2, documento fiscal 4321, venda de 10/03/2024 12:00:00, produto 503 (Genérico "
                             "Amoxicilina 500mg): O valor 234567 não cabe no campo \"quantidade\" do registro I (5 "
                             "dígitos)."));
    EXPECT_EQ(ler(ambiente.arquivo(kSemMarco)), antigo);
    EXPECT_EQ(ambiente.arquivos(), QStringList{kSemMarco});
}

// What the settings folder lacks or holds wrong is named, before any connection is tried.
TEST(Conexao, MissingSettingsFileAndPortOutOfRange) {
    const QString inicio = QStringLiteral("Erro ao conectar com o banco de dados.\nDescrição do Erro: ");
    {
        SCOPED_TRACE("no sistema_zuv.ini");
        PastaConfiguracaoTeste configuracao;
        configuracao.escreverArquivo(QStringLiteral("ExportacaoQuelvar.ini"), kIniCompleto.toLatin1());
        const Saida s = executar({QStringLiteral("gerar"), QStringLiteral("--pasta"), configuracao.caminho()});
        EXPECT_EQ(s.codigo, 3);
        EXPECT_TRUE(s.saida.isEmpty());
        const QString caminho = QDir::toNativeSeparators(configuracao.caminho() + QStringLiteral("sistema_zuv.ini"));
        EXPECT_TRUE(s.erro.startsWith(inicio + QStringLiteral("O arquivo de configuração \"") + caminho +
                                      QStringLiteral("\" não foi encontrado. ")))
            << s.erro.toStdString();
    }
    for (const char* porta : {"99056", "0", "65536"}) {
        SCOPED_TRACE(porta);
        PastaConfiguracaoTeste configuracao;
        configuracao.escreverSistemaZuv(fixture->nome(), {}, QStringLiteral("127.0.0.1:") + QString::fromLatin1(porta));
        const Saida s = executar({QStringLiteral("gerar"), QStringLiteral("--pasta"), configuracao.caminho()});
        EXPECT_EQ(s.codigo, 3);
        EXPECT_EQ(s.erro,
                  inicio + QStringLiteral("A porta %1 do endereço \"127.0.0.1:%1\" não é válida: informe uma porta "
                                          "de 1 a 65535.\n")
                               .arg(QString::fromUtf8(porta)));
    }
}

struct CasoCorte {
    const char* nome;
    QStringList argumentos;
    QByteArray pedido;  // the statement whose answer is cut
    int vez;
    QString arquivoAntigo;  // the older file that must stay as it was
};

// A connection lost during a run: exit 3, no summary, the older file as it was and nothing
// else of that run; the same command through a healthy relay then works.
TEST(Falhas, LostConnectionExit3AndOlderFileKept) {
    const CasoCorte casos[] = {
        {"in the item read",
         {QStringLiteral("--vendas"), QStringLiteral("sem")},
         "select filial_id, numlanc, classe_produto",
         1,
         kSemMarco},
        {"in the coupon query",
         {QStringLiteral("--vendas"), QStringLiteral("com")},
         "sum(tmp.valortotal)",
         1,
         kComMarco},
        // The second run of "ambos" starts right after the first run's report was exported.
        {"after the first run's report",
         {QStringLiteral("--vendas"), QStringLiteral("ambos"), QStringLiteral("--relatorio"), QStringLiteral("pdf")},
         "create temporary table tmp_itens_exportacao",
         2,
         kComMarco},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ProxyFalhas rele(ServidorTeste::host(), ServidorTeste::porta());
        const Ambiente ambiente(kIniCompleto);
        ambiente.configuracao.escreverSistemaZuv(fixture->nome(), {}, rele.endereco());
        const QByteArray antigo = "H the file of the last run\r\n";
        {
            QFile f(ambiente.arquivo(c.arquivoAntigo));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(antigo);
        }
        const QStringList antes = ambiente.arquivos();
        rele.cortarNaResposta(c.pedido, 100, c.vez);
        const Saida s = ambiente.executar(c.argumentos + kMarco);
        EXPECT_EQ(rele.cortes(), 1);
        EXPECT_EQ(s.codigo, 3) << s.erro.toStdString();
        EXPECT_TRUE(s.saida.isEmpty()) << s.saida.toStdString();
        EXPECT_FALSE(s.erro.isEmpty());
        EXPECT_EQ(ler(ambiente.arquivo(c.arquivoAntigo)), antigo);
        if (c.vez == 1) {
            EXPECT_EQ(ambiente.arquivos(), antes);
        }

        const Saida depois = ambiente.executar(c.argumentos + kMarco);
        EXPECT_EQ(depois.codigo, 0) << depois.erro.toStdString();
        EXPECT_NE(ler(ambiente.arquivo(c.arquivoAntigo)), antigo);
    }
}

// A run left going while the relay holds it, to be signalled, raced or timed out.
class EmCurso {
public:
    EmCurso(const Ambiente& ambiente, const QStringList& argumentos) {
        m_processo.start(QStringLiteral(QUELVAR_CLI), QStringList{QStringLiteral("gerar"), QStringLiteral("--pasta"),
                                                                  ambiente.configuracao.caminho()} +
                                                          argumentos);
        EXPECT_TRUE(m_processo.waitForStarted());
        m_pid = m_processo.processId();
    }
    qint64 pid() const { return m_pid; }
    // Sent the way a shell's kill sends it, to this process alone (kill 0 would reach the whole
    // group); false when the process is gone.
    bool sinal(const char* nome) {
        if (m_pid <= 0 || m_processo.state() == QProcess::NotRunning) return false;
        return QProcess::execute(QStringLiteral("kill"),
                                 {QStringLiteral("-s"), QString::fromUtf8(nome), QString::number(m_pid)}) == 0;
    }
    void matar() { m_processo.kill(); }
    bool terminou() { return m_processo.state() == QProcess::NotRunning || m_processo.waitForFinished(0); }
    // How it ended: a run that handled its signal still exits normally, with its code.
    Saida fim(QProcess::ExitStatus esperado = QProcess::NormalExit) {
        EXPECT_TRUE(m_processo.waitForFinished(120000));
        EXPECT_EQ(m_processo.exitStatus(), esperado);
        return {m_processo.exitCode(), QString::fromUtf8(m_processo.readAllStandardOutput()),
                QString::fromUtf8(m_processo.readAllStandardError())};
    }

private:
    QProcess m_processo;
    qint64 m_pid = 0;
};

// Nothing but the given files in the folder: no temporary file, no lock left behind.
QStringList semOutros(QStringList nomes) {
    nomes.sort(Qt::CaseInsensitive);
    return nomes;
}

bool exportacaoValida(const QString& caminho) { return executar({QStringLiteral("verificar"), caminho}).codigo == 0; }

struct CasoSinal {
    const char* sinal;
    int codigo;
    QStringList argumentos;
    int vez;  // which build of the temporary table is held: 2 is the second run of "ambos"
};

// Ctrl+C and SIGTERM while the server works: the generation is cancelled, the older files stay
// (both of "ambos", when its first run had written its file), nothing of the run is left in the
// folder.
TEST(Interrupcao, SignalCancelsOlderFilesKept) {
    const CasoSinal casos[] = {
        {"INT", 130, {QStringLiteral("--vendas"), QStringLiteral("sem")}, 1},
        {"TERM", 143, {QStringLiteral("--vendas"), QStringLiteral("sem")}, 1},
        {"TERM", 143, {QStringLiteral("--vendas"), QStringLiteral("ambos")}, 2},
    };
    for (const CasoSinal& c : casos) {
        SCOPED_TRACE(std::string(c.sinal) + " " + c.argumentos.join(u' ').toStdString());
        ProxyFalhas rele(ServidorTeste::host(), ServidorTeste::porta());
        const Ambiente ambiente(kIniCompleto);
        ambiente.configuracao.escreverSistemaZuv(fixture->nome(), {}, rele.endereco());
        const QByteArray antigo = "H the file of the last run\r\n";
        for (const QString& nome : {kSemMarco, kComMarco}) {
            QFile f(ambiente.arquivo(nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(antigo);
        }
        rele.segurarResposta("create temporary table tmp_itens_exportacao", c.vez);
        EmCurso run(ambiente, c.argumentos + kMarco);
        ASSERT_TRUE(rele.segurando(60000));
        EXPECT_TRUE(run.sinal(c.sinal));
        const Saida s = run.fim();
        EXPECT_EQ(s.codigo, c.codigo);
        EXPECT_EQ(s.erro, QStringLiteral("Geração cancelada. Nenhum arquivo foi alterado.\n"));
        EXPECT_EQ(s.saida, QStringLiteral(""));
        EXPECT_EQ(ler(ambiente.arquivo(kComMarco)), antigo);
        EXPECT_EQ(ler(ambiente.arquivo(kSemMarco)), antigo);
        EXPECT_EQ(ambiente.arquivos(), semOutros({kSemMarco, kComMarco}));
    }
}

// A signal while the export file is being written: the command still removes its temporary file,
// and the export file is the older one or a whole new one, never anything between. The signal is
// sent as soon as the temporary file shows, until one lands before the rename.
TEST(Interrupcao, SignalWhileWritingLeavesNoTemporaryFile) {
    BancoTeste mes;
    mes.executar(QStringLiteral("SET @linhas = 20000, @meses = 1"));
    mes.executarArquivo(QStringLiteral(QUELVAR_DEMO_SQL));
    const Ambiente ambiente(kIniCompleto, mes.nome());
    const QString profarm = QStringLiteral("PROFARM - SEM RECEITA_012024.TXT");
    const QStringList argumentos = {QStringLiteral("--empresa"), QStringLiteral("45911"),
                                    QStringLiteral("--vendas"),  QStringLiteral("sem"),
                                    QStringLiteral("--de"),      QStringLiteral("2024-01-01"),
                                    QStringLiteral("--ate"),     QStringLiteral("2024-01-31")};
    const QByteArray antigo = "H the file of the last run\r\n";
    bool pegouNaGravacao = false;
    for (int tentativa = 0; tentativa < 20 && !pegouNaGravacao; ++tentativa) {
        SCOPED_TRACE(tentativa);
        {
            QFile f(ambiente.arquivo(profarm));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(antigo);
        }
        EmCurso run(ambiente, argumentos);
        const auto temporario = [&] {
            for (const QString& nome : ambiente.arquivos())
                if (nome.startsWith(profarm + QStringLiteral("."))) return true;
            return false;
        };
        while (!temporario() && !run.terminou()) QThread::usleep(200);
        run.sinal("TERM");
        const Saida s = run.fim();
        EXPECT_TRUE(s.codigo == 143 || s.codigo == 0) << s.codigo << s.erro.toStdString();
        EXPECT_EQ(ambiente.arquivos(), semOutros({profarm}));
        const bool intacto = ler(ambiente.arquivo(profarm)) == antigo;
        EXPECT_TRUE(intacto || exportacaoValida(ambiente.arquivo(profarm)));
        pegouNaGravacao = s.codigo == 143 && intacto;
    }
    EXPECT_TRUE(pegouNaGravacao) << "no signal landed while the file was written";
}

// A run killed outright leaves its lock and, had it been writing, its temporary file (only the
// owner may read it) behind. The next run takes over the dead run's lock, removes such files of
// any month and kind, and leaves every other file alone.
TEST(Interrupcao, KilledRunsLeftoversGoWithTheNextRun) {
    ProxyFalhas rele(ServidorTeste::host(), ServidorTeste::porta());
    const Ambiente ambiente(kIniCompleto);
    ambiente.configuracao.escreverSistemaZuv(fixture->nome(), {}, rele.endereco());
    rele.segurarResposta("create temporary table tmp_itens_exportacao");
    EmCurso morto(ambiente, QStringList{QStringLiteral("--vendas"), QStringLiteral("sem")} + kMarco);
    ASSERT_TRUE(rele.segurando(60000));
    morto.matar();
    morto.fim(QProcess::CrashExit);
    rele.soltar();
    ASSERT_TRUE(QFileInfo::exists(ambiente.arquivo(QStringLiteral("ExportacaoQuelvar.lock"))));
    // Temporary files as a run killed while writing leaves them, made the way the run makes its
    // own.
    QStringList deixados;
    for (const char* nome :
         {"PROFARM - SEM RECEITA_032024.TXT", "PROFARM - SEM RECEITA_032024.TXT", "PROMED - COM RECEITA_122023.TXT"}) {
        QTemporaryFile temporario(ambiente.arquivo(QString::fromLatin1(nome) + QStringLiteral(".XXXXXX")));
        temporario.setAutoRemove(false);
        ASSERT_TRUE(temporario.open());
        temporario.write("H half a file");
        deixados << QFileInfo(temporario.fileName()).fileName();
    }
    const QStringList alheios = {QStringLiteral("PROFARM - SEM RECEITA_032024.TXT.bak"),
                                 QStringLiteral("PROMED - COM RECEITA_032024.TXT.ab"),
                                 QStringLiteral("notas.TXT.abcdef"), kRelSemMarco + QStringLiteral("pdf")};
    for (const QString& nome : alheios) {
        QFile f(ambiente.arquivo(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(ambiente.arquivos().contains(deixados.first()));

    const Saida s = ambiente.executar(QStringList{QStringLiteral("--vendas"), QStringLiteral("ambos")} + kMarco);
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_EQ(ambiente.arquivos(), semOutros(alheios + QStringList{kSemMarco, kComMarco}));
    EXPECT_TRUE(exportacaoValida(ambiente.arquivo(kSemMarco)));
}

// One generation at a time in a folder: a second one, here of another period, is refused at
// once, names who holds the folder and writes nothing; the first one ends as it would have.
TEST(PastaOcupada, SecondGenerationRefusedNamingTheHolder) {
    ProxyFalhas rele(ServidorTeste::host(), ServidorTeste::porta());
    const Ambiente ambiente(kIniCompleto);
    ambiente.configuracao.escreverSistemaZuv(fixture->nome(), {}, rele.endereco());
    rele.segurarResposta("create temporary table tmp_itens_exportacao");
    EmCurso primeira(ambiente, QStringList{QStringLiteral("--vendas"), QStringLiteral("ambos")} + kMarco);
    ASSERT_TRUE(rele.segurando(60000));

    const Saida segunda =
        ambiente.executar({QStringLiteral("--vendas"), QStringLiteral("ambos"), QStringLiteral("--de"),
                           QStringLiteral("2024-03-15"), QStringLiteral("--ate"), QStringLiteral("2024-03-31")});
    EXPECT_EQ(segunda.codigo, 3);
    EXPECT_EQ(segunda.saida, QStringLiteral(""));
    EXPECT_TRUE(segunda.erro.startsWith(QStringLiteral("A pasta \"") + ambiente.pastaSaida() +
                                        QStringLiteral("\" está ocupada por outra geração")))
        << segunda.erro.toStdString();
    EXPECT_TRUE(segunda.erro.contains(QStringLiteral("\"") + QSysInfo::machineHostName() + QStringLiteral("\"")))
        << segunda.erro.toStdString();
    EXPECT_TRUE(segunda.erro.contains(QStringLiteral("processo %1,").arg(primeira.pid())))
        << segunda.erro.toStdString();
    EXPECT_EQ(ambiente.arquivos(), semOutros({QStringLiteral("ExportacaoQuelvar.lock")}));

    rele.soltar();
    const Saida s = primeira.fim();
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_EQ(s.saida, kComGerado + kSemGeradoMarco);
    EXPECT_EQ(ambiente.arquivos(), semOutros({kSemMarco, kComMarco}));
}

struct CasoSilencio {
    const char* nome;
    QString ini;  // ExportacaoQuelvar.ini
    QStringList argumentos;
    QByteArray pedido;  // the statement whose answer is held; empty: nothing comes back at all
    QString erro;       // how stderr starts; "%1" is the relay's address
    bool dicaDaOpcao;   // stderr also tells of --tempo-limite
};

// A server that stops answering ends the run, however long it stays silent, with exit 3 and the
// older file kept: connecting gives up after 15 s naming the server, the shared connection's
// short queries after a short limit, the generation's statements after the limit given. The
// cases run side by side, each with its own relay.
TEST(TempoLimite, SilentServerEndsTheRunExit3) {
    const QString conexao = QStringLiteral("Erro ao conectar com o banco de dados.\nDescrição do Erro: ");
    const QString geracao = QStringLiteral(
        "O servidor de banco de dados ficou 2 segundos sem responder e a geração "
        "foi interrompida.");
    const QString iniComLimite = kIniCompleto + QStringLiteral("TempoLimiteSegundos=2\r\n");
    const QString dica = QStringLiteral("Na linha de comando, o tempo limite também pode ser dado com --tempo-limite.");
    const CasoSilencio casos[] = {
        {"connecting",
         kIniCompleto,
         kMarco,
         {},
         conexao + QStringLiteral("O servidor de banco de dados em %1 não respondeu em 15 segundos. "),
         false},
        {"the company list", kIniCompleto, kMarco, "from empresa", QStringLiteral(""), false},
        {"temporary table, option", kIniCompleto,
         QStringList{QStringLiteral("--tempo-limite"), QStringLiteral("2")} + kMarco,
         "create temporary table tmp_itens_exportacao", geracao, true},
        {"temporary table, settings file", iniComLimite, kMarco, "create temporary table tmp_itens_exportacao", geracao,
         true},
        {"coupon query, option over the settings file", kIniCompleto + QStringLiteral("TempoLimiteSegundos=900\r\n"),
         QStringList{QStringLiteral("--tempo-limite"), QStringLiteral("2")} + kMarco, "sum(tmp.valortotal)", geracao,
         true},
    };
    struct Execucao {
        std::unique_ptr<ProxyFalhas> rele;
        std::unique_ptr<Ambiente> ambiente;
        std::unique_ptr<EmCurso> run;
    };
    std::vector<Execucao> execucoes;
    const QByteArray antigo = "H the file of the last run\r\n";
    for (const CasoSilencio& c : casos) {
        Execucao e{std::make_unique<ProxyFalhas>(ServidorTeste::host(), ServidorTeste::porta()),
                   std::make_unique<Ambiente>(c.ini), nullptr};
        e.ambiente->configuracao.escreverSistemaZuv(fixture->nome(), {}, e.rele->endereco());
        QFile f(e.ambiente->arquivo(kComMarco));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(antigo);
        if (c.pedido.isEmpty())
            e.rele->segurarTudo();
        else
            e.rele->segurarResposta(c.pedido);
        e.run = std::make_unique<EmCurso>(*e.ambiente, c.argumentos);
        execucoes.push_back(std::move(e));
    }
    for (std::size_t i = 0; i < execucoes.size(); ++i) {
        const CasoSilencio& c = casos[i];
        Execucao& e = execucoes[i];
        SCOPED_TRACE(c.nome);
        const Saida s = e.run->fim();
        EXPECT_TRUE(e.rele->segurando());
        EXPECT_EQ(s.codigo, 3) << s.erro.toStdString();
        EXPECT_EQ(s.saida, QStringLiteral(""));
        EXPECT_TRUE(s.erro.startsWith(QString(c.erro).replace(QStringLiteral("%1"), e.rele->endereco())))
            << s.erro.toStdString();
        EXPECT_EQ(s.erro.contains(dica), c.dicaDaOpcao) << s.erro.toStdString();
        EXPECT_EQ(ler(e.ambiente->arquivo(kComMarco)), antigo);
        EXPECT_EQ(e.ambiente->arquivos(), semOutros({kComMarco}));
    }
}

Saida verificar(const QStringList& arquivos) { return executar(QStringList{QStringLiteral("verificar")} + arquivos); }

// Files the command wrote verify, with their summary; the same bytes written on Windows too.
TEST(Verificar, FilesTheCommandWroteAreValid) {
    const Ambiente ambiente(
        QStringLiteral("[CONFIG]\r\nCNPJMatriz=12.345.678/0001-95\r\nNomeMatriz=Farm\xE1"
                       "cia Quelvar\r\nDiretorio=%1\r\nEmpresa=10\r\n"));
    ASSERT_EQ(ambiente.executar(QStringList{QStringLiteral("--vendas"), QStringLiteral("ambos")} + kMarco).codigo, 0);
    const QString com = ambiente.arquivo(kComMarco);
    const QString sem = ambiente.arquivo(kSemMarco);
    const Saida s = verificar({com, sem});
    EXPECT_EQ(s.codigo, 0) << s.saida.toStdString();
    EXPECT_TRUE(s.erro.isEmpty());
    const QString gerado = QString::fromLatin1(ler(com).mid(1, 12));
    const QString quando =
        QStringLiteral("%1/%2/%3 %4:%5")
            .arg(gerado.left(2), gerado.mid(2, 2), gerado.mid(4, 4), gerado.mid(8, 2), gerado.mid(10, 2));
    EXPECT_TRUE(s.saida.startsWith(QDir::toNativeSeparators(com) +
                                   QStringLiteral(": válido\n"
                                                  "  CNPJ: 12.345.678/0001-95 (válido)\n"
                                                  "  Razão social: Farmácia Quelvar\n"
                                                  "  Gerado em: ") +
                                   quando +
                                   QStringLiteral("\n"
                                                  "  Cupons: 2\n"
                                                  "  Itens: 3\n"
                                                  "  Total: R$ 66,67\n") +
                                   QDir::toNativeSeparators(sem) + QStringLiteral(": válido\n")))
        << s.saida.toStdString();
}

// An ERP settings file other users may read is warned of once, on stderr, and the run goes on.
TEST(Avisos, SistemaZuvLegivelPorOutros) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "permission bits are a Unix matter";
#else
    const Ambiente ambiente(kIniCompleto);
    // The fixture's branches without a code are warned of too, on lines of their own.
    EXPECT_FALSE(ambiente.executar(kMarco).erro.contains(QStringLiteral("sistema_zuv.ini")));
    const QString zuv = ambiente.configuracao.caminho() + QStringLiteral("sistema_zuv.ini");
    ASSERT_TRUE(QFile::setPermissions(zuv, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    const Saida s = ambiente.executar(kMarco);
    EXPECT_EQ(s.codigo, 0) << s.erro.toStdString();
    EXPECT_TRUE(s.saida.startsWith(kComGerado)) << s.saida.toStdString();
    EXPECT_TRUE(
        s.erro.startsWith(QString::fromUtf8("Atenção: O arquivo \"") + zuv + QStringLiteral("\" guarda o usuário")))
        << s.erro.toStdString();
    EXPECT_TRUE(s.erro.contains(QStringLiteral("chmod 600 \"") + zuv + QStringLiteral("\"\n"))) << s.erro.toStdString();
    EXPECT_EQ(s.erro.count(QStringLiteral("chmod 600")), 1);
#endif
}

// A broken file is named with its problems and their lines; any broken file makes exit 1.
TEST(Verificar, BrokenFilesAndUsage) {
    const Ambiente ambiente(kIniCompleto);
    ASSERT_EQ(ambiente.executar(kMarco).codigo, 0);
    const QByteArray bom = ler(ambiente.arquivo(kComMarco));
    const auto gravar = [&](const QString& nome, const QByteArray& conteudo) {
        QFile f(ambiente.arquivo(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return ambiente.arquivo(nome);
    };
    QByteArray soLf = bom;
    soLf.replace("\r\n", "\n");
    QByteArray cnpjErrado = bom;
    cnpjErrado[26] = cnpjErrado[26] == '4' ? '5' : '4';
    const QString lf = gravar(QStringLiteral("lf.TXT"), soLf);
    const QString cnpj = gravar(QStringLiteral("cnpj.TXT"), cnpjErrado);
    const Saida s =
        verificar({ambiente.arquivo(kComMarco), lf, cnpj, ambiente.arquivo(QStringLiteral("nao-existe.TXT"))});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(
        s.saida.startsWith(QDir::toNativeSeparators(ambiente.arquivo(kComMarco)) + QStringLiteral(": válido\n")));
    EXPECT_TRUE(s.saida.contains(QDir::toNativeSeparators(lf) +
                                 QStringLiteral(": inválido\n  linha 1: a linha termina com LF sem CR\n")))
        << s.saida.toStdString();
    EXPECT_TRUE(s.saida.contains(QDir::toNativeSeparators(cnpj) + QStringLiteral(": inválido\n  linha 1: CNPJ ")))
        << s.saida.toStdString();
    EXPECT_TRUE(s.saida.contains(QDir::toNativeSeparators(ambiente.arquivo(QStringLiteral("nao-existe.TXT"))) +
                                 QStringLiteral(": não foi possível ler o arquivo.")))
        << s.saida.toStdString();

    EXPECT_EQ(verificar({lf}).codigo, 1);
    for (const QStringList& errados :
         {QStringList{}, QStringList{QStringLiteral("--empresa"), QStringLiteral("10"), lf}}) {
        const Saida uso = verificar(errados);
        EXPECT_EQ(uso.codigo, 2);
        EXPECT_TRUE(uso.erro.contains(QStringLiteral("exportacao-quelvar verificar ARQUIVO...")))
            << uso.erro.toStdString();
    }
    EXPECT_TRUE(executar({QStringLiteral("--help")}).saida.contains(QStringLiteral("verificar confere arquivos")));
}

// What it prints from a file, and a name a shell's wildcard may bring from the folder, reach the
// terminal with their control characters written out: the C1 controls that Windows-1252 leaves
// undefined still make a valid file.
TEST(Verificar, ControlsFromTheFilePrintedEscaped) {
    const Ambiente ambiente(kIniCompleto);
    ASSERT_EQ(ambiente.executar(kMarco).codigo, 0);
    QByteArray bytes = ler(ambiente.arquivo(kComMarco));
    bytes.replace(27, 2, "\x9D\x90");  // the first two letters of the legal name
    const QString caminho = ambiente.arquivo(QString::fromLatin1("\x1B[2J.TXT"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    ASSERT_EQ(arquivo.write(bytes), bytes.size());
    arquivo.close();

    const Saida s = verificar({caminho});
    EXPECT_EQ(s.codigo, 0) << s.saida.toStdString();
    EXPECT_TRUE(s.saida.contains(QStringLiteral("\\x1B[2J.TXT: válido\n"))) << s.saida.toStdString();
    EXPECT_TRUE(s.saida.contains(QStringLiteral("  Razão social: \\x9D\\x90"))) << s.saida.toStdString();
    EXPECT_TRUE(std::none_of(s.saida.cbegin(), s.saida.cend(), [](QChar c) {
        return c != u'\n' && c.category() == QChar::Other_Control;
    })) << s.saida.toStdString();
}

// Two runs of one month: the second says what it replaced, historico lists both, newest first,
// and comparar finds the kept file and the new one the same.
TEST(Historico, TheSecondRunSaysWhatItReplacedAndHistoricoListsBoth) {
    const Ambiente ambiente(kIniCompleto);
    const Saida primeira = ambiente.executar(kMarco);
    ASSERT_EQ(primeira.codigo, 0) << primeira.erro.toStdString();
    EXPECT_EQ(primeira.saida, kComGerado);
    const QByteArray anterior = ler(ambiente.arquivo(kComMarco));
    const Saida segunda = ambiente.executar(kMarco);
    ASSERT_EQ(segunda.codigo, 0) << segunda.erro.toStdString();
    EXPECT_TRUE(segunda.saida.startsWith(kComGerado + QDir::toNativeSeparators(ambiente.arquivo(kComMarco)) +
                                         QStringLiteral(": Substituiu o arquivo gerado em ")))
        << segunda.saida.toStdString();
    EXPECT_TRUE(segunda.saida.endsWith(QStringLiteral(": nenhum cupom mudou.\n"))) << segunda.saida.toStdString();

    const QDir historico(QDir(ambiente.saida.path()).filePath(QStringLiteral("Histórico")));
    const QStringList guardados = historico.entryList({QStringLiteral("PROMED*")}, QDir::Files);
    ASSERT_EQ(guardados.size(), 1);
    EXPECT_EQ(ler(historico.filePath(guardados.first())), anterior);

    const Saida lista =
        executar({QStringLiteral("historico"), QStringLiteral("--pasta"), ambiente.configuracao.caminho()});
    EXPECT_EQ(lista.codigo, 0) << lista.erro.toStdString();
    const QStringList linhas = lista.saida.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 2) << lista.saida.toStdString();
    EXPECT_TRUE(linhas[0].endsWith(QStringLiteral("substituiu: ") + guardados.first())) << linhas[0].toStdString();
    EXPECT_FALSE(linhas[1].contains(QStringLiteral("substituiu:"))) << linhas[1].toStdString();
    for (const QString& linha : linhas) {
        EXPECT_TRUE(linha.contains(kComMarco + QStringLiteral("  COM RECEITA, empresa 10 - "))) << linha.toStdString();
    }

    EXPECT_EQ(executar({QStringLiteral("comparar"), historico.filePath(guardados.first()), ambiente.arquivo(kComMarco)})
                  .codigo,
              0);
}

TEST(Comparar, ExitCodes) {
    const Ambiente ambiente(kIniCompleto);
    ASSERT_EQ(ambiente.executar(QStringList{QStringLiteral("--vendas"), QStringLiteral("ambos")} + kMarco).codigo, 0);
    const QString com = ambiente.arquivo(kComMarco);
    const QString sem = ambiente.arquivo(kSemMarco);
    QTemporaryDir outra;
    const QString cortado = QDir(outra.path()).filePath(QStringLiteral("cortado.TXT"));
    {
        QFile f(cortado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ler(com).chopped(10));
    }
    struct Caso {
        const char* nome;
        QStringList argumentos;
        int codigo;
        QString saida;  // a piece of stdout, or of stderr when the code is 2 or 3
    };
    const Caso casos[] = {
        {"the same", {com, com}, 0, QStringLiteral("nenhum cupom mudou")},
        {"different",
         {com, sem},
         1,
         QStringLiteral("3 cupons novos, 1 removido, 1 alterado; itens +2; total -R$ 22,83")},
        {"one file", {com}, 2, QStringLiteral("exportacao-quelvar comparar ARQUIVO_A ARQUIVO_B")},
        {"an option",
         {QStringLiteral("--empresa"), QStringLiteral("10"), com, sem},
         2,
         QStringLiteral("comparar não aceita opções")},
        {"missing",
         {com, QDir(outra.path()).filePath(QStringLiteral("nada.TXT"))},
         3,
         QStringLiteral("Não foi possível ler o arquivo")},
        {"not verifying",
         {cortado, com},
         3,
         QDir::toNativeSeparators(cortado) + QStringLiteral("\" não passou na verificação")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Saida s = executar(QStringList{QStringLiteral("comparar")} + c.argumentos);
        EXPECT_EQ(s.codigo, c.codigo);
        const QString& texto = c.codigo >= 2 ? s.erro : s.saida;
        EXPECT_TRUE(texto.contains(c.saida)) << texto.toStdString();
    }
}

}  // namespace

namespace {

// The export fixture, with companies that are deleted, have no situation or no sales.
struct Preparacao {
    BancoTeste banco;
    Preparacao() {
        banco.executarArquivo(QStringLiteral(QUELVAR_FIXTURES_DIR "/dados/fixture.sql"));
        banco.executar(
            QStringLiteral("INSERT INTO empresa (empresa_id, nome, apagado) VALUES (30, 'Apagada', 'S'), "
                           "(40, 'Sem situação', NULL), (50, 'Sem vendas', 'N')"));
        fixture = &banco;
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
