// The client library's calls beneath a Qt connection: an answer read row by row, with the values
// Qt's driver would give, a read left halfway, a failed statement, and a statement sent now and
// answered later, or dropped and so stopped on the server.
#include "BancoTeste.h"
#include "dao/ConexaoNativa.h"
#include "dao/LeituraContinua.h"
#include "dao/ValoresCliente.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>

namespace {

class Leitura : public ::testing::Test {
protected:
    void SetUp() override {
        banco.executar(
            QStringLiteral("create table t (k int, i int, u int unsigned, b bigint, d decimal(12,4), q decimal(10,3), "
                           "dt datetime, s varchar(40))"));
        banco.executar(QStringLiteral(
            "insert into t values (1, -7, 7, 12345678901, -12.3456, 99999.5, '2024-01-19 10:30:00', 'Ângela Araújo'), "
            "(2, 0, 0, 0, 0, -2.5, '0000-00-00 00:00:00', ''), (3, null, null, null, null, null, null, null)"));
    }
    BancoTeste banco{false};
};

TEST_F(Leitura, ValuesAsQtsDriverGivesThem) {
    const QByteArray sql = "select i, u, b, d, q, dt, s from t order by k";
    QSqlQuery q(banco.conexao());
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    ASSERT_TRUE(q.exec(QString::fromLatin1(sql)));
    LeituraContinua l(banco.conexao(), sql);
    int linhas = 0;
    while (l.proxima()) {
        ASSERT_TRUE(q.next());
        for (int c = 0; c < 7; ++c) {
            SCOPED_TRACE(testing::Message() << "row " << linhas << ", column " << c);
            EXPECT_STREQ(l.valor(c).metaType().name(), q.value(c).metaType().name());
            EXPECT_EQ(l.valor(c).isNull(), q.value(c).isNull());
            EXPECT_EQ(l.valor(c).toString(), q.value(c).toString());
            EXPECT_EQ(l.valor(c), q.value(c));
        }
        ++linhas;
    }
    EXPECT_FALSE(q.next());
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(l.linhasLidas(), 3);
}

TEST_F(Leitura, FieldsForTheRecords) {
    LeituraContinua l(banco.conexao(), "select i, b, d, q, dt, s from t order by k");
    const struct {
        qint64 i, b;
        const char* d;
        qint64 q;  // the DECIMAL quantity to the nearest whole number, half away from zero
        QDateTime dt;
        QByteArray s;  // in Windows-1252
    } esperadas[] = {
        {-7, 12345678901, "-12.3456", 100000, QDateTime(QDate(2024, 1, 19), QTime(10, 30), Qt::UTC),
         "\xC2ngela Ara\xFAjo"},
        {0, 0, "0", -3, QDateTime(), ""},
        {0, 0, "0", 0, QDateTime(), ""},  // NULLs
    };
    for (const auto& e : esperadas) {
        ASSERT_TRUE(l.proxima());
        EXPECT_EQ(l.inteiro(0), e.i);
        EXPECT_EQ(l.inteiro(1), e.b);
        EXPECT_EQ(l.dinheiro(2), Money::deTexto(QString::fromLatin1(e.d)));
        EXPECT_EQ(l.inteiro(3), e.q);
        EXPECT_EQ(l.dataHora(4), e.dt);
        QByteArray conversao;
        EXPECT_EQ(l.textoCp1252(5, conversao).toByteArray(), e.s);
    }
    EXPECT_FALSE(l.proxima());
    EXPECT_EQ(l.coluna("DT"), 4);
    EXPECT_THROW(l.coluna("nenhuma"), Erro);
}

// The server's moments have no zone and keep their digits whatever the machine's zone: in
// Brazil's, the night of 4 November 2018 went from 23:59:59 to 01:00, and a sale at 00:30 of
// that night is a sale all the same.
TEST(LeituraMomentos, DigitsAsStoredInAnyZone) {
    const QByteArray zonaAntes = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    BancoTeste banco{false};
    banco.executar(QStringLiteral("create table m (k int, dt datetime(3))"));
    const struct {
        const char* texto;
        QDateTime esperado;
    } casos[] = {
        {"2018-11-04 00:30:00.000", QDateTime(QDate(2018, 11, 4), QTime(0, 30), Qt::UTC)},   // the hour skipped
        {"2019-02-16 23:30:00.000", QDateTime(QDate(2019, 2, 16), QTime(23, 30), Qt::UTC)},  // the hour repeated
        {"2024-01-19 10:30:15.250", QDateTime(QDate(2024, 1, 19), QTime(10, 30, 15, 250), Qt::UTC)},
    };
    for (int k = 0; k < int(std::size(casos)); ++k)
        banco.executar(QStringLiteral("insert into m values (%1, '%2')").arg(k).arg(QLatin1String(casos[k].texto)));
    QSqlQuery q(banco.conexao());
    ASSERT_TRUE(q.exec(QStringLiteral("select dt from m order by k")));
    LeituraContinua l(banco.conexao(), "select dt from m order by k");
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        ASSERT_TRUE(l.proxima());
        ASSERT_TRUE(q.next());
        EXPECT_EQ(l.dataHora(0), caso.esperado);
        EXPECT_EQ(l.valor(0).toDateTime(), caso.esperado);
        EXPECT_EQ(q.value(0).toDateTime(), caso.esperado);
        EXPECT_EQ(l.dataHora(0).toString(QStringLiteral("yyyyMMdd hhmmss.zzz")),
                  caso.esperado.toString(QStringLiteral("yyyyMMdd hhmmss.zzz")));
    }
    if (zonaAntes.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zonaAntes);
}

