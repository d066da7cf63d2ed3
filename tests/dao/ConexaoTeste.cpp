// Reading sistema_zuv.ini and opening connections against the private server.
#include "BancoTeste.h"
#include "dao/UConfiguraConexaoBase.h"
#include "dao/UDao.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Holds the four values LerConfiguracao writes back through its reference parameters.
struct Leitura {
    QString endereco, banco, usuario, senha;
};

Leitura ler(const QString& arquivo, const QString& secao, bool central) {
    // Every field starts as "x", so a field still reading "x" afterwards shows that
    // LerConfiguracao left it untouched.
    Leitura l{QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x")};
    TDao::LerConfiguracao(arquivo, secao, l.endereco, l.banco, l.usuario, l.senha, central);
    return l;
}

// Each call draws a fresh seed, so the stored text differs between calls even for the same
// password.
QByteArray cifrada(const QByteArray& senha) { return Codificar("E", senha, ChaveSenhaErp); }

QString enderecoServidor() {
    return ServidorTeste::host() + QStringLiteral(":") + QString::number(ServidorTeste::porta());
}

// Returns the first column of the first row. On failure it returns the driver's error in angle
// brackets, so a failed query shows up in the mismatch message instead of passing as an empty
// value.
QString valorEm(const QSqlDatabase& conexao, const QString& sql) {
    QSqlQuery q(conexao);
    if (!q.exec(sql) || !q.next()) return QStringLiteral("<") + q.lastError().text() + QStringLiteral(">");
    return q.value(0).toString();
}

// Without a file, both modes give an empty address and database, the user root, and the password
// decoded from the same bytes that DecifraFormasConhecidas expects for the ERP default.
TEST(LerConfiguracao, SemArquivoValemOsPadroes) {
    const PastaConfiguracaoTeste pasta;
    for (const bool central : {false, true}) {
        const Leitura l = ler(QStringLiteral(""), QStringLiteral("ip"), central);
        EXPECT_EQ(l.endereco, QStringLiteral(""));
        EXPECT_EQ(l.banco, QString());
        EXPECT_EQ(l.usuario, QStringLiteral("root"));
        EXPECT_EQ(l.senha, cp1252::decodificar(QByteArray(" Jl\xAD\x90\xE5\xEC\xC1\x02", 9)));
    }
}

// The non-central read takes the "local" key of the requested section. A bare file name resolves
// inside the configuration folder, so it matches the full path, and an absent section falls back
// to the defaults, as the root user shows.
TEST(LerConfiguracao, ChavesDaSecaoPedida) {
    const PastaConfiguracaoTeste pasta;
    pasta.escreverArquivo(
        QStringLiteral("outro.ini"),
        "[ip]\r\nlocal=local-ip\r\ncentral=central-ip:3310\r\ndatabase=erp\r\nusuario=u1\r\nsenha=" + cifrada("s1") +
            "\r\n[loja]\r\nlocal=loja:3308\r\ndatabase=erp_loja\r\nusuario=u2\r\nsenha=" + cifrada("s2") + "\r\n");
    const Leitura local = ler(QStringLiteral("outro.ini"), QStringLiteral("ip"), false);
    EXPECT_EQ(local.endereco, QStringLiteral("local-ip"));
    EXPECT_EQ(local.banco, QStringLiteral("erp"));
    EXPECT_EQ(local.usuario, QStringLiteral("u1"));
    EXPECT_EQ(local.senha, QStringLiteral("s1"));
    const Leitura loja = ler(pasta.caminho() + QStringLiteral("outro.ini"), QStringLiteral("loja"), false);
    EXPECT_EQ(loja.endereco, QStringLiteral("loja:3308"));
    EXPECT_EQ(loja.banco, QStringLiteral("erp_loja"));
    EXPECT_EQ(loja.usuario, QStringLiteral("u2"));
    EXPECT_EQ(loja.senha, QStringLiteral("s2"));
    EXPECT_EQ(ler(QStringLiteral("outro.ini"), QStringLiteral("nenhuma"), false).usuario, QStringLiteral("root"));
}

// The stored value is decrypted and then decoded as Windows-1252. Any stored text the cipher
// rejects yields the fixed fallback password expected below, while blank text yields an empty
// password.
TEST(LerConfiguracao, SenhaArmazenada) {
    const PastaConfiguracaoTeste pasta;
    const struct {
        QByteArray armazenada;
        QString senha;
    } casos[] = {
        {cifrada("segredo"), QStringLiteral("segredo")},
        {cifrada("s\xE3o jo\xE3o\x80"), QString::fromUtf8("são joão€")},  // Windows-1252 bytes
        {cifrada("segredo").toLower(), QStringLiteral("segredo")},
        {"xyz123", QStringLiteral("750381kuw")},  // seed piece not hexadecimal
        {"AB", QStringLiteral("750381kuw")},      // fewer than three characters
        {"100B1Z", QStringLiteral("750381kuw")},
        {"", QStringLiteral("")},  // blank gives the empty password, not the fallback
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.armazenada.toStdString());
        // The default file is rewritten for each case, and the empty name in ler makes
        // LerConfiguracao read that default file.
        pasta.escreverArquivo(QLatin1String(TDao::ArquivoPadrao), "[ip]\r\nsenha=" + c.armazenada + "\r\n");
        EXPECT_EQ(ler(QStringLiteral(""), QStringLiteral("ip"), false).senha, c.senha);
    }
}

