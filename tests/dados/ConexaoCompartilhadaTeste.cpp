// The shared connection from start to a refused and then a successful Conectar, and a
// generation's own connection beside it.
#include "BancoTeste.h"
#include "dados/UDados.h"
#include "dao/UDao.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSqlQuery>
#include <thread>

namespace {

TEST(EstadoCompartilhado, DaPartidaAConexaoAberta) {
    const BancoTeste banco;
    const PastaConfiguracaoTeste pasta;

    EXPECT_FALSE(TDadosExportacao::GetConexao().isValid());

    // A refused connection leaves no shared connection and nothing registered.
    pasta.escreverArquivo(QStringLiteral("sistema_zuv.ini"),
                          "[ip]\r\nlocal=" + ServidorTeste::host().toLatin1() + ":1\r\n");
    const QStringList antes = QSqlDatabase::connectionNames();
    EXPECT_THROW(TDadosExportacao::Conectar(), ErroBanco);
    EXPECT_FALSE(TDadosExportacao::GetConexao().isValid());
    EXPECT_EQ(QSqlDatabase::connectionNames(), antes);

    // Only section "ip" of the default file counts.
    pasta.escreverSistemaZuv(banco.nome());
    TDadosExportacao::Conectar();
    const QSqlDatabase a = TDadosExportacao::GetConexao();
    const QSqlDatabase b = TDadosExportacao::GetConexao();
    ASSERT_TRUE(a.isOpen());
    EXPECT_EQ(a.connectionName(), b.connectionName());
    QSqlQuery q(a);
    ASSERT_TRUE(q.exec(QStringLiteral("select database()")) && q.next());
    EXPECT_EQ(q.value(0).toString(), banco.nome());

    // Statements made on one handle are seen on the other: it is one session.
    QSqlQuery t(a);
    ASSERT_TRUE(t.exec(QStringLiteral("create temporary table tmp_sessao (x int)")));
    QSqlQuery u(TDadosExportacao::GetConexao());
    EXPECT_TRUE(u.exec(QStringLiteral("select count(*) from tmp_sessao")));

    // A generation's own connection, opened on its own thread: the same database in a session
    // of its own (the shared session's temporary table is not there), gone once released.
    const QStringList registradas = QSqlDatabase::connectionNames();
    QString banco_, sessao;
    bool veTemporaria = true;
    std::thread trabalho([&] {
        QSqlDatabase propria = TDadosExportacao::AbrirConexaoPropria(600);
        {
            QSqlQuery p(propria);
            if (p.exec(QStringLiteral("select database(), connection_id()")) && p.next()) {
                banco_ = p.value(0).toString();
                sessao = p.value(1).toString();
            }
            veTemporaria = p.exec(QStringLiteral("select count(*) from tmp_sessao"));
        }
        TDao::Liberar(propria);
    });
    trabalho.join();
    EXPECT_EQ(banco_, banco.nome());
    QSqlQuery id(a);
    ASSERT_TRUE(id.exec(QStringLiteral("select connection_id()")) && id.next());
    EXPECT_FALSE(sessao.isEmpty());
    EXPECT_NE(sessao, id.value(0).toString());
    EXPECT_FALSE(veTemporaria);
    EXPECT_EQ(QSqlDatabase::connectionNames(), registradas);
}

}  // namespace
