#include "dao/ClienteMariaDb.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

#include <mysql.h>

#include <mutex>

namespace {

const QString kConectar = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT");
const QString kLer = QStringLiteral("MYSQL_OPT_READ_TIMEOUT");
const QString kEscrever = QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT");
const QString kTls = QStringLiteral("TLS");
const QString kTlsCa = QStringLiteral("TLS_CA");
const QString kTlsNome = QStringLiteral("TLS_VERIFICAR_NOME");
const QString kTlsCertificado = QStringLiteral("TLS_CERTIFICADO");
const QString kTlsChave = QStringLiteral("TLS_CHAVE");

// Authentication that never puts the password on the wire as it is. The clear-password and
// dialog (PAM) plugins do, so they may only run inside a TLS connection whose server was verified
// by name before the login; a server, or a man in the middle, that asks for them otherwise is
// refused.
const char* const kAutenticacaoSemTls =
    "mysql_native_password,client_ed25519,caching_sha2_password,sha256_password,auth_gssapi_client";
const char* const kAutenticacaoComTls =
    "mysql_native_password,client_ed25519,caching_sha2_password,sha256_password,auth_gssapi_client,"
    "mysql_clear_password,dialog";

const QString kSemTls = QStringLiteral("o servidor não oferece conexão segura (TLS)");

QString codificado(const QString& valor) { return QString::fromLatin1(QUrl::toPercentEncoding(valor)); }

// mysql_init is not safe to run first on several threads at once; after this it is.
void iniciarBiblioteca() {
    static std::once_flag feito;
    std::call_once(feito, [] { mysql_library_init(0, nullptr, nullptr); });
}

QString textoDoCliente(MYSQL* mysql) { return QString::fromUtf8(mysql_error(mysql)); }

// The client library's reasons for refusing a secure connection, told in the words a clerk
// passes on to whoever keeps the server; its own text follows for that person.
QString recusaTls(MYSQL* mysql) {
    const QString texto = textoDoCliente(mysql);
    const QString minusculo = texto.toLower();
    QString motivo;
    if (minusculo.contains(QLatin1String("not support")) || minusculo.contains(QLatin1String("ssl is required")))
        motivo = kSemTls;
    else if (minusculo.contains(QLatin1String("expired")))
        motivo = QStringLiteral("o certificado do servidor está vencido");
    else if (minusculo.contains(QLatin1String("hostname")) || minusculo.contains(QLatin1String("host name")) ||
             minusculo.contains(QLatin1String("mismatch")) || minusculo.contains(QLatin1String("validation of ssl")))
        motivo = QStringLiteral("o nome do servidor não confere com o do seu certificado");
    else if (minusculo.contains(QLatin1String("verif")) || minusculo.contains(QLatin1String("issuer")) ||
             minusculo.contains(QLatin1String("self-signed")) || minusculo.contains(QLatin1String("self signed")) ||
             minusculo.contains(QLatin1String("trusted")))
        motivo = QStringLiteral("o certificado do servidor não foi emitido pela autoridade configurada (TLSCA)");
    else
        motivo = QStringLiteral("a negociação da conexão segura (TLS) falhou");
    return QStringLiteral("Conexão recusada: %1. Nada foi enviado ao servidor sem criptografia.\r\n%2")
        .arg(motivo, texto);
}

bool ehErroDeTls(MYSQL* mysql) {
    const QString texto = textoDoCliente(mysql);
    return mysql_errno(mysql) == 2026 /* CR_SSL_CONNECTION_ERROR */ ||
           texto.contains(QLatin1String("SSL"), Qt::CaseInsensitive) || texto.contains(QLatin1String("TLS"));
}

void opcaoTexto(MYSQL* mysql, mysql_option opcao, const QString& valor) {
    if (valor.isEmpty()) return;
    const QByteArray bytes = valor.toLocal8Bit();
    mysql_options(mysql, opcao, bytes.constData());
}

void opcaoNumero(MYSQL* mysql, mysql_option opcao, int segundos) {
    if (segundos <= 0) return;
    const unsigned int valor = unsigned(segundos);
    mysql_options(mysql, opcao, &valor);
}

void opcaoSimNao(MYSQL* mysql, mysql_option opcao, bool ligado) {
    const my_bool valor = ligado ? 1 : 0;
    mysql_options(mysql, opcao, &valor);
}

}  // namespace