// Each test gets its own database, through BancoTeste, and its own configuration folder, through
// PastaConfiguracaoTeste.
class Conexao : public ::testing::Test {
protected:
    BancoTeste banco;
    PastaConfiguracaoTeste pasta;
};

// Liberar must also drop the connection's registration, so the registered names end up exactly as
// they were before CriarConexao.
TEST_F(Conexao, CriarConexaoPelaSenhaCifradaDoArquivo) {
    pasta.escreverSistemaZuv(banco.nome());
    const QStringList antes = QSqlDatabase::connectionNames();
    QSqlDatabase conexao = TDao::CriarConexao(QStringLiteral(""), QStringLiteral("ip"));
    EXPECT_TRUE(conexao.isOpen());
    EXPECT_EQ(valorEm(conexao, QStringLiteral("select database()")), banco.nome());
    EXPECT_EQ(conexao.port(), ServidorTeste::porta());
    TDao::Liberar(conexao);
    EXPECT_EQ(QSqlDatabase::connectionNames(), antes);
}

// Reaching the same file through an empty name and through its full path still produces two
// registrations under different names and two distinct server sessions.
TEST_F(Conexao, CadaConexaoTemSeuProprioRegistro) {
    pasta.escreverSistemaZuv(banco.nome());
    QSqlDatabase a = TDao::CriarConexao(QStringLiteral(""), QStringLiteral("ip"));
    QSqlDatabase b = TDao::CriarConexao(pasta.caminho() + QStringLiteral("sistema_zuv.ini"), QStringLiteral("ip"));
    EXPECT_NE(a.connectionName(), b.connectionName());
    EXPECT_TRUE(a.isOpen());
    EXPECT_TRUE(b.isOpen());
    // Temporary tables are per connection, so these are two sessions.
    EXPECT_NE(valorEm(a, QStringLiteral("select connection_id()")),
              valorEm(b, QStringLiteral("select connection_id()")));
    TDao::Liberar(a);
    TDao::Liberar(b);
}

