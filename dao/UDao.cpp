#include "dao/UDao.h"

#include "dao/ClienteMariaDb.h"
#include "dao/ConexaoNativa.h"
#include "dao/DriverMariaDb.h"
#include "dao/UConfiguraConexaoMyDac.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Erro.h"
#include "plataforma/Ini.h"
#include "plataforma/Pastas.h"
#include "plataforma/Soquete.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

namespace {

const QString SqlCentral = QStringLiteral("select * from config_central limit 1");

// The ERP's own: the key it enciphers the stored passwords with, the stored password of a
// settings file that has none, and the password taken when the stored one cannot be deciphered.
// Kept out of the header, which most of the program includes.
constexpr char ChaveSenha[] = "ZUQ";
constexpr char SenhaPadrao[] = "7AC05E9B13F68D20B4E7";
constexpr char SenhaReserva[] = "750381kuw";

bool temPastaNoNome(const QString& nome) { return nome.contains(u'\\') || nome.contains(u'/') || nome.contains(u':'); }

// A damaged stored password never stops a connection attempt: the ERP's fallback takes its place.
QString senhaDecifrada(const QString& armazenada) {
    try {
        return cp1252::decodificar(DecodificarSenha(cp1252::codificar(armazenada), ChaveSenha));
    } catch (const std::exception&) {
        return QString::fromLatin1(SenhaReserva);
    }
}

QString campoTexto(const QSqlQuery& consulta, const QString& nome) {
    const int indice = consulta.record().indexOf(nome);
    if (indice < 0) throw Erro(QStringLiteral("Field '%1' not found").arg(nome));
    return consulta.value(indice).toString();
}

// The central server's connection data, as the local database names it in config_central.
// Whatever has been taken from the row stays taken when a later step fails.
void lerCentral(const QSqlDatabase& conexao, QString& endereco, QString& banco, QString& usuario, QString& senha) {
    const std::unique_ptr<QSqlQuery> consulta = TDao::AbrirConsulta(conexao, SqlCentral);
    if (!consulta->next()) return;
    endereco = campoTexto(*consulta, QStringLiteral("ip_central"));
    banco = campoTexto(*consulta, QStringLiteral("banco_dados"));
    usuario = campoTexto(*consulta, QStringLiteral("usuario"));
    senha = senhaDecifrada(campoTexto(*consulta, QStringLiteral("senha")));
}

// DECIMAL columns must arrive as their exact text, never through double.
void precisaoAlta(QSqlQuery& consulta) { consulta.setNumericalPrecisionPolicy(QSql::HighPrecision); }

// With the raise flag on a database error reaches the caller with the server's own text.
void levantarSe(bool levantar, const QSqlError& erro) {
    if (levantar) throw ErroBanco(erro.text(), erro.nativeErrorCode().toInt());
}

bool caractereDeNome(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The placeholders ":name" of a statement text, each name once, read as the driver reads them:
// not inside quotes, and "::" is no placeholder. The driver refuses to run when a bound name
// is missing from the text, so only these may be bound.
QStringList marcadores(const QString& texto) {
    QStringList nomes;
    QChar aspa;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (!aspa.isNull()) {
            if (c == aspa) aspa = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            aspa = c;
        } else if (c == u':' && i + 1 < texto.size() && texto.at(i + 1) == u':') {
            ++i;
        } else if (c == u':') {
            qsizetype fim = i + 1;
            while (fim < texto.size() && caractereDeNome(texto.at(fim))) ++fim;
            const QString nome = texto.mid(i + 1, fim - i - 1);
            if (!nome.isEmpty() && !nomes.contains(nome)) nomes << nome;
            i = fim - 1;
        }
    }
    return nomes;
}

QVariant valorDoParametro(const TSqlMount::Param& p) {
    switch (p.tipo) {
        case QMetaType::Int: return QVariant(p.valor.toInt());
        case QMetaType::QString: return QVariant(p.valor.toString());
        default: return p.valor;
    }
}

// Each placeholder takes the value of the builder's parameter of the same name (names compared
// without regard to case, the last one added winning); a placeholder without one is bound null.
void atribuirParametros(QSqlQuery& comando, const QString& texto, const QList<TSqlMount::Param>& params) {
    for (const QString& nome : marcadores(texto)) {
        QVariant valor;
        for (const TSqlMount::Param& p : params) {
            if (p.nome.compare(nome, Qt::CaseInsensitive) == 0) valor = valorDoParametro(p);
        }
        comando.bindValue(u':' + nome, valor);
    }
}

}  // namespace

QString TDao::CaminhoConfiguracao(const QString& nome) {
    if (nome.isEmpty()) return PastaConfiguracao() + QLatin1String(ArquivoPadrao);
    if (!temPastaNoNome(nome)) return PastaConfiguracao() + nome;
    return nome;
}

