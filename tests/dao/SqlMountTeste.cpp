// The statement builder: its lines, its parameters, and running it on the server.
#include "BancoTeste.h"
#include "dao/UDao.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

// Returns the text of the Erro that GetSQL throws, or a marker when it throws nothing. Only Erro
// is caught, so any other exception fails the test.
QString mensagemDe(const TSqlMount& m) {
    try {
        m.GetSQL();
    } catch (const Erro& e) {
        return e.texto();
    }
    return QStringLiteral("<no error>");
}

// An update opens with " update t set ", gives each field as "name = :name" with a leading comma
// after the first, and ends with the Where line, which is an empty QString when Where is empty.
// Insert and replace ignore Where. They put the column names and then the placeholders each on a
// line of its own, with every bracket on its own line.
TEST(SqlMount, LinhasDeCadaTipo) {
    const struct {
        SQLMountType tipo;
        QString where;
        QStringList linhas;
    } casos[] = {
        {SQLMountType::Update,
         QStringLiteral(""),
         {QStringLiteral(" update t set "), QStringLiteral("a = :a"), QStringLiteral(",b = :b"), QString()}},
        {SQLMountType::Update,
         QStringLiteral("where a = 1"),
         {QStringLiteral(" update t set "), QStringLiteral("a = :a"), QStringLiteral(",b = :b"),
          QStringLiteral("where a = 1")}},
        {SQLMountType::Insert,
         QStringLiteral("ignorado"),
         {QStringLiteral("insert into t ( "), QStringLiteral("a"), QStringLiteral(",b"), QStringLiteral(" ) "),
          QStringLiteral(" values ( "), QStringLiteral(":a"), QStringLiteral(",:b"), QStringLiteral(" ) ")}},
        {SQLMountType::Replace,
         QStringLiteral(""),
         {QStringLiteral("replace into t ( "), QStringLiteral("a"), QStringLiteral(",b"), QStringLiteral(" ) "),
          QStringLiteral(" values ( "), QStringLiteral(":a"), QStringLiteral(",:b"), QStringLiteral(" ) ")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linhas.join(u'|').toStdString());
        TSqlMount m(c.tipo, QStringLiteral("t"));
        m.Where = c.where;
        m.AddInteger(QStringLiteral("a"), 1);
        m.AddString(QStringLiteral("b"), QStringLiteral("x"));
        EXPECT_EQ(m.GetSQL(), c.linhas);
    }
}

// TextoDasLinhas ends every line, the last one included, with CRLF.
TEST(SqlMount, LinhasDoCodigoDeFilial) {
    TSqlMount m(SQLMountType::Replace, QStringLiteral("quelvar_config_filial"));
    m.AddInteger(QStringLiteral("filial_id"), 5);
    m.AddString(QStringLiteral("codigo_quelvar"), QStringLiteral("Q5"));
    EXPECT_EQ(
        TextoDasLinhas(m.GetSQL()),
        QStringLiteral("replace into quelvar_config_filial ( \r\nfilial_id\r\n,codigo_quelvar\r\n ) \r\n values ( \r\n"
                       ":filial_id\r\n,:codigo_quelvar\r\n ) \r\n"));
}

// An expression takes the place of a field's placeholder. The name is matched without regard to
// case, so "A" replaces :a. An empty expression leaves :b as it was. All three parameters stay in
// GetParams even when a placeholder is replaced.
TEST(SqlMount, ExpressaoNoLugarDoMarcador) {
    for (const SQLMountType tipo : {SQLMountType::Update, SQLMountType::Insert, SQLMountType::Replace}) {
        TSqlMount m(tipo, QStringLiteral("t"));
        m.AddInteger(QStringLiteral("a"), 1);
        m.AddString(QStringLiteral("b"), QStringLiteral("x"));
        m.AddString(QStringLiteral("c"), QStringLiteral("y"));
        m.Expressions = {{QStringLiteral("A"), QStringLiteral("now()")},
                         {QStringLiteral("b"), QStringLiteral("")},
                         {QStringLiteral("a"), QStringLiteral("ignorada")}};  // first entry of a name wins
        const QString texto = TextoDasLinhas(m.GetSQL());
        SCOPED_TRACE(texto.toStdString());
        EXPECT_TRUE(texto.contains(QStringLiteral("now()")));
        EXPECT_FALSE(texto.contains(QStringLiteral(":a")));
        EXPECT_FALSE(texto.contains(QStringLiteral("ignorada")));
        EXPECT_TRUE(texto.contains(QStringLiteral(":b")));
        EXPECT_TRUE(texto.contains(QStringLiteral(":c")));
        EXPECT_EQ(m.GetParams().size(), 3);
    }
    // The expression's text goes into the update as written, so "a + 1" yields "a = a + 1".
    TSqlMount u(SQLMountType::Update, QStringLiteral("t"));
    u.AddInteger(QStringLiteral("a"), 1);
    u.Expressions = {{QStringLiteral("a"), QStringLiteral("a + 1")}};
    EXPECT_EQ(u.GetSQL(), QStringList({QStringLiteral(" update t set "), QStringLiteral("a = a + 1"), QString()}));
}

// Every type with no fields gives the no-fields message, even 3 and 255, which are no valid type.
// So the field check comes before the type check.
TEST(SqlMount, ErrosDoGetSQL) {
    for (const SQLMountType tipo :
         {SQLMountType::Update, SQLMountType::Insert, SQLMountType::Replace, SQLMountType(3), SQLMountType(255)}) {
        TSqlMount m(tipo, QStringLiteral("t"));
        EXPECT_EQ(mensagemDe(m), QStringLiteral("Nao ha campos para gerar a instrucao sql."));
    }
    // Once there is a field, type 3 gives the invalid-type message, and the failed GetSQL leaves
    // Fields as it was.
    TSqlMount invalido(SQLMountType(3), QStringLiteral("t"));
    invalido.AddInteger(QStringLiteral("a"), 1);
    EXPECT_EQ(mensagemDe(invalido), QString::fromUtf8("SQLMountType inválido."));
    EXPECT_EQ(invalido.Fields, QStringList({QStringLiteral("a")}));
}

// Clear empties the fields, parameters and expressions but keeps the table, the type and Where.
// That is why the rebuilt update still ends with "where x = 1".
TEST(SqlMount, ClearMantemTabelaTipoECondicao) {
    TSqlMount m(SQLMountType::Update, QStringLiteral("t"));
    m.Where = QStringLiteral("where x = 1");
    m.AddInteger(QStringLiteral("a"), 1);
    m.AddString(QStringLiteral("b"), QStringLiteral("x"));
    m.Expressions = {{QStringLiteral("c"), QStringLiteral("now()")}};
    m.Clear();
    EXPECT_TRUE(m.Fields.isEmpty());
    EXPECT_TRUE(m.Params().isEmpty());
    EXPECT_TRUE(m.Expressions.isEmpty());
    m.AddInteger(QStringLiteral("c"), 2);
    m.AddString(QStringLiteral("d"), QStringLiteral("y"));
    EXPECT_EQ(m.GetSQL(), QStringList({QStringLiteral(" update t set "), QStringLiteral("c = :c"),
                                       QStringLiteral(",d = :d"), QStringLiteral("where x = 1")}));
}

// GetParams lists the parameters in the order they were added, repeats included. AddInteger gives
// Int and AddString gives QString, and after Clear only the new parameter is left.
TEST(SqlMount, GetParamsRefazALista) {
    TSqlMount m(SQLMountType::Insert, QStringLiteral("t"));
    m.AddInteger(QStringLiteral("a"), 7);
    m.AddString(QStringLiteral("b"), QStringLiteral("sete"));
    m.AddParam(QStringLiteral("a"), QVariant(8), QMetaType::LongLong);  // repeated names are kept as they come
    EXPECT_EQ(m.GetParams().size(), 3);
    const QList<TSqlMount::Param>& p = m.GetParams();
    ASSERT_EQ(p.size(), 3);
    EXPECT_EQ(p[0].nome, QStringLiteral("a"));
    EXPECT_EQ(p[0].tipo, QMetaType::Int);
    EXPECT_EQ(p[0].valor, QVariant(7));
    EXPECT_EQ(p[1].nome, QStringLiteral("b"));
    EXPECT_EQ(p[1].tipo, QMetaType::QString);
    EXPECT_EQ(p[1].valor, QVariant(QStringLiteral("sete")));
    EXPECT_EQ(p[2].tipo, QMetaType::LongLong);
    EXPECT_EQ(m.Fields, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
    m.Clear();
    m.AddInteger(QStringLiteral("z"), 1);
    EXPECT_EQ(m.GetParams().size(), 1);
}

// The table's primary key is filial_id, so replace can hold only one row per branch.
class ExecutarSqlMount : public ::testing::Test {
protected:
    void SetUp() override {
        banco.executar(
            QStringLiteral("create table quelvar_config_filial (filial_id int(11) not null default '0', "
                           "codigo_quelvar varchar(20) not null default '', primary key (filial_id))"));
    }
    // Reuses the member builder, clearing it first so the fields of earlier calls do not pile up.
    int gravar(int filial, const QString& codigo) {
        m.Clear();
        m.AddInteger(QStringLiteral("filial_id"), filial);
        m.AddString(QStringLiteral("codigo_quelvar"), codigo);
        return TDao::ExecutarSqlMount(banco.conexao(), m, true);
    }

    BancoTeste banco{false};
    TSqlMount m{SQLMountType::Replace, QStringLiteral("quelvar_config_filial")};
};

// A replace that displaces an existing row counts 2, one row deleted and one inserted. A replace
// on a new key counts 1.
TEST_F(ExecutarSqlMount, ReplaceDeixaUmaLinhaPorFilial) {
    EXPECT_EQ(gravar(5, QStringLiteral("PRIMEIRO")), 1);
    EXPECT_EQ(gravar(5, QString::fromUtf8("SÃO JOÃO")), 2);
    EXPECT_EQ(gravar(6, QStringLiteral("OUTRA")), 1);
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from quelvar_config_filial where filial_id = 5")),
              QStringLiteral("1"));
    EXPECT_EQ(banco.valor(QStringLiteral("select codigo_quelvar from quelvar_config_filial where filial_id = 5")),
              QString::fromUtf8("SÃO JOÃO"));
    EXPECT_EQ(banco.valor(QStringLiteral("select count(*) from quelvar_config_filial")), QStringLiteral("2"));
}

TEST_F(ExecutarSqlMount, UpdateComCondicao) {
    banco.executar(QStringLiteral("insert into quelvar_config_filial values (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')"));
    TSqlMount u(SQLMountType::Update, QStringLiteral("quelvar_config_filial"));
    u.Where = QStringLiteral("where filial_id < 4");
    u.AddString(QStringLiteral("codigo_quelvar"), QStringLiteral("novo"));
    // Where limits the update to ids 1 to 3, so it counts 3 and leaves id 4 at 'd'.
    EXPECT_EQ(TDao::ExecutarSqlMount(banco.conexao(), u, true), 3);
    EXPECT_EQ(banco.valor(
                  QStringLiteral("select group_concat(codigo_quelvar order by filial_id) from quelvar_config_filial")),
              QStringLiteral("novo,novo,novo,d"));
}

// Only the parameters whose placeholder occurs are bound, by whole name: "cod" is not "cod_x".
TEST_F(ExecutarSqlMount, ParametroSemMarcadorEIgnorado) {
    // cod's placeholder is replaced by the expression, so only :cod_x is bound. Because :cod is a
    // prefix of :cod_x, a binding that went by substring would wrongly match cod.
    banco.executar(QStringLiteral("create table t (cod int, cod_x varchar(10))"));
    TSqlMount i(SQLMountType::Insert, QStringLiteral("t"));
    i.AddInteger(QStringLiteral("cod"), 1);
    i.AddString(QStringLiteral("cod_x"), QStringLiteral("x"));
    i.Expressions = {{QStringLiteral("cod"), QStringLiteral("40 + 2")}};
    EXPECT_EQ(TDao::ExecutarSqlMount(banco.conexao(), i, true), 1);
    EXPECT_EQ(banco.valor(QStringLiteral("select concat(cod, '/', cod_x) from t")), QStringLiteral("42/x"));
}

TEST_F(ExecutarSqlMount, ErroDoServidor) {
    TSqlMount i(SQLMountType::Insert, QStringLiteral("tabela_que_nao_existe"));
    i.AddInteger(QStringLiteral("a"), 1);
    // A server error gives -1 with the flag off and ErroBanco with it on.
    EXPECT_EQ(TDao::ExecutarSqlMount(banco.conexao(), i, false), -1);
    try {
        TDao::ExecutarSqlMount(banco.conexao(), i, true);
        ADD_FAILURE() << "no error";
    } catch (const ErroBanco& e) {
        EXPECT_TRUE(e.texto().contains(QStringLiteral("tabela_que_nao_existe")));
    }
    // The first insert of branch 9 counts 1, and the repeat fails on the primary key in both
    // modes.
    TSqlMount duplicado(SQLMountType::Insert, QStringLiteral("quelvar_config_filial"));
    duplicado.AddInteger(QStringLiteral("filial_id"), 9);
    EXPECT_EQ(TDao::ExecutarSqlMount(banco.conexao(), duplicado, false), 1);
    EXPECT_EQ(TDao::ExecutarSqlMount(banco.conexao(), duplicado, false), -1);
    EXPECT_THROW(TDao::ExecutarSqlMount(banco.conexao(), duplicado, true), ErroBanco);
}

// A builder without fields fails before reaching the server. Its plain Erro passes through
// whatever the flag is, and ErroBanco is caught first so that a database error would show up as a
// failure.
TEST_F(ExecutarSqlMount, ErroDoConstrutorPassaQualquerQueSejaOIndicador) {
    TSqlMount vazio(SQLMountType::Replace, QStringLiteral("quelvar_config_filial"));
    for (const bool levantar : {false, true}) {
        try {
            TDao::ExecutarSqlMount(banco.conexao(), vazio, levantar);
            ADD_FAILURE() << "no error";
        } catch (const ErroBanco&) {
            ADD_FAILURE() << "a builder error is no database error";
        } catch (const Erro& e) {
            EXPECT_EQ(e.texto(), QStringLiteral("Nao ha campos para gerar a instrucao sql."));
        }
    }
}

}  // namespace
