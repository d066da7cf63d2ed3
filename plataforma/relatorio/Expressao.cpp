/*
 * Reads the report language's bracketed expressions and turns values into the text a report
 * prints. ler parses each expression once into an ExpressaoLida. Literals, SUM totals and
 * variables become a constant, and a field becomes its column index. valorDe then only looks up
 * the current row or page in the ContextoExpressao. ConteudoLido splits a content text into plain
 * parts and bracketed expressions when it is built; each avaliar joins the parts, passing every
 * value through textoDoValor and the optional numeric format. Dates and times are written by hand
 * into preallocated strings, and other values go through the report locale.
 */
#include "plataforma/relatorio/Expressao.h"

#include "plataforma/Erro.h"
#include "plataforma/Money.h"
#include "plataforma/relatorio/TabelaDados.h"

#include <QDateTime>
#include <QRegularExpression>

#include <optional>

// The parsed "%W.Pf" display format: largura is the minimum printed width, padded on the left with
// spaces, and casas is the number of decimals.
struct FormatoNumerico {
    int largura = 0;
    int casas = 0;
};

namespace {

// Variables may name other variables; a loop among them must not recurse forever.
constexpr int kProfundidadeMaxima = 16;

FormatoNumerico lerFormato(const QString& formato) {
    // Only the "%W.Pf" shape is accepted. W is optional and an empty capture reads as 0, meaning
    // no padding; P is required. So "%.2f" gives {0, 2}, "%10.3f" gives {10, 3}, and "%d" throws.
    static const QRegularExpression padrao(QString::fromLatin1(R"re(^%(\d*)\.(\d+)f$)re"));
    const QRegularExpressionMatch m = padrao.match(formato);
    if (!m.hasMatch()) throw Erro(QStringLiteral("Formato de exibição não suportado: \"%1\"").arg(formato));
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

// Expects e to start with the opening quote, which the caller checks. It reads from index 1, turns
// each doubled quote into one, and stops at the first lone quote. That quote must be the last
// character: 'a''b' yields a'b, while 'a'b or an unclosed 'ab throws.
QString lerLiteral(const QString& e) {
    QString texto;
    qsizetype i = 1;
    for (; i < e.size(); ++i) {
        if (e[i] != u'\'') {
            texto += e[i];
        } else if (i + 1 < e.size() && e[i + 1] == u'\'') {
            texto += u'\'';
            ++i;
        } else {
            break;
        }
    }
    if (i != e.size() - 1) throw Erro(QStringLiteral("Texto mal formado na expressão do relatório: %1").arg(e));
    return texto;
}

// The data set name must match the context's, ignoring case. A context without data or a column
// the table lacks both throw Erro instead of returning -1.
int coluna(const QString& dataSet, const QString& nome, const ContextoExpressao& c) {
    const int indice =
        dataSet.compare(c.nomeDados, Qt::CaseInsensitive) == 0 && c.dados ? c.dados->indiceColuna(nome) : -1;
    if (indice < 0) throw Erro(QStringLiteral("Campo desconhecido no relatório: %1.\"%2\"").arg(dataSet, nome));
    return indice;
}

// Adds the column over every row as Money, so the total is a decimal sum, then writes it with four
// decimals and a point whatever the locale.
QString somar(const QString& dataSet, const QString& nome, const ContextoExpressao& c) {
    const int col = coluna(dataSet, nome, c);
    Money soma;
    for (int linha = 0; linha < c.dados->quantidadeLinhas(); ++linha) soma += c.dados->decimal(linha, col);
    return soma.formatar(4, u'.');
}

}  // namespace

// An expression read once: what is left to look up each time it is filled in.
struct ExpressaoLida {
    // Constante covers literals and SUM totals, both fixed when read. Campo keeps only coluna,
    // which is read from the current row. Pagina and TotalPaginas wait for the page numbers. The
    // default is an invalid constant.
    enum class Tipo { Constante, Campo, Pagina, TotalPaginas } tipo = Tipo::Constante;
    QVariant constante;  // a literal, or a total, which is the same on every band
    int coluna = -1;
};

namespace {

// Tries the forms in a fixed order: empty, quoted literal, Page, TotalPages#, SUM, field, then
// variable. Anything else throws. SUM and fields are resolved here against the context, so a bad
// column fails once on reading rather than on every band.
ExpressaoLida ler(QStringView expressao, ContextoExpressao& c, int profundidade) {
    using Tipo = ExpressaoLida::Tipo;
    const QString e = expressao.trimmed().toString();
    if (e.isEmpty()) return {};  // a declared variable nobody has set yet
    if (e.startsWith(u'\'')) return {Tipo::Constante, lerLiteral(e)};
    if (e.compare(u"Page", Qt::CaseInsensitive) == 0) return {Tipo::Pagina, {}};
    if (e.compare(u"TotalPages#", Qt::CaseInsensitive) == 0) return {Tipo::TotalPaginas, {}};

    // The band and option arguments of SUM only matter for group totals; these reports have none.
    static const QRegularExpression soma(
        QString::fromLatin1(R"re(^SUM\(\s*<\s*(\w+)\s*\.\s*"([^"]*)"\s*>(\s*,\s*\d+){0,2}\s*\)$)re"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = soma.match(e); m.hasMatch()) return {Tipo::Constante, somar(m.captured(1), m.captured(2), c)};

    static const QRegularExpression campo(QString::fromLatin1(R"re(^(\w+)\s*\.\s*"([^"]*)"$)re"));
    if (const auto m = campo.match(e); m.hasMatch()) return {Tipo::Campo, {}, coluna(m.captured(1), m.captured(2), c)};

    // A variable matches by its exact trimmed name and is read as its definition. At depth 16 the
    // chain counts as a cycle, so A defined as B and B as A throws instead of recursing.
    if (c.variaveis && c.variaveis->contains(e)) {
        if (profundidade >= kProfundidadeMaxima)
            throw Erro(QStringLiteral("Variável do relatório definida em ciclo: %1").arg(e));
        return ler(c.variaveis->value(e), c, profundidade + 1);
    }
    throw Erro(QStringLiteral("Expressão inválida no relatório: %1").arg(e));
}

// Reading a page number sets usouPagina, so the caller knows the text differs from page to page. A
// field read outside the data band, where linha is -1, gives an invalid value, which prints as
// nothing.
QVariant valorDe(const ExpressaoLida& e, ContextoExpressao& c) {
    switch (e.tipo) {
        case ExpressaoLida::Tipo::Constante: return e.constante;
        case ExpressaoLida::Tipo::Campo: return c.linha >= 0 ? c.dados->valor(c.linha, e.coluna) : QVariant();
        case ExpressaoLida::Tipo::Pagina: c.usouPagina = true; return c.pagina;
        case ExpressaoLida::Tipo::TotalPaginas: c.usouPagina = true; return c.totalPaginas;
    }
    Q_UNREACHABLE();
}

// The closing bracket of the expression opened at `inicio`, skipping quoted text.
qsizetype fimDaExpressao(const QString& texto, qsizetype inicio) {
    QChar aspa;
    // Starts after the '[' and tracks one open quote of either kind. Inside it every character,
    // ']' included, is skipped until the same quote closes it, so ['a]b'] ends at its last
    // bracket.
    for (qsizetype i = inicio + 1; i < texto.size(); ++i) {
        const QChar ch = texto[i];
        if (!aspa.isNull()) {
            if (ch == aspa) aspa = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            aspa = ch;
        } else if (ch == u']') {
            return i;
        }
    }
    throw Erro(QStringLiteral("Expressão sem \"]\" no relatório: %1").arg(texto));
}

// Digits as the report's locale writes them; by hand, since a month's report writes some
// hundred thousand dates and QLocale reads its pattern anew for each.
void doisDigitos(char16_t*& saida, int valor) {
    *saida++ = char16_t(u'0' + valor / 10);
    *saida++ = char16_t(u'0' + valor % 10);
}

// Writes exactly ten characters. The year goes out as two pairs of digits, so it must have four:
// 1234 gives 12 then 34.
void escreverData(char16_t*& saida, int ano, int mes, int dia) {
    doisDigitos(saida, dia);
    *saida++ = u'/';
    doisDigitos(saida, mes);
    *saida++ = u'/';
    doisDigitos(saida, ano / 100);
    doisDigitos(saida, ano % 100);
}

// Writes exactly eight characters, each part in two digits.
void escreverHora(char16_t*& saida, QTime hora) {
    doisDigitos(saida, hora.hour());
    *saida++ = u':';
    doisDigitos(saida, hora.minute());
    *saida++ = u':';
    doisDigitos(saida, hora.second());
}

// An invalid time prints nothing; otherwise the eight characters go straight into an uninitialized
// string of that size.
QString textoHora(QTime hora) {
    if (!hora.isValid()) return {};
    QString texto(8, Qt::Uninitialized);
    auto* saida = reinterpret_cast<char16_t*>(texto.data());
    escreverHora(saida, hora);
    return texto;
}

// A date of four-digit year as dd/MM/yyyy, followed by the time when there is one; any other
// year through the locale.
QString textoData(QDate data, std::optional<QTime> hora = {}) {
    if (!data.isValid()) return {};  // a zero date of the server
    int ano = 0, mes = 0, dia = 0;
    data.getDate(&ano, &mes, &dia);
    // doisDigitos only handles values 0 to 99, so a year outside 1000 to 9999 falls back to the
    // locale.
    if (ano < 1000 || ano > 9999) {
        const QString texto = LocaleRelatorio().toString(data, QStringLiteral("dd/MM/yyyy"));
        return hora ? texto + u' ' + textoHora(*hora) : texto;
    }
    // The date takes 10 characters; a space and 8 for the time make 19. The writers must fill
    // exactly this many.
    QString texto(hora ? 19 : 10, Qt::Uninitialized);
    auto* saida = reinterpret_cast<char16_t*>(texto.data());
    escreverData(saida, ano, mes, dia);
    if (hora) {
        *saida++ = u' ';
        escreverHora(saida, *hora);
    }
    return texto;
}

QString textoData(const QDateTime& momento) {
    if (!momento.isValid()) return {};
    // Like the date-and-time text of the Windows platform: no time at exactly midnight.
    const QTime hora = momento.time();
    // Only exactly 00:00:00.000 leaves the time out; a moment one millisecond past midnight still
    // shows it.
    if (hora == QTime(0, 0)) return textoData(momento.date());
    return textoData(momento.date(), hora);
}

const QChar& separadorDecimal() {
    // Computed once on first use; for the Brazilian locale this is a comma.
    static const QChar separador = LocaleRelatorio().decimalPoint().at(0);
    return separador;
}

// A format applies to every value through Money, whatever its type; without one, the value's type
// chooses the text. Invalid and null values print nothing either way.
QString textoDoValor(const QVariant& valor, const FormatoNumerico* formato) {
    if (!valor.isValid() || valor.isNull()) return {};
    if (formato)
        return Money::deVariant(valor)
            .formatar(formato->casas, separadorDecimal())
            .rightJustified(formato->largura, u' ');
    switch (valor.typeId()) {
        case QMetaType::QDateTime: return textoData(valor.toDateTime());
        case QMetaType::QDate: return textoData(valor.toDate());
        case QMetaType::QTime: return textoHora(valor.toTime());
        case QMetaType::Double:
        case QMetaType::Float:
            // Fifteen significant digits, no thousands separator, the locale's decimal separator.
            return QString::number(valor.toDouble(), 'g', 15).replace(u'.', separadorDecimal());
        default: return valor.toString();
    }
}

}  // namespace

QLocale LocaleRelatorio() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

// Parses on every call; ConteudoLido keeps the parsed form for texts filled repeatedly.
QVariant AvaliarExpressao(QStringView expressao, ContextoExpressao& contexto) {
    return valorDe(ler(expressao, contexto, 0), contexto);
}

// Plain text printed as is or, when ehExpressao is set, a parsed expression whose value takes its
// place.
struct ConteudoLido::Parte {
    QString texto;  // printed as it is
    bool ehExpressao = false;
    ExpressaoLida expressao;
};

// Splits the text at each '[' and its matching ']'. An unmatched '[' throws, and a ']' outside
// brackets stays as text. "Total: [x]" gives two parts and m_temValor false; "[x]" alone gives
// true, so avaliar also returns the raw value. An empty text gives no parts.
ConteudoLido::ConteudoLido(const QString& conteudo, const QString& formato, ContextoExpressao& contexto) {
    // The format is parsed here, so a bad one throws before any band is filled; an empty format
    // leaves values in their default text.
    if (!formato.isEmpty()) m_formato = std::make_shared<FormatoNumerico>(lerFormato(formato));
    int expressoes = 0;
    bool haTextoFora = false;
    qsizetype i = 0;
    while (i < conteudo.size()) {
        const qsizetype abre = conteudo.indexOf(u'[', i);
        if (abre < 0) {
            m_partes.append({conteudo.mid(i), false, {}});
            haTextoFora = true;
            break;
        }
        if (abre > i) {
            m_partes.append({conteudo.mid(i, abre - i), false, {}});
            haTextoFora = true;
        }
        const qsizetype fecha = fimDaExpressao(conteudo, abre);
        m_partes.append({{}, true, ler(QStringView(conteudo).mid(abre + 1, fecha - abre - 1), contexto, 0)});
        ++expressoes;
        i = fecha + 1;
    }
    // "[a][b]" has no plain text but two values, and neither alone is the text's value, hence the
    // count.
    m_temValor = expressoes == 1 && !haTextoFora;
}

ConteudoLido::~ConteudoLido() = default;
ConteudoLido::ConteudoLido(ConteudoLido&&) noexcept = default;

TextoAvaliado ConteudoLido::avaliar(ContextoExpressao& contexto) const {
    TextoAvaliado resultado;
    for (const Parte& parte : m_partes) {
        if (!parte.ehExpressao) {
            resultado.texto += parte.texto;
            continue;
        }
        QVariant valor = valorDe(parte.expressao, contexto);
        resultado.texto += textoDoValor(valor, m_formato.get());
        // With several expressions the value stays invalid even though each was evaluated.
        if (m_temValor) resultado.valor = std::move(valor);
    }
    return resultado;
}

TextoAvaliado AvaliarConteudo(const QString& conteudo, const QString& formato, ContextoExpressao& contexto) {
    // Parsing and evaluation share one context, so reading errors surface here as well.
    return ConteudoLido(conteudo, formato, contexto).avaliar(contexto);
}

QString TextoDoValor(const QVariant& valor, const QString& formato) {
    // An empty format means no numeric formatting; any other must parse as "%W.Pf" or it throws.
    if (formato.isEmpty()) return textoDoValor(valor, nullptr);
    const FormatoNumerico f = lerFormato(formato);
    return textoDoValor(valor, &f);
}

int CasasDoFormato(const QString& formato) { return lerFormato(formato).casas; }

// The inverse of lerLiteral: it's becomes 'it''s', which lerLiteral reads back as it's.
QString LiteralTexto(const QString& texto) {
    QString dobrado = texto;
    dobrado.replace(u'\'', QStringLiteral("''"));
    return u'\'' + dobrado + u'\'';
}
