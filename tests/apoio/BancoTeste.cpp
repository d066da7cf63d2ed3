/*
 * Gives each test its own throwaway database on a test server, whose host, port and password come
 * from environment variables with defaults. BancoTeste creates a randomly named database through a
 * short-lived admin connection, keeps a named connection to it, can load a schema script split
 * into statements, and drops the database when destroyed. PastaConfiguracaoTeste points the
 * configuration folder at a temporary directory and restores the previous folder afterwards.
 * ErpConectado writes the connection file into that folder and then opens the shared connection.
 */
#include "BancoTeste.h"

#include "dados/ConexaoCompartilhada.h"
#include "dao/DriverMariaDb.h"
#include "dao/UDao.h"
#include "plataforma/Pastas.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <stdexcept>

namespace {

QString variavel(const char* nome, const QString& padrao) {
    const QString v = qEnvironmentVariable(nome);
    // A variable that is set but empty counts as unset.
    return v.isEmpty() ? padrao : v;
}

QSqlDatabase abrir(const QString& nomeConexao, const QString& banco) {
    QSqlDatabase db = ConexaoDoDriver(nomeConexao);
    db.setHostName(ServidorTeste::host());
    db.setPort(ServidorTeste::porta());
    db.setUserName(QStringLiteral("root"));
    db.setPassword(ServidorTeste::senha());
    db.setDatabaseName(banco);
    // Failing to open throws, so the test never runs without its database. An empty database name
    // connects with no default database, which the admin connection needs.
    if (!db.open()) {
        const QString erro = db.lastError().text();
        throw std::runtime_error(
            QString(QStringLiteral("cannot reach the private MariaDB (scripts/mariadb start): ") + erro).toStdString());
    }
    return db;
}

void executarEm(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        const QString erro = q.lastError().text();
        // Records the failing statement in the test output, then throws, so a script stops at its
        // first failing statement.
        ADD_FAILURE() << "SQL failed: " << erro.toStdString() << "\n" << sql.toStdString();
        throw std::runtime_error(erro.toStdString());
    }
}

}  // namespace

QSqlDatabase ConexaoDoDriver(const QString& nome) {
    DriverMariaDb::Registrar();
    return QSqlDatabase::addDatabase(DriverMariaDb::Nome, nome);
}

QString ServidorTeste::host() { return variavel("QUELVAR_DB_HOST", QStringLiteral("127.0.0.1")); }
namespace {
// Zero means no override: usarPorta replaces the environment variable for the rest of the process.
int portaDefinida = 0;
}

int ServidorTeste::porta() {
    return portaDefinida ? portaDefinida : variavel("QUELVAR_DB_PORT", QStringLiteral("3407")).toInt();
}
void ServidorTeste::usarPorta(int porta) { portaDefinida = porta; }
QString ServidorTeste::endereco() { return host() + u':' + QString::number(porta()); }
QString ServidorTeste::senha() { return variavel("QUELVAR_DB_PASSWORD", QStringLiteral("quelvar-teste")); }

BancoTeste::BancoTeste(bool comEsquema) {
    // Twelve hex characters of a random UUID make name clashes between tests unlikely.
    const QString sufixo = QUuid::createUuid().toString(QUuid::Id128).left(12);
    m_nome = QStringLiteral("t_") + sufixo;
    m_conexao = QStringLiteral("teste_") + sufixo;
    {
        const QString admin = m_conexao + QStringLiteral("_admin");
        {
            // The handle lives in an inner scope so that it is destroyed before removeDatabase
            // drops the admin connection.
            QSqlDatabase db = abrir(admin, QString());
            executarEm(db, QStringLiteral("CREATE DATABASE ") + m_nome + QStringLiteral(" CHARACTER SET latin1"));
            db.close();
        }
        QSqlDatabase::removeDatabase(admin);
    }
    // The returned handle is discarded. The connection stays registered under m_conexao, where
    // conexao() finds it later.
    abrir(m_conexao, m_nome);
    if (comEsquema) executarArquivo(QStringLiteral(QUELVAR_SCHEMA_SQL));
}

BancoTeste::~BancoTeste() {
    {
        QSqlDatabase db = QSqlDatabase::database(m_conexao, false);
        // Drops the database only while the connection is still open, ignoring any error. The
        // scope then ends the handle before the connection is removed.
        if (db.isOpen()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_nome);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(m_conexao);
}

QSqlDatabase BancoTeste::conexao() const { return QSqlDatabase::database(m_conexao, false); }

void BancoTeste::executar(const QString& sql) const { executarEm(conexao(), sql); }

void BancoTeste::executarArquivo(const QString& caminho) const {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << caminho.toStdString();
        throw std::runtime_error("script");
    }
    executarScript(QString::fromUtf8(arquivo.readAll()));
}

