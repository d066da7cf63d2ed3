// TLS towards the ERP's server: every connection the program opens (the shared one, a
// generation's, the one that carries a KILL QUERY) is encrypted and verified before the login
// leaves, against servers of the test's own that take only secure connections, with a PKI made
// by the test.

#include "BancoTeste.h"
#include "CertificadosTeste.h"
#include "Preparo.h"
#include "ProxyFalhas.h"
#include "ServidorProprio.h"
#include "dados/ConexaoCompartilhada.h"
#include "dados/ConfiguracaoExportacao.h"
#include "dados/ConfiguracaoFiliais.h"
#include "dados/ServicoGeracao.h"
#include "dao/ConexaoNativa.h"
#include "dao/UDao.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <optional>

namespace {

// A TLS server with the fixture loaded, which from then on refuses every TCP login in clear.
struct ServidorSeguro {
    ServidorProprio servidor;
    std::optional<BancoTeste> banco;

    ServidorSeguro(const CertificadosTeste& pki, CertificadosTeste::Servidor certificado)
        : servidor(pki.argumentosServidor(certificado)) {
        ServidorTeste::usarPorta(servidor.porta());
        banco.emplace();
        banco->executarScript(ErpDeUmaVenda(QDate(2024, 3, 10)));
        banco->executar(QStringLiteral("SET GLOBAL require_secure_transport = ON"));
    }
    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(servidor.porta()); }
};

