#pragma once

#include "dao/ClienteMariaDb.h"
#include "plataforma/Pastas.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// The password cipher. Texts are byte strings (a character's code is its byte value).
// Mode "E" enciphers, "D" deciphers, any other mode gives the empty text. In mode "D" a piece that
// is not hexadecimal raises Erro (a conversion error). The key must not be empty.
QByteArray Codificar(const QByteArray& modo, const QByteArray& texto, const QByteArray& chave);
// Empty for an empty or blank stored text; otherwise Codificar("D", stored, key).
QByteArray DecodificarSenha(const QByteArray& armazenado, const QByteArray& chave);

class TSqlMount;

// Connections are QSqlDatabase handles of our own driver over the client library (DriverMariaDb). Every query made here
// uses QSql::HighPrecision, so DECIMAL values arrive as their exact text (see Money::deVariant).
class TDao {
public:
    TDao() = delete;

    static constexpr const char* ArquivoPadrao = ArquivoSistema;

    // Empty name: PastaConfiguracao() + "sistema_zuv.ini"; a bare name (no separator, no colon):
    // PastaConfiguracao() + name; anything else unchanged.
    static QString CaminhoConfiguracao(const QString& nome);
    static void LerConfiguracao(const QString& arquivo, const QString& secao, QString& endereco, QString& banco,
                                QString& usuario, QString& senha, bool central);
    // Host, port, database, user and password, and the time limits: connecting, and the short
    // silence limit of a connection that serves the windows' queries.
    static void Configurar(QSqlDatabase& conexao, const QString& endereco, const QString& banco, const QString& usuario,
                           const QString& senha);

    // Connecting gives up after this long; a server that takes the connection but never greets
    // (a paused one) included.
    static constexpr int LimiteConexaoSegundos = 15;
    // The shared connection serves the windows' short queries on the windows' own thread: a
    // server silent this long is given up on, so a window never freezes for longer.
    static constexpr int LimiteLeituraPadraoSegundos = 10;
    // How long a connection (set before it opens) waits for a silent server, on each read or
    // write. The client library waits exactly this long once, with no retries that would
    // multiply it.
    static void DefinirLimiteLeitura(QSqlDatabase& conexao, int segundos);
    static int LimiteLeitura(const QSqlDatabase& conexao);
    // TLS for a connection (set before it opens); kept by its clones.
    static void DefinirTls(QSqlDatabase& conexao, const OpcoesTls& tls);
    static OpcoesTls Tls(const QSqlDatabase& conexao);
    // The TLS version of an open, encrypted connection ("TLSv1.3"); empty for one in clear.
    static QString DescricaoTls(const QSqlDatabase& conexao);
    // A new, open connection under a connection name of its own. Throws ErroBanco with the
    // driver's text when it cannot connect (nothing is left registered then).
    static QSqlDatabase NovaConexao(const QString& endereco, const QString& banco, const QString& usuario,
                                    const QString& senha, const OpcoesTls& tls = {});
    // A new, open connection with the settings of the one registered under `nome` but its own
    // silence limit, registered in (and only to be used from) the calling thread, which may be
    // any. Throws ErroBanco.
    static QSqlDatabase CopiarConexao(const QString& nome, int limiteLeituraSegundos);
    // When the connection fails and the settings file is missing, the error names its path.
    static QSqlDatabase CriarConexao(const QString& arquivo, const QString& secao, const OpcoesTls& tls = {});
    // Opens a configured connection, adjusts its sql_mode and has TCP keep-alive probe a silent
    // peer; throws ErroBanco, which names the server when it did not answer in time.
    static void Abrir(QSqlDatabase& conexao);
    // Closes and opens the connection again with the same settings (its queries stay usable;
    // the session's temporary tables are gone).
    static void Reconectar(QSqlDatabase& conexao);
    // Drops ONLY_FULL_GROUP_BY and ANSI_QUOTES from the session's sql_mode.
    static void AjustarModoSql(const QSqlDatabase& conexao);
    // Closes the connection and removes its registration.
    static void Liberar(QSqlDatabase& conexao);

    // A select that ran returns columns. This driver reads a select's rows whole when it runs,
    // and an answer cut by a lost connection leaves a result without columns, which the driver
    // takes for a statement that returns no rows, with no error. RespostaInterrompida is the
    // error text for that case.
    static bool RespostaCompleta(const QSqlQuery& consulta);
    static QString RespostaInterrompida();

    // The raise flag: on, a database error passes as ErroBanco with the server's text (a select
    // whose answer was cut: RespostaInterrompida); off, the fallback result (default value, -1,
    // no query). The program always wants the error, so its calls leave the flag out.
    static QVariant ConsultarValor(const QSqlDatabase& conexao, const QString& sql, const QVariant& padrao,
                                   bool levantar = true);
    static int ExecutarSql(const QSqlDatabase& conexao, const QString& sql, bool levantar = true);
    static std::unique_ptr<QSqlQuery> AbrirConsulta(const QSqlDatabase& conexao, const QString& sql,
                                                    bool levantar = true);
    static int ExecutarSqlMount(const QSqlDatabase& conexao, TSqlMount& mount, bool levantar = true);
};

// Statement kinds of TSqlMount. The byte may hold any other value, which GetSQL refuses.
enum class SQLMountType : quint8 { Update, Insert, Replace };

// Builds one insert, replace or update statement whose values travel as named parameters.
class TSqlMount {
public:
    struct Param {
        QString nome;
        QMetaType::Type tipo;  // QMetaType::Int for AddInteger, QMetaType::QString for AddString
        QVariant valor;
    };

    TSqlMount(SQLMountType tipo, QString tabela);

    QString TableName;
    QString Where;
    SQLMountType MountType;
    QStringList Fields;
    QList<QPair<QString, QString>> Expressions;  // field name -> SQL expression in place of ":name"

    void AddParam(const QString& nome, const QVariant& valor, QMetaType::Type tipo);
    void AddInteger(const QString& nome, qint32 valor);
    void AddString(const QString& nome, const QString& valor);
    void Clear();

    // Lines of the statement; its text is every line followed by CR LF. Throws Erro
    // "Nao ha campos para gerar a instrucao sql." or "SQLMountType inválido.".
    QStringList GetSQL() const;
    const QList<Param>& GetParams();
    QString ValueOf(const QString& nome) const;
    QStringList BuildUpdate() const;
    QStringList BuildInsert() const;

    const QList<Param>& Params() const { return m_params; }

private:
    QList<Param> m_params;
    QList<Param> m_commandParams;
};

// A list of lines as one statement text: every line, the last included, followed by CR LF.
QString TextoDasLinhas(const QStringList& linhas);