void BancoTeste::executarScript(const QString& script) const {
    QString atual;
    for (const QString& linha : script.split(u'\n')) {
        const QString l = linha.trimmed();
        // Comment lines are skipped only between statements. A statement ends at a line whose
        // trimmed text ends in ';', and that semicolon is removed before the statement runs. For
        // example, "-- x\nCREATE A;\nINSERT B;" runs "CREATE A" and then "INSERT B".
        if (l.startsWith(QStringLiteral("--")) && atual.trimmed().isEmpty()) continue;
        atual += linha + u'\n';
        if (l.endsWith(u';')) {
            atual = atual.trimmed();
            atual.chop(1);
            executar(atual);
            atual.clear();
        }
    }
    // Text left after the last semicolon still runs as a final statement.
    if (!atual.trimmed().isEmpty()) executar(atual.trimmed());
}

QString BancoTeste::valor(const QString& sql) const {
    QSqlQuery q(conexao());
    if (!q.exec(sql)) {
        ADD_FAILURE() << "SQL failed: " << q.lastError().text().toStdString();
        return QString();
    }
    if (!q.next()) return QString();
    // Returns the first column of the first row. No row gives an empty string, while SQL NULL
    // gives the text NULL, so tests can tell the two apart.
    return q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString();
}

PastaConfiguracaoTeste::PastaConfiguracaoTeste() : m_anterior(PastaConfiguracao()) {
    // The previous folder is captured in the initializer before the switch, so the destructor can
    // put it back.
    DefinirPastaConfiguracao(m_dir.path());
}

PastaConfiguracaoTeste::~PastaConfiguracaoTeste() { DefinirPastaConfiguracao(m_anterior); }

QString PastaConfiguracaoTeste::caminho() const { return ComSeparadorFinal(m_dir.path()); }

void PastaConfiguracaoTeste::escreverSistemaZuv(const QString& banco, const QStringList& extraLinhas,
                                                const QString& endereco) const {
    // The password is stored in encoded form. The file's lines end in CRLF under an ip section,
    // with any extra lines appended as given.
    const QByteArray senha = Codificar("E", ServidorTeste::senha().toLatin1(), ChaveSenhaErp);
    QByteArray conteudo = "[ip]\r\nlocal=" + endereco.toLatin1() + "\r\ndatabase=" + banco.toLatin1() +
                          "\r\nusuario=root\r\nsenha=" + senha + "\r\n";
    for (const QString& l : extraLinhas) conteudo += l.toLatin1() + "\r\n";
    escreverArquivo(QLatin1String(TDao::ArquivoPadrao), conteudo);
}

void PastaConfiguracaoTeste::escreverArquivo(const QString& nome, const QByteArray& conteudo) const {
    QFile f(m_dir.filePath(nome));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write " + nome.toStdString());
    f.write(conteudo);
    // The ERP's file as the README asks it to be kept, for its owner alone: the program warns of
    // any other, and a test that wants the warning opens the file to others itself.
    if (nome == QLatin1String(ArquivoSistema)) f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

QByteArray PastaConfiguracaoTeste::lerArquivo(const QString& nome) const {
    QFile f(m_dir.filePath(nome));
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

QString ErpDeUmaVenda(QDate dia) {
    // The script inserts one sale, with %1 replaced by the ISO date in both its date-time and its
    // due-date columns.
    return QStringLiteral(R"(
INSERT INTO empresa VALUES (45911, 'Drogaria Teste', 'N');
INSERT INTO filial VALUES (1, 'Loja Centro', '11.111.111/0001-11', 'N', 'N');
INSERT INTO clientes VALUES (1, 'Ana Araújo', '123');
INSERT INTO produto VALUES (1, 'M', '789', 'Dipirona');
INSERT INTO movment VALUES (1, 1, 100, 1, 1);
INSERT INTO receber (filial_id, numlanc, movment_id, clientes_id, produto_id, empresa_id, datahora, vencimento,
                     quantidade, valor, valortotal, crm, num_ecf, amort, apagado) VALUES
  (1, 100, 1, 1, 1, 45911, '%1 10:00:00', '%1', 1, 10.5, 10.5, '1234', 55, 0, 'N');
INSERT INTO venda_receita (movment_id, filial_id, apagado) VALUES (1, 1, 'N');
)")
        .arg(dia.toString(Qt::ISODate));
}

void ErpConectado::conectar(const QStringList& extraLinhas, const QString& endereco) const {
    // The connection file is written into the test folder first, and only then is the shared
    // connection opened.
    pasta.escreverSistemaZuv(banco.nome(), extraLinhas, endereco);
    ConexaoCompartilhada::Conectar();
}