struct Preparacao {
    CertificadosTeste pki;
    ServidorSeguro correto{pki, CertificadosTeste::Servidor::Correto};
    ServidorSeguro outroNome{pki, CertificadosTeste::Servidor::OutroNome};
    ServidorSeguro vencido{pki, CertificadosTeste::Servidor::Vencido};
    PastaConfiguracaoTeste configuracao;
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

OpcoesTls tlsCom(const QString& ca, bool verificarNome = true) {
    OpcoesTls tls;
    tls.ligado = true;
    tls.ca = ca;
    tls.verificarNome = verificarNome;
    return tls;
}

// The database is none in particular: every server of the test has its own.
QSqlDatabase conectar(const QString& endereco, const OpcoesTls& tls) {
    return TDao::NovaConexao(endereco, QString(), QStringLiteral("root"), ServidorTeste::senha(), tls);
}

QString cifra(const QSqlDatabase& conexao) {
    QSqlQuery q(conexao);
    if (!q.exec(QStringLiteral("show session status like 'Ssl_cipher'")) || !q.next()) return QString();
    return q.value(1).toString();
}

QString recusa(const QString& endereco, const OpcoesTls& tls) {
    try {
        QSqlDatabase conexao = conectar(endereco, tls);
        TDao::Liberar(conexao);
    } catch (const ErroBanco& erro) {
        return erro.texto();
    }
    return QString();
}

TEST(ConexaoSegura, VerifiedConnectionIsEncrypted) {
    OpcoesTls tls = tlsCom(preparacao->pki.ca());
    for (const bool comCertificadoDoCliente : {false, true}) {
        SCOPED_TRACE(comCertificadoDoCliente);
        if (comCertificadoDoCliente) {
            tls.certificado = preparacao->pki.certificadoCliente();
            tls.chave = preparacao->pki.chaveCliente();
        }
        QSqlDatabase conexao = conectar(preparacao->correto.endereco(), tls);
        EXPECT_FALSE(cifra(conexao).isEmpty());
        EXPECT_TRUE(TDao::DescricaoTls(conexao).startsWith(QStringLiteral("TLSv")))
            << TDao::DescricaoTls(conexao).toStdString();
        TDao::Liberar(conexao);
    }
}

// Each refusal names its reason, and none of them is a connection in clear.
TEST(ConexaoSegura, UntrustedServersAreRefused) {
    const auto& p = *preparacao;
    const struct {
        const char* caso;
        QString endereco;
        OpcoesTls tls;
        QString motivo;
    } casos[] = {
        {"another CA", p.correto.endereco(), tlsCom(p.pki.outraCa()), QStringLiteral("autoridade configurada")},
        {"name mismatch", p.outroNome.endereco(), tlsCom(p.pki.ca()), QStringLiteral("nome do servidor")},
        {"expired", p.vencido.endereco(), tlsCom(p.pki.ca()), QStringLiteral("vencido")},
        {"no CA given", p.correto.endereco(), tlsCom(QString()), QStringLiteral("TLSCA")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QString texto = recusa(c.endereco, c.tls);
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Conexão recusada: "))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(c.motivo)) << texto.toStdString();
    }
    // Checking the chain alone accepts the certificate made for another name.
    QSqlDatabase soCadeia = conectar(p.outroNome.endereco(), tlsCom(p.pki.ca(), false));
    EXPECT_FALSE(cifra(soCadeia).isEmpty());
    TDao::Liberar(soCadeia);
}

// A server without TLS gets nothing: the private server of the other tests offers none.
TEST(ConexaoSegura, ServerWithoutTlsIsRefused) {
    const QString endereco =
        QStringLiteral("127.0.0.1:") + qEnvironmentVariable("QUELVAR_DB_PORT", QStringLiteral("3407"));
    for (const bool verificarNome : {true, false}) {
        SCOPED_TRACE(verificarNome);
        const QString texto = recusa(endereco, tlsCom(preparacao->pki.ca(), verificarNome));
        EXPECT_TRUE(texto.startsWith(QStringLiteral("Conexão recusada: o servidor não oferece conexão segura (TLS)")))
            << texto.toStdString();
    }
}

// An attacker in the middle who strips TLS from the greeting, or asks for the password in
// clear, gets neither the login nor the password.
TEST(ConexaoSegura, TamperedGreetingGetsNoLogin) {
    const auto& p = *preparacao;
    const struct {
        const char* caso;
        bool semTls;
        QByteArray plugin;
        OpcoesTls tls;
        QByteArray nuncaEnviado;
    } casos[] = {
        {"TLS stripped: no login packet", true, {}, tlsCom(p.pki.ca()), "root"},
        {"TLS stripped: no password", true, {}, tlsCom(p.pki.ca()), ServidorTeste::senha().toUtf8()},
        {"clear password asked, TLS off", false, "mysql_clear_password", OpcoesTls{}, ServidorTeste::senha().toUtf8()},
        {"dialog asked, TLS off", false, "dialog", OpcoesTls{}, ServidorTeste::senha().toUtf8()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The server takes clear logins for this case, so only the client can refuse.
        p.correto.banco->executar(QStringLiteral("SET GLOBAL require_secure_transport = OFF"));
        ProxyFalhas rele(QStringLiteral("127.0.0.1"), p.correto.servidor.porta());
        rele.alterarSaudacao(c.semTls, c.plugin);
        EXPECT_FALSE(recusa(rele.endereco(), c.tls).isEmpty());
        p.correto.banco->executar(QStringLiteral("SET GLOBAL require_secure_transport = ON"));
        const QByteArray enviado = rele.enviadoPeloPrograma();
        EXPECT_FALSE(enviado.contains(c.nuncaEnviado)) << enviado.toHex().toStdString();
    }
}

// The settings of ExportacaoQuelvar.ini reach every connection: the shared one, a whole
// generation's, and the one that stops a statement. The server refuses any of them in clear.
TEST(ConexaoSegura, GenerationAndSettingsOverTls) {
    const auto& p = *preparacao;
    p.configuracao.escreverSistemaZuv(p.correto.banco->nome(), {}, p.correto.endereco());
    OpcoesTls tls = tlsCom(p.pki.ca());
    ConfiguracaoExportacao::GravarTls(tls);
    EXPECT_EQ(ConfiguracaoExportacao::LerTls(), tls);
    ConexaoCompartilhada::Conectar();
    EXPECT_FALSE(cifra(ConexaoCompartilhada::Conexao()).isEmpty());

    CriarTabelaConfigFilial();
    QList<FilialQuelvar> filiais = ConsultarFiliais();
    ASSERT_EQ(filiais.size(), 1);
    filiais[0].codigo_quelvar = QStringLiteral("0042");
    GravarCodigosFiliais(filiais);
    EXPECT_EQ(p.correto.banco->valor(QStringLiteral("select codigo_quelvar from quelvar_config_filial")),
              QStringLiteral("0042"));

    QTemporaryDir saida;
    const PedidoGeracao pedido{
        .empresa = 45911,
        .de = QDate(2024, 3, 1),
        .ate = QDate(2024, 3, 31),
        .diretorio = saida.path(),
        .cnpjMatriz = QStringLiteral("12345678000190"),
        .nomeMatriz = QStringLiteral("Matriz"),
    };
    const ResultadoGeracao resultado = ExecutarGeracao(pedido, nullptr);
    ASSERT_EQ(resultado.execucoes.size(), 1);
    EXPECT_EQ(resultado.execucoes[0].quantidadeCupons, 1);
    QFile arquivo(resultado.execucoes[0].arquivo);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.readAll().contains("0042"));

    // The KILL QUERY helper connects the same way; a statement of the shared connection is its
    // target here.
    const ConexaoNativa alvo = IdentificarConexao(ConexaoCompartilhada::Conexao());
    EXPECT_TRUE(alvo.parametros.tls.ligado);
    EXPECT_TRUE(InterromperConsulta(alvo, 5));
}

}  // namespace
