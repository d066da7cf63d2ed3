#include "dao/LeituraContinua.h"

#include "dao/ConexaoNativa.h"
#include "dao/ValoresCliente.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Erro.h"
#include "plataforma/Soquete.h"

#include <QLatin1StringView>

#include <algorithm>
#include <charconv>
#include <cstring>

#include <mysql.h>

namespace {

bool ehInteira(QMetaType tipo) {
    switch (tipo.id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: return true;
        default: return false;
    }
}

// How long the KILL of an abandoned statement may take, connecting included.
constexpr int kLimiteInterrupcaoSegundos = 2;

MYSQL* manipuladorAberto(const QSqlDatabase& conexao) {
    MYSQL* mysql = ClienteDa(conexao);
    if (!mysql) throw ErroBanco(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return mysql;
}

[[noreturn]] void falharEm(MYSQL* mysql) {
    throw ErroBanco(QString::fromUtf8(mysql_error(mysql)), int(mysql_errno(mysql)));
}

// The text the connection's character set gives, which the program reads as UTF-8 (Qt's
// driver asks the server for utf8mb4): any other would turn every accent into garbage.
void exigirUtf8(MYSQL* mysql) {
    const QByteArray conjunto = mysql_character_set_name(mysql);
    if (!conjunto.startsWith("utf8"))
        throw ErroBanco(QStringLiteral("A conexão usa o conjunto de caracteres \"%1\"; a leitura espera UTF-8.")
                            .arg(QString::fromLatin1(conjunto)));
}

}  // namespace

LeituraContinua::LeituraContinua(const QSqlDatabase& conexao, const QByteArray& sql)
    : m_mysql(manipuladorAberto(conexao)) {
    exigirUtf8(m_mysql);
    if (mysql_real_query(m_mysql, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) falhar();
    m_resultado = mysql_use_result(m_mysql);
    if (!m_resultado) {
        if (mysql_errno(m_mysql) != 0) falhar();
        throw Erro(QStringLiteral("A instrução não devolveu linhas: %1").arg(QString::fromUtf8(sql.left(60))));
    }
    const unsigned int quantas = mysql_num_fields(m_resultado);
    const MYSQL_FIELD* campos = mysql_fetch_fields(m_resultado);
    m_colunas.reserve(quantas);
    for (unsigned int i = 0; i < quantas; ++i) {
        const QMetaType tipo = TipoDaColuna(campos[i]);
        m_colunas.push_back({QByteArray(campos[i].name), tipo, ehInteira(tipo)});
    }
}

LeituraContinua::~LeituraContinua() {
    // An answer left halfway is read to its end here: the client library allows no other
    // statement on the connection until it is.
    if (m_resultado) mysql_free_result(m_resultado);
}

int LeituraContinua::coluna(const char* nome) const {
    const auto achada = std::find_if(m_colunas.cbegin(), m_colunas.cend(),
                                     [nome](const Coluna& c) { return qstricmp(c.nome.constData(), nome) == 0; });
    if (achada == m_colunas.cend())
        throw Erro(QStringLiteral("A coluna \"%1\" não veio na resposta do servidor.").arg(QString::fromUtf8(nome)));
    return int(achada - m_colunas.cbegin());
}

bool LeituraContinua::proxima() {
    m_linha = mysql_fetch_row(m_resultado);
    if (!m_linha) {
        // The client library ends the rows the same way at the end and when the answer broke
        // off; only the error number tells them apart.
        if (mysql_errno(m_mysql) != 0) falhar();
        return false;
    }
    m_tamanhos = mysql_fetch_lengths(m_resultado);
    ++m_linhasLidas;
    return true;
}

bool LeituraContinua::nulo(int coluna) const { return m_linha[coluna] == nullptr; }

QByteArrayView LeituraContinua::bytes(int coluna) const {
    return nulo(coluna) ? QByteArrayView() : QByteArrayView(m_linha[coluna], qsizetype(m_tamanhos[coluna]));
}

qint64 LeituraContinua::inteiro(int coluna) const {
    if (nulo(coluna)) return 0;
    const QByteArrayView v = bytes(coluna);
    if (m_colunas[size_t(coluna)].inteira) {
        qint64 valor = 0;
        const auto [fim, erro] = std::from_chars(v.data(), v.data() + v.size(), valor);
        if (erro != std::errc() || fim != v.data() + v.size())
            throw ErroBanco(
                QStringLiteral("Número inválido na resposta do servidor: \"%1\"").arg(QString::fromUtf8(v)));
        return valor;
    }
    const qint64 escalado = dinheiro(coluna).escalado();
    return (escalado + (escalado < 0 ? -5000 : 5000)) / 10000;
}

Money LeituraContinua::dinheiro(int coluna) const {
    if (nulo(coluna)) return Money();
    const QByteArrayView v = bytes(coluna);
    return Money::deTexto(QLatin1StringView(v.data(), v.size()));
}

QDateTime LeituraContinua::dataHora(int coluna) const {
    if (nulo(coluna)) return QDateTime();
    return MomentoDoServidor(bytes(coluna));
}

QString LeituraContinua::texto(int coluna) const { return QString::fromUtf8(bytes(coluna)); }

QByteArrayView LeituraContinua::textoCp1252(int coluna, QByteArray& conversao) const {
    const QByteArrayView v = bytes(coluna);
    // Plain ASCII is the same bytes in both encodings.
    if (std::all_of(v.begin(), v.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; })) return v;
    conversao = cp1252::codificar(QString::fromUtf8(v));
    return conversao;
}

QVariant LeituraContinua::valor(int coluna) const {
    const QMetaType tipo = m_colunas[size_t(coluna)].tipo;
    return nulo(coluna) ? QVariant(tipo) : ValorDoCampo(tipo, bytes(coluna), QSql::HighPrecision);
}

QMetaType LeituraContinua::tipoDoValor(int coluna) const {
    // Asked of the conversion itself, whose type depends on the column alone: a DECIMAL, say,
    // comes as its exact text.
    return ValorDoCampo(m_colunas[size_t(coluna)].tipo, "0", QSql::HighPrecision).metaType();
}

void LeituraContinua::falhar() const { falharEm(m_mysql); }

ComandoEnviado::ComandoEnviado(const QSqlDatabase& conexao, const QByteArray& sql)
    : m_conexao(conexao), m_mysql(manipuladorAberto(conexao)) {
    if (mysql_send_query(m_mysql, sql.constData(), static_cast<unsigned long>(sql.size())) != 0) falharEm(m_mysql);
    m_pendente = true;
}

ComandoEnviado::~ComandoEnviado() {
    if (!m_pendente) return;
    // Waiting for the answer could take as long as the statement; the statement is stopped
    // instead, and the socket shut so nothing waits on it.
    InterromperConsulta(IdentificarConexao(m_conexao), kLimiteInterrupcaoSegundos);
    InterromperSoquete(SoqueteDa(m_conexao));
}

qint64 ComandoEnviado::aguardar() {
    m_pendente = false;
    if (mysql_read_query_result(m_mysql) != 0) falharEm(m_mysql);
    return qint64(mysql_affected_rows(m_mysql));
}