// The answer's bytes of a moment read as Qt's parser reads their text: the server's own form,
// impossible dates and times, the clock's ends, fractions, other separators, short and empty
// texts.
TEST(LeituraMomentos, BytesReadAsQtsParserReadsTheText) {
    const char* const textos[] = {
        "2024-01-19 10:30:15", "2024-02-29 00:00:00", "2023-02-29 12:00:00",
        "2024-04-31 12:00:00", "2024-00-10 12:00:00", "2024-13-10 12:00:00",
        "2024-01-00 12:00:00", "0000-00-00 00:00:00", "0000-01-01 00:00:00",
        "0001-01-01 00:00:00", "9999-12-31 23:59:59", "2024-01-19 24:00:00",
        "2024-01-19 23:60:00", "2024-01-19 23:59:60", "2024-01-19 10:30:15.250",
        "2024-01-19T10:30:15", "2024/01/19 10:30:15", "2024-01-19 1a:30:15",
        "-024-01-19 10:30:15", "2024-01-19",          "",
    };
    for (const char* texto : textos) {
        SCOPED_TRACE(texto);
        const QDateTime esperado = MomentoDoServidor(QString::fromLatin1(texto));
        const QDateTime lido = MomentoDoServidor(QByteArrayView(texto));
        EXPECT_EQ(lido.isValid(), esperado.isValid());
        EXPECT_EQ(lido, esperado);
    }
    EXPECT_EQ(MomentoDoServidor(QByteArrayView("2024-01-19 10:30:15")),
              QDateTime(QDate(2024, 1, 19), QTime(10, 30, 15), Qt::UTC));
}

// An answer let go before its end is read out, so the connection serves the next statement.
TEST_F(Leitura, LeftHalfwayTheConnectionStillServes) {
    {
        LeituraContinua l(banco.conexao(), "select seq, repeat('x', 200) from seq_1_to_20000");
        ASSERT_TRUE(l.proxima());
    }
    QSqlQuery q(banco.conexao());
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from t")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 3);
}

TEST_F(Leitura, RefusedStatementIsAnError) {
    try {
        LeituraContinua l(banco.conexao(), "select * from tabela_que_nao_existe");
        ADD_FAILURE() << "no error";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("tabela_que_nao_existe"))) << e.texto().toStdString();
    }
    QSqlQuery q(banco.conexao());
    EXPECT_TRUE(q.exec(QStringLiteral("select 1")));
}

TEST_F(Leitura, StatementAnsweredLater) {
    ComandoEnviado comando(banco.conexao(), "create temporary table feitos select seq from seq_1_to_1000");
    EXPECT_EQ(comando.aguardar(), 1000);
    QSqlQuery q(banco.conexao());
    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from feitos")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1000);
}

// A statement dropped before its answer was taken does not go on running on the server, and the
// drop does not wait for it.
TEST_F(Leitura, DroppedStatementIsStoppedOnTheServer) {
    QSqlDatabase outra = QSqlDatabase::cloneDatabase(banco.conexao(), QStringLiteral("leitura_outra"));
    ASSERT_TRUE(outra.open());
    const unsigned long id = IdentificarConexao(outra).id;
    ASSERT_NE(id, 0u);
    QElapsedTimer relogio;
    relogio.start();
    { ComandoEnviado comando(outra, "select sleep(60)"); }
    EXPECT_LT(relogio.elapsed(), 5000);

    const QString rodando = QStringLiteral(
                                "select count(*) from information_schema.processlist where id = %1 and info like "
                                "'select sleep%'")
                                .arg(id);
    QDeadlineTimer prazo(5000);
    while (banco.valor(rodando) != QStringLiteral("0") && !prazo.hasExpired()) QThread::msleep(50);
    EXPECT_EQ(banco.valor(rodando), QStringLiteral("0"));
    outra.close();
    outra = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("leitura_outra"));
}

}  // namespace
