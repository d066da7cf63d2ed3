// The account the README tells the administrator to make for the program, made here from the
// README's own statements: with it the program does its whole work (the companies, a
// generation of both kinds, the settings window's branch codes), and without any one of those
// statements it cannot, so the list holds what is needed and nothing more.

#include "BancoTeste.h"
#include "dados/ConfiguracaoFiliais.h"
#include "dados/ServicoGeracao.h"
#include "dados/UDados.h"
#include "dao/UDao.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

namespace {

const QDate kDia(2024, 3, 10);
const QString kSenha = QStringLiteral("senha-da-conta-propria");
// How the README names the account and the database in its statements.
const QString kContaNoReadme = QStringLiteral("'quelvar'@'%'");
const QString kSenhaNoReadme = QStringLiteral("troque-esta-senha");
const QString kBancoNoReadme = QStringLiteral("erp.");

// The statements of the README's block under its heading "An account of its own", one a line.
QStringList comandosDoReadme() {
    QFile readme(QStringLiteral(QUELVAR_README));
    if (!readme.open(QIODevice::ReadOnly)) throw std::runtime_error("README.md not found");
    const QString texto = QString::fromUtf8(readme.readAll());
    static const QRegularExpression bloco(QStringLiteral("### An account of its own\\n.*?```sql\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch achado = bloco.match(texto);
    if (!achado.hasMatch()) throw std::runtime_error("no sql block under \"An account of its own\" in README.md");
    return achado.captured(1).split(u'\n', Qt::SkipEmptyParts);
}

// An account of the test's own on the private server, made by the given statements with the
// database and the account's name put in; dropped when the object goes. A TCP login from
// 127.0.0.1 may be taken for localhost: the statements run for both.
class Conta {
public:
    Conta(const BancoTeste& banco, const QStringList& comandos)
        : m_banco(banco), m_nome(QStringLiteral("qv_") + QUuid::createUuid().toString(QUuid::Id128).left(10)) {
        for (const QString& maquina : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")}) {
            const QString conta = QStringLiteral("'%1'@'%2'").arg(m_nome, maquina);
            for (QString comando : comandos) {
                comando.replace(kContaNoReadme, conta).replace(kSenhaNoReadme, kSenha);
                comando.replace(kBancoNoReadme, banco.nome() + u'.');
                if (comando.endsWith(u';')) comando.chop(1);
                m_banco.executar(comando);
            }
        }
    }
    ~Conta() {
        for (const QString& maquina : {QStringLiteral("localhost"), QStringLiteral("127.0.0.1")})
            m_banco.executar(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(m_nome, maquina));
    }
    Conta(const Conta&) = delete;
    Conta& operator=(const Conta&) = delete;

    const QString& nome() const { return m_nome; }

private:
    const BancoTeste& m_banco;
    QString m_nome;
};

// The program's settings folder with sistema_zuv.ini naming the account, and its output folder.
struct Programa {
    PastaConfiguracaoTeste configuracao;
    QTemporaryDir saida;

    Programa(const BancoTeste& banco, const Conta& conta) {
        const QByteArray senha = Codificar("E", kSenha.toLatin1(), TDao::ChaveSenha);
        configuracao.escreverArquivo(QString::fromLatin1(TDao::ArquivoPadrao),
                                     "[ip]\r\nlocal=" + ServidorTeste::endereco().toLatin1() +
                                         "\r\ndatabase=" + banco.nome().toLatin1() +
                                         "\r\nusuario=" + conta.nome().toLatin1() + "\r\nsenha=" + senha + "\r\n");
    }
    ~Programa() {
        QSqlDatabase conexao = TDadosExportacao::GetConexao();
        if (conexao.isValid()) TDao::Liberar(conexao);
    }
};

// What the program does on the database, in the order a first day does it: the main window's
// companies and head office, a generation of both kinds before the settings window was ever
// opened (the run makes the branch-code table), the settings window's branches and their codes
// saved, and a generation that reads the codes.
void trabalhoDoPrograma(const QString& saida) {
    TDadosExportacao::Conectar();
    EXPECT_EQ(TDadosExportacao::ConsultarEmpresas().size(), 1);
    EXPECT_EQ(TDadosExportacao::DescricaoFilial(1), QStringLiteral("1 - Loja Centro (11.111.111/0001-11)"));
    PedidoGeracao pedido{45911, TipoVendas::Ambos, true, kDia, kDia, saida};
    pedido.cnpjMatriz = QStringLiteral("12345678000195");
    pedido.nomeMatriz = QStringLiteral("Farmácia");
    const ResultadoGeracao primeira = ExecutarGeracao(pedido, nullptr);
    ASSERT_EQ(primeira.execucoes.size(), 2);
    EXPECT_TRUE(primeira.execucoes[1].filiaisSemCodigo.contains(QStringLiteral("1 - Loja Centro")));

    CriarTabelaConfigFilial();
    QList<FilialQuelvar> filiais = ConsultarFiliais();
    ASSERT_EQ(filiais.size(), 1);
    filiais[0].codigo_quelvar = QStringLiteral("0042");
    GravarCodigosFiliais(filiais);
    filiais[0].codigo_quelvar = QStringLiteral("0043");
    GravarCodigosFiliais(filiais);
    EXPECT_EQ(ConsultarFiliais().value(0).codigo_quelvar, QStringLiteral("0043"));

    const ResultadoGeracao segunda = ExecutarGeracao(pedido, nullptr);
    ASSERT_EQ(segunda.execucoes.size(), 2);
    EXPECT_TRUE(segunda.execucoes[1].filiaisSemCodigo.isEmpty());
    EXPECT_EQ(segunda.execucoes[1].quantidadeCupons, 1);
}

class ContaPropria : public ::testing::Test {
protected:
    ContaPropria() { banco.executarScript(ErpDeUmaVenda(kDia)); }
    BancoTeste banco;
};

TEST_F(ContaPropria, FazTodoOTrabalhoDoPrograma) {
    const QStringList comandos = comandosDoReadme();
    ASSERT_TRUE(comandos.first().startsWith(QStringLiteral("CREATE USER "))) << comandos.first().toStdString();
    const Conta conta(banco, comandos);
    const Programa programa(banco, conta);
    EXPECT_NO_THROW(trabalhoDoPrograma(QDir::toNativeSeparators(programa.saida.path())));
    // The one sale has a prescription: the run without one found nothing, after the same statements.
    EXPECT_EQ(QDir(programa.saida.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("PROMED - COM RECEITA_032024.TXT")});
    // The account reaches nothing beyond its list: another table of the same database.
    banco.executar(QStringLiteral("CREATE TABLE outra (x INT)"));
    EXPECT_THROW(
        TDao::ConsultarValor(TDadosExportacao::GetConexao(), QStringLiteral("select count(*) from outra"), 0, true),
        ErroBanco);
}

// Each statement after the account's creation is needed: without it, the work stops at a
// refusal of the server's.
TEST_F(ContaPropria, CadaPermissaoDaListaEhNecessaria) {
    const QStringList comandos = comandosDoReadme();
    for (qsizetype i = 1; i < comandos.size(); ++i) {
        SCOPED_TRACE(comandos[i].toStdString());
        QStringList semUm = comandos;
        semUm.removeAt(i);
        const Conta conta(banco, semUm);
        const Programa programa(banco, conta);
        try {
            trabalhoDoPrograma(QDir::toNativeSeparators(programa.saida.path()));
            ADD_FAILURE() << "the work went through without this statement";
        } catch (const Erro& e) {
            EXPECT_TRUE(e.texto().contains(QStringLiteral("denied"))) << e.texto().toStdString();
        }
        banco.executar(QStringLiteral("DROP TABLE IF EXISTS quelvar_config_filial"));
    }
}

}  // namespace
