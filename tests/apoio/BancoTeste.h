#pragma once

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The private MariaDB server of scripts/mariadb, as the environment of `scripts/mariadb env`
// describes it (QUELVAR_DB_HOST, _PORT, _PASSWORD; defaults match the script's).
struct ServidorTeste {
    static QString host();
    static int porta();
    static QString senha();
    // host:port, as sistema_zuv.ini's local= names it.
    static QString endereco();
    // Points every later BancoTeste and sistema_zuv.ini at another server (a test's own).
    static void usarPorta(int porta);
};

// A connection of the program's own driver, registered under `nome` and not yet configured nor
// open: what a test sets up by hand to reach a server the program's way.
QSqlDatabase ConexaoDoDriver(const QString& nome);

// A database of its own on the private server for one test program (or one test), with the ERP
// schema loaded; dropped when the object goes. conexao() is a connection to it.
class BancoTeste {
public:
    explicit BancoTeste(bool comEsquema = true);
    ~BancoTeste();
    BancoTeste(const BancoTeste&) = delete;
    BancoTeste& operator=(const BancoTeste&) = delete;

    const QString& nome() const { return m_nome; }
    QSqlDatabase conexao() const;

    // Runs one statement, or a script of statements separated by ";" at line ends; fails the
    // test (ADD_FAILURE + exception) on an error.
    void executar(const QString& sql) const;
    void executarScript(const QString& script) const;
    // The script in a file (the export fixture, the demo generator).
    void executarArquivo(const QString& caminho) const;
    // First column of the first row as text ("" when no row; "NULL" for null).
    QString valor(const QString& sql) const;

private:
    QString m_nome;
    QString m_conexao;
};

// The smallest ERP a generation finds something in: company 45911, branch 1, one sale with
// prescription entered (and due) at 10:00 on `dia`.
QString ErpDeUmaVenda(QDate dia);

// The key the ERP enciphers the passwords of sistema_zuv.ini with (Codificar).
inline const QByteArray ChaveSenhaErp = QByteArrayLiteral("ZUQ");

// A temporary folder made the settings folder (DefinirPastaConfiguracao) while the object lives,
// with helpers to write the two settings files into it.
class PastaConfiguracaoTeste {
public:
    PastaConfiguracaoTeste();
    ~PastaConfiguracaoTeste();

    QString caminho() const;  // with the trailing separator
    // sistema_zuv.ini with [ip] local=host:port (or the given address), database, usuario=root
    // and the enciphered password of the private server; extraLinhas are appended verbatim
    // (CR LF added).
    void escreverSistemaZuv(const QString& banco, const QStringList& extraLinhas = {},
                            const QString& endereco = ServidorTeste::endereco()) const;
    // sistema_zuv.ini is left readable by its owner alone.
    void escreverArquivo(const QString& nome, const QByteArray& conteudo) const;
    QByteArray lerArquivo(const QString& nome) const;

private:
    QTemporaryDir m_dir;
    QString m_anterior;
};

// What a test program whose tests reach the ERP the program's way sets up once: a database of its
// own with the ERP schema, a settings folder, and, after conectar(), the process's shared
// connection to that database. Between the two the test fills the database and writes any other
// settings the connection or its tests read.
struct ErpConectado {
    BancoTeste banco;
    PastaConfiguracaoTeste pasta;

    // sistema_zuv.ini naming the database (as escreverSistemaZuv takes extraLinhas and endereco:
    // a relay's address for a test that cuts the connection), then the shared connection.
    void conectar(const QStringList& extraLinhas = {}, const QString& endereco = ServidorTeste::endereco()) const;
};