void TDao::LerConfiguracao(const QString& arquivo, const QString& secao, QString& endereco, QString& banco,
                           QString& usuario, QString& senha, bool central) {
    const ArquivoIni ini(CaminhoConfiguracao(arquivo));
    endereco = ini.lerTexto(secao, central ? QStringLiteral("central") : QStringLiteral("local"), QString());
    banco = ini.lerTexto(secao, QStringLiteral("database"), QString());
    usuario = ini.lerTexto(secao, QStringLiteral("usuario"), QStringLiteral("root"));
    senha = senhaDecifrada(ini.lerTexto(secao, QStringLiteral("senha"), QString::fromLatin1(SenhaPadrao)));
    if (!central) return;

    // The central server is optional: any failure leaves the values read so far.
    try {
        QSqlDatabase temporaria = CriarConexao(arquivo, secao);
        try {
            lerCentral(temporaria, endereco, banco, usuario, senha);
        } catch (const std::exception&) {
        }
        Liberar(temporaria);
    } catch (const std::exception&) {
    }
}

void TDao::Configurar(QSqlDatabase& conexao, const QString& endereco, const QString& banco, const QString& usuario,
                      const QString& senha) {
    TConfiguraConexaoMyDac::Configurar(conexao, endereco, banco, usuario, senha);
    DefinirLimiteLeitura(conexao, LimiteLeituraPadraoSegundos);
}

namespace {

ParametrosConexao opcoesDa(const QSqlDatabase& conexao) {
    ParametrosConexao parametros;
    LerOpcoes(conexao.connectOptions(), parametros);
    return parametros;
}

}  // namespace

void TDao::DefinirLimiteLeitura(QSqlDatabase& conexao, int segundos) {
    conexao.setConnectOptions(TextoOpcoes(LimiteConexaoSegundos, segundos, Tls(conexao)));
}

int TDao::LimiteLeitura(const QSqlDatabase& conexao) { return opcoesDa(conexao).limiteLeituraSegundos; }

void TDao::DefinirTls(QSqlDatabase& conexao, const OpcoesTls& tls) {
    conexao.setConnectOptions(TextoOpcoes(LimiteConexaoSegundos, LimiteLeitura(conexao), tls));
}

OpcoesTls TDao::Tls(const QSqlDatabase& conexao) { return opcoesDa(conexao).tls; }

QString TDao::DescricaoTls(const QSqlDatabase& conexao) { return VersaoTls(ClienteDa(conexao)); }

namespace {

// A peer that vanished (cable pulled, host down) is noticed within two minutes of silence.
constexpr int kOciosoSegundos = 60;
constexpr int kIntervaloSegundos = 10;
constexpr int kTentativas = 6;

QString nomeNovo() { return QStringLiteral("quelvar_") + QUuid::createUuid().toString(QUuid::Id128); }

// A connection just registered, set up and opened; on any failure it is released again, so
// nothing stays registered.
template <typename Preparar>
QSqlDatabase abrirOuLiberar(QSqlDatabase conexao, Preparar preparar) {
    try {
        preparar(conexao);
        TDao::Abrir(conexao);
    } catch (...) {
        TDao::Liberar(conexao);
        throw;
    }
    return conexao;
}

}  // namespace

QSqlDatabase TDao::NovaConexao(const QString& endereco, const QString& banco, const QString& usuario,
                               const QString& senha, const OpcoesTls& tls) {
    DriverMariaDb::Registrar();
    return abrirOuLiberar(QSqlDatabase::addDatabase(DriverMariaDb::Nome, nomeNovo()), [&](QSqlDatabase& c) {
        Configurar(c, endereco, banco, usuario, senha);
        DefinirTls(c, tls);
    });
}

QSqlDatabase TDao::CopiarConexao(const QString& nome, int limiteLeituraSegundos) {
    // Cloning by name is safe from any thread; the clone belongs to the thread that made it.
    return abrirOuLiberar(QSqlDatabase::cloneDatabase(nome, nomeNovo()),
                          [&](QSqlDatabase& c) { DefinirLimiteLeitura(c, limiteLeituraSegundos); });
}

void TDao::Abrir(QSqlDatabase& conexao) {
    QElapsedTimer relogio;
    relogio.start();
    if (!conexao.open()) {
        // The client library's text for a server that never greeted names no server at all.
        if (relogio.elapsed() >= LimiteConexaoSegundos * 1000)
            throw ErroBanco(QStringLiteral("O servidor de banco de dados em %1:%2 não respondeu em %3 segundos. %4")
                                .arg(conexao.hostName(), QString::number(conexao.port()),
                                     QString::number(LimiteConexaoSegundos), conexao.lastError().text()));
        throw ErroBanco(conexao.lastError().text());
    }
    AjustarModoSql(conexao);
    ManterConexaoViva(SoqueteDa(conexao), kOciosoSegundos, kIntervaloSegundos, kTentativas);
}

void TDao::Reconectar(QSqlDatabase& conexao) {
    conexao.close();
    Abrir(conexao);
}