QString TextoOpcoes(int limiteConexaoSegundos, int limiteLeituraSegundos, const OpcoesTls& tls) {
    QStringList opcoes = {kConectar + u'=' + QString::number(limiteConexaoSegundos),
                          kLer + u'=' + QString::number(limiteLeituraSegundos),
                          kEscrever + u'=' + QString::number(limiteLeituraSegundos)};
    if (tls.ligado) {
        opcoes << kTls + QStringLiteral("=1") << kTlsCa + u'=' + codificado(tls.ca)
               << kTlsNome + u'=' + (tls.verificarNome ? u'1' : u'0')
               << kTlsCertificado + u'=' + codificado(tls.certificado) << kTlsChave + u'=' + codificado(tls.chave);
    }
    return opcoes.join(u';');
}

void LerOpcoes(const QString& texto, ParametrosConexao& parametros) {
    for (const QString& opcao : texto.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype igual = opcao.indexOf(u'=');
        const QString nome = opcao.left(igual).trimmed();
        const QString valor = igual < 0 ? QString() : QUrl::fromPercentEncoding(opcao.mid(igual + 1).toLatin1());
        if (nome == kConectar)
            parametros.limiteConexaoSegundos = valor.toInt();
        else if (nome == kLer)
            parametros.limiteLeituraSegundos = valor.toInt();
        else if (nome == kTls)
            parametros.tls.ligado = valor == QLatin1String("1");
        else if (nome == kTlsCa)
            parametros.tls.ca = valor;
        else if (nome == kTlsNome)
            parametros.tls.verificarNome = valor != QLatin1String("0");
        else if (nome == kTlsCertificado)
            parametros.tls.certificado = valor;
        else if (nome == kTlsChave)
            parametros.tls.chave = valor;
    }
}

QString ConectarCliente(MYSQL* mysql, const ParametrosConexao& p) {
    iniciarBiblioteca();
    opcaoNumero(mysql, MYSQL_OPT_CONNECT_TIMEOUT, p.limiteConexaoSegundos);
    opcaoNumero(mysql, MYSQL_OPT_READ_TIMEOUT, p.limiteLeituraSegundos);
    opcaoNumero(mysql, MYSQL_OPT_WRITE_TIMEOUT, p.limiteLeituraSegundos);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const bool verificado = p.tls.ligado && p.tls.verificarNome;
    mysql_options(mysql, MARIADB_OPT_RESTRICTED_AUTH, verificado ? kAutenticacaoComTls : kAutenticacaoSemTls);
    if (p.tls.ligado) {
        if (p.tls.ca.isEmpty())
            return QStringLiteral(
                "Conexão recusada: a conexão segura (TLS) está ligada, mas nenhuma autoridade certificadora foi "
                "informada (TLSCA em ExportacaoQuelvar.ini).");
        // The client library falls back to clear text when the server's greeting offers no TLS,
        // which is what an attacker in the middle would arrange, unless it is to verify the
        // server's name: only then does it stop before the login. Checking the chain alone, it
        // logs in first (user name and the password's challenge answer, never the password),
        // and the check after connecting refuses the connection.
        opcaoSimNao(mysql, MYSQL_OPT_SSL_ENFORCE, true);
        opcaoSimNao(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, p.tls.verificarNome);
        opcaoTexto(mysql, MYSQL_OPT_SSL_CA, p.tls.ca);
        opcaoTexto(mysql, MYSQL_OPT_SSL_CERT, p.tls.certificado);
        opcaoTexto(mysql, MYSQL_OPT_SSL_KEY, p.tls.chave);
    }
    const QByteArray host = p.host.toUtf8();
    const QByteArray usuario = p.usuario.toUtf8();
    const QByteArray senha = p.senha.toUtf8();
    const QByteArray banco = p.banco.toUtf8();
    if (!mysql_real_connect(mysql, host.isEmpty() ? nullptr : host.constData(), usuario.constData(), senha.constData(),
                            banco.isEmpty() ? nullptr : banco.constData(), unsigned(qMax(p.porta, 0)), nullptr, 0))
        return p.tls.ligado && ehErroDeTls(mysql) ? recusaTls(mysql) : textoDoCliente(mysql);
    // A local socket is secure by itself and carries no TLS; anything else must.
    if (p.tls.ligado && !host.isEmpty() && !mysql_get_ssl_cipher(mysql))
        return QStringLiteral("Conexão recusada: %1.").arg(kSemTls);
    return QString();
}

QString VersaoTls(MYSQL* mysql) {
    if (!mysql || !mysql_get_ssl_cipher(mysql)) return QString();
    const char* versao = nullptr;
    if (mariadb_get_infov(mysql, MARIADB_CONNECTION_TLS_VERSION, &versao) != 0 || !versao) return QStringLiteral("TLS");
    return QString::fromLatin1(versao);
}
