// ConsultarValor, ExecutarSql and AbrirConsulta with both raise flags, and the four helpers without it.
#include "BancoTeste.h"
#include "ProxyFalhas.h"
#include "dao/UDao.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

namespace {

// Each test gets a fresh table valores with four rows: ids 1, 2 and 4 have a null nulo and id 3
// has 30, while ids 1 to 3 are in grupo 7 and id 4 in grupo 8.
class Consultas : public ::testing::Test {
protected:
    void SetUp() override {
        banco.executar(
            QStringLiteral("create table valores (id int primary key, nome varchar(20), preco decimal(20,4), "
                           "nulo int null, grupo int)"));
        banco.executar(
            QStringLiteral("insert into valores values (1, 'um', 12345678901234.5678, null, 7), "
                           "(2, 'dois', -0.0001, null, 7), (3, 'três', 0, 30, 7), (4, 'quatro', 1, null, 8)"));
    }

    // What the server says about a statement, as a query run directly reports it.
    QString erroDireto(const QString& sql) const {
        QSqlQuery q(banco.conexao());
        EXPECT_FALSE(q.exec(sql));
        return q.lastError().text();
    }

    BancoTeste banco{false};
};

// Selects from a table the fixture never creates, so every call with it fails with an error whose
// text names that table.
const QString Faltosa = QStringLiteral("select * from tabela_que_nao_existe");

// None of these statements fails, so the raise flag must not change the result. No row and a null
// first column both give the default. Several rows and columns give the first column of the first
// row, which is id 4 under the descending order. Decimals must come back as exact text, since
// 12345678901234.5678 has more significant digits than a double keeps.
TEST_F(Consultas, ConsultarValorDaPrimeiraColunaDaPrimeiraLinhaOuOPadrao) {
    const QVariant padrao(QStringLiteral("padrão"));
    const struct {
        QString sql;
        QVariant esperado;
    } casos[] = {
        {QStringLiteral("select nome from valores where id = 99"), padrao},              // no row
        {QStringLiteral("select nulo, nome from valores where id = 1"), padrao},         // null first column
        {QStringLiteral("select id, nome from valores order by id desc"), QVariant(4)},  // several rows and columns
        {QStringLiteral("select nome, id from valores where id = 3"), QVariant(QString::fromUtf8("três"))},
        {QStringLiteral("select preco from valores where id = 1"),
         QVariant(QStringLiteral("12345678901234.5678"))},  // exact decimal text
        {QStringLiteral("select preco from valores where id = 2"), QVariant(QStringLiteral("-0.0001"))},
        {QStringLiteral("select nulo from valores where id = 3"), QVariant(30)},
    };
    for (const bool levantar : {false, true}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.sql.toStdString());
            const QVariant v = TDao::ConsultarValor(banco.conexao(), c.sql, padrao, levantar);
            EXPECT_EQ(v, c.esperado);
            // The type is checked as well as the value, so a value of another type that compares
            // equal does not pass.
            EXPECT_EQ(v.metaType(), c.esperado.metaType());
        }
    }
}

// With the flag off the failure is swallowed and the default 42 comes back. With it on, the thrown
// text must equal the server's own and name the missing table.
TEST_F(Consultas, ConsultarValorComErro) {
    EXPECT_EQ(TDao::ConsultarValor(banco.conexao(), Faltosa, 42, false), QVariant(42));
    const QString esperado = erroDireto(Faltosa);
    try {
        TDao::ConsultarValor(banco.conexao(), Faltosa, 42, true);
        ADD_FAILURE() << "no error";
    } catch (const ErroBanco& e) {
        EXPECT_EQ(e.texto(), esperado);
        EXPECT_TRUE(e.texto().contains(QStringLiteral("tabela_que_nao_existe")));
    }
}