// The statements are written for a server that takes double-quoted texts as strings and lets a
// grouped query list columns it neither groups nor sums. MySQL 5.7 and 8 refuse the second by
// default, and a server may have ANSI_QUOTES on (or ANSI, which implies both); the session
// drops those and keeps every other mode of the server. The new value is quoted with single
// quotes, which mean a string whatever the modes.
void TDao::AjustarModoSql(const QSqlDatabase& conexao) {
    const QStringList recusados = {QStringLiteral("ONLY_FULL_GROUP_BY"), QStringLiteral("ANSI_QUOTES"),
                                   QStringLiteral("ANSI")};
    QSqlQuery consulta(conexao);
    if (!consulta.exec(QStringLiteral("select @@SESSION.sql_mode")) || !consulta.next())
        throw ErroBanco(consulta.lastError().text());
    QStringList modos = consulta.value(0).toString().split(u',', Qt::SkipEmptyParts);
    const auto antes = modos.size();
    modos.removeIf([&](const QString& modo) { return recusados.contains(modo, Qt::CaseInsensitive); });
    if (modos.size() == antes) return;
    if (!consulta.exec(QStringLiteral("set session sql_mode = '%1'").arg(modos.join(u','))))
        throw ErroBanco(consulta.lastError().text());
}

QSqlDatabase TDao::CriarConexao(const QString& arquivo, const QString& secao, const OpcoesTls& tls) {
    QString endereco, banco, usuario, senha;
    LerConfiguracao(arquivo, secao, endereco, banco, usuario, senha, false);
    try {
        return NovaConexao(endereco, banco, usuario, senha, tls);
    } catch (const ErroBanco& erro) {
        // Without the file every key took its default (a local server without a database): say
        // which file was missing rather than only what the client library made of that.
        const QString caminho = CaminhoConfiguracao(arquivo);
        if (QFileInfo::exists(caminho)) throw;
        throw ErroBanco(QStringLiteral("O arquivo de configuração \"%1\" não foi encontrado. %2")
                            .arg(QDir::toNativeSeparators(caminho), erro.texto()));
    }
}

void TDao::Liberar(QSqlDatabase& conexao) {
    const QString nome = conexao.connectionName();
    conexao.close();
    conexao = QSqlDatabase();
    QSqlDatabase::removeDatabase(nome);
}

bool TDao::RespostaCompleta(const QSqlQuery& consulta) { return consulta.isSelect() && !consulta.record().isEmpty(); }

QString TDao::RespostaInterrompida() {
    return QStringLiteral(
        "A resposta do servidor à consulta foi interrompida; a conexão com o banco de dados pode ter "
        "caído.");
}

QVariant TDao::ConsultarValor(const QSqlDatabase& conexao, const QString& sql, const QVariant& padrao, bool levantar) {
    QSqlQuery consulta(conexao);
    precisaoAlta(consulta);
    if (!consulta.exec(sql)) {
        levantarSe(levantar, consulta.lastError());
        return padrao;
    }
    if (!RespostaCompleta(consulta)) {
        if (levantar) throw ErroBanco(RespostaInterrompida());
        return padrao;
    }
    if (!consulta.next() || consulta.isNull(0)) return padrao;
    return consulta.value(0);
}

int TDao::ExecutarSql(const QSqlDatabase& conexao, const QString& sql, bool levantar) {
    QSqlQuery comando(conexao);
    precisaoAlta(comando);
    if (!comando.exec(sql)) {
        levantarSe(levantar, comando.lastError());
        return -1;
    }
    return comando.numRowsAffected();
}

std::unique_ptr<QSqlQuery> TDao::AbrirConsulta(const QSqlDatabase& conexao, const QString& sql, bool levantar) {
    auto consulta = std::make_unique<QSqlQuery>(conexao);
    precisaoAlta(*consulta);
    if (!consulta->exec(sql)) {
        levantarSe(levantar, consulta->lastError());
        return nullptr;
    }
    if (!RespostaCompleta(*consulta)) {
        if (levantar) throw ErroBanco(RespostaInterrompida());
        return nullptr;
    }
    return consulta;
}

int TDao::ExecutarSqlMount(const QSqlDatabase& conexao, TSqlMount& mount, bool levantar) {
    const QString texto = TextoDasLinhas(mount.GetSQL());
    QSqlQuery comando(conexao);
    precisaoAlta(comando);
    // The server may already reject the text when it is prepared; that is the same failure as
    // rejecting it on execution.
    if (!comando.prepare(texto)) {
        levantarSe(levantar, comando.lastError());
        return -1;
    }
    atribuirParametros(comando, texto, mount.GetParams());
    if (!comando.exec()) {
        levantarSe(levantar, comando.lastError());
        return -1;
    }
    return comando.numRowsAffected();
}

QString TextoDasLinhas(const QStringList& linhas) {
    QString texto;
    for (const QString& linha : linhas) texto += linha + QStringLiteral("\r\n");
    return texto;
}