// The error of a refused connection is the driver's, word for word.
TEST_F(Conexao, FalhaAoConectarTrazOTextoDoDriver) {
    const struct {
        const char* caso;
        QString endereco, banco, senha;
    } casos[] = {
        {"porta fechada", ServidorTeste::host() + QStringLiteral(":1"), banco.nome(), ServidorTeste::senha()},
        {"senha errada", enderecoServidor(), banco.nome(), QStringLiteral("errada")},
        {"banco inexistente", enderecoServidor(), QStringLiteral("banco_que_nao_existe"), ServidorTeste::senha()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QString esperado;
        {
            // The inner block destroys this handle before removeDatabase, because Qt warns when a
            // registration is removed while a QSqlDatabase still refers to it.
            QSqlDatabase direta = ConexaoDoDriver(QStringLiteral("direta"));
            QString host;
            int porta = 0;
            TConfiguraConexaoBase::SepararPorta(c.endereco, host, porta);
            direta.setHostName(host);
            direta.setPort(porta);
            direta.setDatabaseName(c.banco);
            direta.setUserName(QStringLiteral("root"));
            direta.setPassword(c.senha);
            EXPECT_FALSE(direta.open());
            esperado = direta.lastError().text();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("direta"));
        // An empty driver text would make the comparison below pass without proving anything.
        ASSERT_FALSE(esperado.trimmed().isEmpty());

        const QStringList antes = QSqlDatabase::connectionNames();
        try {
            // NovaConexao must fail with ErroBanco carrying that exact text and must leave no
            // connection registered.
            TDao::NovaConexao(c.endereco, c.banco, QStringLiteral("root"), c.senha);
            ADD_FAILURE() << "connected";
        } catch (const ErroBanco& e) {
            EXPECT_EQ(e.texto(), esperado);
        }
        EXPECT_EQ(QSqlDatabase::connectionNames(), antes);
    }
}

TEST_F(Conexao, CriarConexaoPassaAdianteOErroDoArquivoErrado) {
    pasta.escreverArquivo(QStringLiteral("sistema_zuv.ini"),
                          "[ip]\r\nlocal=" + ServidorTeste::host().toLatin1() +
                              ":1\r\nusuario=root\r\nsenha=" + cifrada(ServidorTeste::senha().toLatin1()) + "\r\n");
    // A refused port in the file surfaces as ErroBanco from CriarConexao itself and is not
    // swallowed.
    EXPECT_THROW(TDao::CriarConexao(QStringLiteral(""), QStringLiteral("ip")), ErroBanco);
}

// A missing settings file is named by its full path when the connection then fails; when the
// file is there the driver's text stands alone.
TEST_F(Conexao, ArquivoQueFaltaENomeadoNoErro) {
    // No file exists yet, so the defaults with an empty address are used and the connection fails,
    // and the message must begin with the native-separator path of the missing file.
    const QString caminho = QDir::toNativeSeparators(pasta.caminho() + QStringLiteral("sistema_zuv.ini"));
    try {
        TDao::CriarConexao(QStringLiteral(""), QStringLiteral("ip"));
        ADD_FAILURE() << "connected";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.texto().startsWith(QStringLiteral("O arquivo de configuração \"") + caminho +
                                         QStringLiteral("\" não foi encontrado. ")))
            << e.texto().toStdString();
    }
    // Once the file exists with a closed port, the failure text must not mention the file name.
    pasta.escreverArquivo(QStringLiteral("sistema_zuv.ini"),
                          "[ip]\r\nlocal=" + ServidorTeste::host().toLatin1() + ":1\r\n");
    try {
        TDao::CriarConexao(QStringLiteral(""), QStringLiteral("ip"));
        ADD_FAILURE() << "connected";
    } catch (const ErroBanco& e) {
        EXPECT_FALSE(e.texto().contains(QStringLiteral("sistema_zuv.ini"))) << e.texto().toStdString();
    }
}

// The address is split as always; a port the client library would wrap around is refused and
// leaves no connection registered.
TEST_F(Conexao, PortaForaDaFaixaERecusada) {
    const QStringList antes = QSqlDatabase::connectionNames();
    for (const QString& endereco :
         {QStringLiteral("127.0.0.1:99056"), QStringLiteral("127.0.0.1:0"), QStringLiteral("127.0.0.1:65536")}) {
        SCOPED_TRACE(endereco.toStdString());
        QString host;
        int porta = 0;
        // The expected message is built from SepararPorta's own result, so 99056, 0 and 65536 are
        // reported as parsed and each must be refused before anything is registered.
        TConfiguraConexaoBase::SepararPorta(endereco, host, porta);
        try {
            TDao::NovaConexao(endereco, banco.nome(), QStringLiteral("root"), ServidorTeste::senha());
            ADD_FAILURE() << "connected";
        } catch (const Erro& e) {
            EXPECT_EQ(e.texto(),
                      QStringLiteral("A porta %1 do endereço \"%2\" não é válida: informe uma porta de 1 a 65535.")
                          .arg(porta)
                          .arg(endereco));
        }
        EXPECT_EQ(QSqlDatabase::connectionNames(), antes);
    }
    // The real server's address must still connect after those refusals.
    QSqlDatabase limite =
        TDao::NovaConexao(enderecoServidor(), banco.nome(), QStringLiteral("root"), ServidorTeste::senha());
    EXPECT_TRUE(limite.isOpen());
    TDao::Liberar(limite);
}

class ModoCentral : public Conexao {
protected:
    // The fixture members already exist when SetUp runs, so the file can name the test database.
    // It adds a central key and records the registered connections so TearDown can compare against
    // them.
    void SetUp() override {
        pasta.escreverSistemaZuv(banco.nome(), {QStringLiteral("central=central-do-arquivo:3399")});
        antes = QSqlDatabase::connectionNames();
    }
    // The temporary connection of the central mode must be gone, whatever happened.
    void TearDown() override { EXPECT_EQ(QSqlDatabase::connectionNames(), antes); }