// The reset at the top of each pass puts ids 1 to 3 back in grupo 7, so the first update counts 3
// both times. Setting grupo to the value it already has counts 0, as does a delete matching
// nothing. After the loop, a two-row insert counts 2 and brings the table from 4 to 6 rows, and a
// create table counts 0 and leaves an empty table behind.
TEST_F(Consultas, ExecutarSqlDaALinhasAfetadas) {
    for (const bool levantar : {false, true}) {
        banco.executar(QStringLiteral("update valores set grupo = 7 where id <> 4"));
        EXPECT_EQ(TDao::ExecutarSql(banco.conexao(), QStringLiteral("update valores set grupo = 9 where grupo = 7"),
                                    levantar),
                  3);
        EXPECT_EQ(TDao::ExecutarSql(banco.conexao(), QStringLiteral("update valores set grupo = 9 where grupo = 9"),
                                    levantar),
                  0);
        EXPECT_EQ(TDao::ExecutarSql(banco.conexao(), QStringLiteral("delete from valores where id = 99"), levantar), 0);
    }
    EXPECT_EQ(TDao::ExecutarSql(banco.conexao(), QStringLiteral("insert into valores (id) values (5), (6)"), true), 2);
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from valores")), QStringLiteral("6"));
    EXPECT_EQ(TDao::ExecutarSql(banco.conexao(), QStringLiteral("create table nova (x int)"), true), 0);
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from nova")), QStringLiteral("0"));
}

TEST_F(Consultas, ExecutarSqlComErro) {
    const QString faltosa = QStringLiteral("update tabela_que_nao_existe set x = 1");
    // -1 is the failure result with the flag off, which keeps it apart from the 0 of a statement
    // that changes nothing.
    EXPECT_EQ(TDao::ExecutarSql(banco.conexao(), faltosa, false), -1);
    const QString esperado = erroDireto(faltosa);
    try {
        TDao::ExecutarSql(banco.conexao(), faltosa, true);
        ADD_FAILURE() << "no error";
    } catch (const ErroBanco& e) {
        EXPECT_EQ(e.texto(), esperado);
    }
    // A statement the server half-refuses (duplicate key) is an error too, and changes nothing.
    EXPECT_EQ(TDao::ExecutarSql(banco.conexao(), QStringLiteral("insert into valores (id) values (1)"), false), -1);
    EXPECT_THROW(TDao::ExecutarSql(banco.conexao(), QStringLiteral("insert into valores (id) values (1)"), true),
                 ErroBanco);
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from valores")), QStringLiteral("4"));
}

// The decimal column comes back as text with its four declared places, so 0 reads "0.0000".
// Columns can be read by index or by name. The query must allow first() after the walk.
TEST_F(Consultas, AbrirConsultaEntregaTodasAsLinhas) {
    for (const bool levantar : {false, true}) {
        const auto q =
            TDao::AbrirConsulta(banco.conexao(), QStringLiteral("select id, preco from valores order by id"), levantar);
        ASSERT_TRUE(q);
        QStringList lidos;
        while (q->next())
            lidos << q->value(0).toString() + QStringLiteral("=") + q->value(QStringLiteral("preco")).toString();
        EXPECT_EQ(lidos, QStringList({QStringLiteral("1=12345678901234.5678"), QStringLiteral("2=-0.0001"),
                                      QStringLiteral("3=0.0000"), QStringLiteral("4=1.0000")}));
        // The caller may go back to the first row (the reports walk the rows more than once).
        EXPECT_TRUE(q->first());
        EXPECT_EQ(q->value(0).toInt(), 1);
    }
    // A query with no rows is still returned and not null, so callers can tell "no rows" apart
    // from the null of a failure.
    const auto vazia =
        TDao::AbrirConsulta(banco.conexao(), QStringLiteral("select id from valores where id = 99"), true);
    ASSERT_TRUE(vazia);
    EXPECT_FALSE(vazia->next());
}

TEST_F(Consultas, AbrirConsultaComErro) {
    // With the flag off a failing statement gives nullptr, not an empty query.
    EXPECT_EQ(TDao::AbrirConsulta(banco.conexao(), Faltosa, false), nullptr);
    const QString esperado = erroDireto(Faltosa);
    try {
        TDao::AbrirConsulta(banco.conexao(), Faltosa, true);
        ADD_FAILURE() << "no error";
    } catch (const ErroBanco& e) {
        EXPECT_EQ(e.texto(), esperado);
    }
}

// The program's calls leave the raise flag out: an error must reach them.
TEST_F(Consultas, SemOIndicadorOErroPassa) {
    // An insert builder aimed at the missing table, so ExecutarSqlMount fails on the server and
    // not in the builder.
    TSqlMount mount(SQLMountType::Insert, QStringLiteral("tabela_que_nao_existe"));
    mount.AddInteger(QStringLiteral("a"), 1);
    const struct {
        const char* nome;
        std::function<void()> chamar;
    } casos[] = {
        {"ConsultarValor", [&] { TDao::ConsultarValor(banco.conexao(), Faltosa, 42); }},
        {"ExecutarSql",
         [&] { TDao::ExecutarSql(banco.conexao(), QStringLiteral("update tabela_que_nao_existe set x = 1")); }},
        {"AbrirConsulta", [&] { TDao::AbrirConsulta(banco.conexao(), Faltosa); }},
        {"ExecutarSqlMount", [&] { TDao::ExecutarSqlMount(banco.conexao(), mount); }},
    };
    // Each call leaves the flag at its default, and each must throw ErroBanco naming the missing
    // table.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            c.chamar();
            ADD_FAILURE() << "no error";
        } catch (const ErroBanco& e) {
            EXPECT_TRUE(e.texto().contains(QLatin1String("tabela_que_nao_existe"))) << e.texto().toStdString();
        }
    }
}

// Two results stay open on one connection while a third statement runs on it. Each must keep its
// own current row afterwards.
TEST_F(Consultas, VariasConsultasAbertasNaMesmaConexao) {
    const auto a = TDao::AbrirConsulta(banco.conexao(), QStringLiteral("select id from valores order by id"), true);
    const auto b =
        TDao::AbrirConsulta(banco.conexao(), QStringLiteral("select id from valores order by id desc"), true);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->next() && b->next());
    EXPECT_EQ(TDao::ConsultarValor(banco.conexao(), QStringLiteral("select count(*) from valores"), 0, true).toInt(),
              4);
    EXPECT_EQ(a->value(0).toInt(), 1);
    EXPECT_EQ(b->value(0).toInt(), 4);
}

// An answer cut by a lost connection, after its columns and amid its rows, is an error with
// the raise flag on and the fallback with it off; never "no row".
TEST_F(Consultas, RespostaInterrompidaNaoEUmaConsultaVazia) {
    // Adds the rows 5 to 3000 in grupo 9, making the answer long enough for the cut to fall amid
    // rows and not within the column part.
    banco.executar(QStringLiteral("insert into valores select seq, repeat('x', 20), seq, null, 9 from seq_5_to_3000"));
    // The relay sits between a new connection and the test server, so the test can cut that
    // connection's traffic on demand.
    ProxyFalhas rele(ServidorTeste::host(), ServidorTeste::porta());
    QSqlDatabase conexao =
        TDao::NovaConexao(rele.endereco(), banco.nome(), QStringLiteral("root"), ServidorTeste::senha());
    const QString sql = QStringLiteral("select nome, preco from valores where grupo in (7, 8, 9) order by id");
    struct Caso {
        const char* nome;
        std::function<bool()> chamar;  // true when it gave the fallback
    };
    // The raise-on cases return false if they come back without throwing, which fails the
    // EXPECT_TRUE. The raise-off cases return true only when the fallback came back.
    const Caso casos[] = {
        {"ConsultarValor, raise on",
         [&] {
             TDao::ConsultarValor(conexao, sql, QStringLiteral("padrão"), true);
             return false;
         }},
        {"AbrirConsulta, raise on",
         [&] {
             TDao::AbrirConsulta(conexao, sql, true);
             return false;
         }},
        {"ConsultarValor, raise off",
         [&] {
             return TDao::ConsultarValor(conexao, sql, QStringLiteral("padrão"), false) == QStringLiteral("padrão");
         }},
        {"AbrirConsulta, raise off", [&] { return TDao::AbrirConsulta(conexao, sql, false) == nullptr; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The previous case's cut left the connection broken, so each case reconnects and first
        // reads the whole answer through the relay, where row id 1 gives "um".
        TDao::Reconectar(conexao);
        EXPECT_EQ(TDao::ConsultarValor(conexao, sql, QStringLiteral("padrão"), true), QStringLiteral("um"));
        // Arms the relay to cut, at 4000, the next answer to a statement containing this text.
        rele.cortarNaResposta("where grupo in (7, 8, 9)", 4000);
        try {
            EXPECT_TRUE(c.chamar());
        } catch (const ErroBanco& e) {
            // The thrown text must be TDao's own interrupted-answer text, whatever the driver
            // reported.
            EXPECT_EQ(e.texto(), TDao::RespostaInterrompida());
        }
    }
    TDao::Liberar(conexao);
}

}  // namespace