    // When the central read falls back to the file, the address comes from the central key rather
    // than local, and the rest comes from the file written by escreverSistemaZuv.
    void esperarValoresDoArquivo(const Leitura& l) const {
        EXPECT_EQ(l.endereco, QStringLiteral("central-do-arquivo:3399"));
        EXPECT_EQ(l.banco, banco.nome());
        EXPECT_EQ(l.usuario, QStringLiteral("root"));
        EXPECT_EQ(l.senha, ServidorTeste::senha());
    }

    QStringList antes;
};

// The table is dropped first, so the read fails to find it and must fall back to the file.
TEST_F(ModoCentral, SemTabelaValemOsValoresDoArquivo) {
    banco.executar(QStringLiteral("drop table config_central"));
    esperarValoresDoArquivo(ler(QStringLiteral(""), QStringLiteral("ip"), true));
}

TEST_F(ModoCentral, TabelaVaziaValemOsValoresDoArquivo) {
    esperarValoresDoArquivo(ler(QStringLiteral(""), QStringLiteral("ip"), true));
}

// With the local server on a closed port the table is never reached, so all four values come from
// this file, including the central address.
TEST_F(ModoCentral, ServidorLocalInacessivelValemOsValoresDoArquivo) {
    pasta.escreverArquivo(QStringLiteral("sistema_zuv.ini"),
                          "[ip]\r\nlocal=" + ServidorTeste::host().toLatin1() +
                              ":1\r\ncentral=c:3399\r\ndatabase=erp\r\nusuario=u\r\nsenha=" + cifrada("s") + "\r\n");
    const Leitura l = ler(QStringLiteral(""), QStringLiteral("ip"), true);
    EXPECT_EQ(l.endereco, QStringLiteral("c:3399"));
    EXPECT_EQ(l.banco, QStringLiteral("erp"));
    EXPECT_EQ(l.usuario, QStringLiteral("u"));
    EXPECT_EQ(l.senha, QStringLiteral("s"));
}

// Two rows are inserted, and the values expected are those of the first row inserted, with its
// password decrypted.
TEST_F(ModoCentral, LinhaDaTabelaDaOsQuatroValores) {
    banco.executar(QStringLiteral("insert into config_central values ('10.1.1.1:3310', 'central_db', 'operador', '") +
                   QString::fromLatin1(cifrada("senha central")) + QStringLiteral("')"));
    banco.executar(QStringLiteral("insert into config_central values ('outro', 'outro', 'outro', 'outro')"));
    const Leitura l = ler(QStringLiteral(""), QStringLiteral("ip"), true);
    EXPECT_EQ(l.endereco, QStringLiteral("10.1.1.1:3310"));
    EXPECT_EQ(l.banco, QStringLiteral("central_db"));
    EXPECT_EQ(l.usuario, QStringLiteral("operador"));
    EXPECT_EQ(l.senha, QStringLiteral("senha central"));
}

// An unreadable password in the row gives the fixed fallback, while the address is still taken
// from the row.
TEST_F(ModoCentral, SenhaIlegivelDaTabelaDaAReserva) {
    banco.executar(QStringLiteral("insert into config_central values ('c', 'b', 'u', 'nao cifrada')"));
    const Leitura l = ler(QStringLiteral(""), QStringLiteral("ip"), true);
    EXPECT_EQ(l.endereco, QStringLiteral("c"));
    EXPECT_EQ(l.senha, QStringLiteral("750381kuw"));
}

TEST_F(ModoCentral, ColunaQueFaltaMantemOQueJaFoiLido) {
    // The row is read column by column; what was taken before the failure stays.
    banco.executar(QStringLiteral("alter table config_central drop column usuario"));
    banco.executar(QStringLiteral("insert into config_central values ('c', 'b', '") +
                   QString::fromLatin1(cifrada("x")) + QStringLiteral("')"));
    // The address and database come from the row ('c', 'b'), while the user and password keep the
    // values read from the file.
    const Leitura l = ler(QStringLiteral(""), QStringLiteral("ip"), true);
    EXPECT_EQ(l.endereco, QStringLiteral("c"));
    EXPECT_EQ(l.banco, QStringLiteral("b"));
    EXPECT_EQ(l.usuario, QStringLiteral("root"));
    EXPECT_EQ(l.senha, ServidorTeste::senha());
}

}  // namespace
