#include "VerificacaoArquivo.h"

#include "Erro.h"
#include "UDados.h"
#include "ValidacaoDocumento.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>

namespace {

constexpr int kMaximoListado = 100;

struct Campo {
    int posicao;  // 1-based, as the layout counts
    int largura;
    const char* nome;
};

// The fields that hold numbers; a negative value keeps its minus sign behind the zeros.
const Campo kNumerosHeader[] = {{2, 12, "data e hora da geração"}, {14, 14, "CNPJ"}};
const Campo kNumerosCupom[] = {{23, 7, "documento fiscal"}, {30, 8, "data da venda"}, {38, 13, "total do cupom"}};
const Campo kNumerosItem[] = {{3, 10, "código do produto"}, {71, 5, "quantidade"}, {76, 13, "valor unitário"}};
const Campo kNumerosTrailer[] = {
    {2, 6, "quantidade de itens"}, {8, 13, "total"}, {21, 6, "quantidade de cupons"}, {27, 13, "total"}};

QByteArray trecho(const QByteArray& registro, int posicao, int largura) { return registro.mid(posicao - 1, largura); }

// Zeros in front, an optional minus sign, then digits: what the formatters write for a number.
bool ehNumero(const QByteArray& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == '0') ++i;
    if (i == texto.size()) return !texto.isEmpty();
    if (texto[i] == '-') ++i;
    if (i == texto.size()) return false;
    for (; i < texto.size(); ++i) {
        if (texto[i] < '0' || texto[i] > '9') return false;
    }
    return true;
}

qint64 valor(const QByteArray& texto) { return texto.toLongLong(); }

class Verificador {
public:
    explicit Verificador(bool conferirCnpj) : m_conferirCnpj(conferirCnpj) {}

    void linha(qint64 numero, QByteArray registro) {
        m_numero = numero;
        if (registro.endsWith("\r\n")) {
            registro.chop(2);
        } else if (registro.endsWith('\n')) {
            problema(QStringLiteral("a linha termina com LF sem CR"));
            registro.chop(1);
        } else {
            problema(QStringLiteral("a última linha não termina com CR LF"));
        }
        if (registro.isEmpty()) {
            problema(QStringLiteral("linha vazia"));
            return;
        }
        conferirControles(registro);
        const char tipo = registro[0];
        const int largura = TDadosExportacao::LarguraRegistro(tipo);
        if (largura < 0) {
            problema(QStringLiteral("tipo de registro desconhecido \"%1\"").arg(QChar::fromLatin1(tipo)));
            return;
        }
        conferirOrdem(tipo);
        if (tipo == 'C') ++m_resultado.resumo.cupons;
        if (tipo == 'I') ++m_resultado.resumo.itens;
        if (registro.size() != largura) {
            problema(QStringLiteral("registro %1 com %2 caracteres; são %3")
                         .arg(QChar::fromLatin1(tipo))
                         .arg(registro.size())
                         .arg(largura));
        } else {
            conferirCampos(tipo, registro);
        }
        m_anterior = tipo;
        m_linhaAnterior = numero;
    }

    VerificacaoArquivo concluir() {
        const bool vazio = m_numero == 0;
        m_numero = 0;
        if (vazio) problema(QStringLiteral("o arquivo está vazio"));
        else if (m_anterior != 'T') problema(QStringLiteral("o arquivo termina sem o registro T"));
        return std::move(m_resultado);
    }

private:
    void problema(const QString& texto) {
        if (m_resultado.problemas.size() < kMaximoListado)
            m_resultado.problemas.append({m_numero, texto});
        else
            ++m_resultado.problemasOmitidos;
    }

    void conferirControles(const QByteArray& registro) {
        const auto c = std::find_if(registro.cbegin(), registro.cend(), TDadosExportacao::EhControle);
        if (c != registro.cend()) {
            problema(QStringLiteral("caractere de controle (código %1) na posição %2")
                         .arg(static_cast<unsigned char>(*c))
                         .arg(c - registro.cbegin() + 1));
        }
    }

    // H first; after H a C or the T; after a C at least one I; after an I another I, a C or the
    // T; nothing after the T.
    void conferirOrdem(char tipo) {
        const auto fora = [&](const QString& motivo) {
            problema(QStringLiteral("registro %1 fora de ordem: %2").arg(QChar::fromLatin1(tipo), motivo));
        };
        if (m_anterior == 'T') return fora(QStringLiteral("vem depois do registro T"));
        if (m_anterior == 0 && tipo != 'H') return fora(QStringLiteral("o arquivo deve começar pelo registro H"));
        if (m_anterior != 0 && tipo == 'H') return fora(QStringLiteral("só a primeira linha é um registro H"));
        if (m_anterior == 'C' && tipo != 'I')
            return fora(QStringLiteral("o cupom da linha %1 não tem registros I").arg(m_linhaAnterior));
        if (m_anterior == 'H' && tipo == 'I') return fora(QStringLiteral("um item deve seguir o seu cupom"));
    }

    void conferirNumeros(const QByteArray& registro, const auto& campos) {
        for (const Campo& campo : campos) {
            if (!ehNumero(trecho(registro, campo.posicao, campo.largura)))
                problema(QStringLiteral("campo \"%1\" (posição %2) não é numérico: \"%3\"")
                             .arg(QString::fromUtf8(campo.nome))
                             .arg(campo.posicao)
                             .arg(QString::fromLatin1(trecho(registro, campo.posicao, campo.largura))));
        }
    }

    void conferirCampos(char tipo, const QByteArray& registro) {
        switch (tipo) {
        case 'H': return conferirHeader(registro);
        case 'C': return conferirCupom(registro);
        case 'I': return conferirItem(registro);
        default: return conferirTrailer(registro);
        }
    }

    void conferirHeader(const QByteArray& registro) {
        conferirNumeros(registro, kNumerosHeader);
        ResumoArquivo& resumo = m_resultado.resumo;
        resumo.cnpj = trecho(registro, 14, 14);
        resumo.cnpjValido = ehNumero(resumo.cnpj) && ValidarDocumento(QString::fromLatin1(resumo.cnpj));
        QByteArray nome = trecho(registro, 28, 35);
        while (nome.endsWith(' ')) nome.chop(1);
        resumo.nome = nome;
        resumo.geracao =
            QDateTime::fromString(QString::fromLatin1(trecho(registro, 2, 12)), QStringLiteral("ddMMyyyyhhmm"));
        if (!resumo.geracao.isValid()) problema(QStringLiteral("data e hora da geração inválidas"));
        if (m_conferirCnpj && !resumo.cnpjValido)
            problema(QStringLiteral("CNPJ %1 com dígitos verificadores inválidos").arg(QString::fromLatin1(resumo.cnpj)));
        if (trecho(registro, 63, 3) != "002") problema(QStringLiteral("o registro H deve terminar com \"002\""));
    }

    void conferirCupom(const QByteArray& registro) {
        conferirNumeros(registro, kNumerosCupom);
        const char receita = registro[5];
        if (receita != 'S' && receita != 'N')
            problema(QStringLiteral("indicador de receita \"%1\" (posição 6); deve ser S ou N").arg(QChar::fromLatin1(receita)));
        else if (m_receita != 0 && receita != m_receita)
            problema(QStringLiteral("indicador de receita \"%1\" difere do primeiro cupom (\"%2\")")
                         .arg(QChar::fromLatin1(receita), QChar::fromLatin1(m_receita)));
        else
            m_receita = receita;
        m_somaCupons += valor(trecho(registro, 38, 13));
    }

    void conferirItem(const QByteArray& registro) {
        conferirNumeros(registro, kNumerosItem);
        if (trecho(registro, 101, 20) != QByteArray(20, ' '))
            problema(QStringLiteral("as posições 101 a 120 do registro I devem estar em branco"));
    }

    // The trailer's total is the exact sum of the coupon totals, made cents once at the end, so
    // it may exceed the sum of the coupons' truncated cents by less than a cent per coupon.
    void conferirTrailer(const QByteArray& registro) {
        conferirNumeros(registro, kNumerosTrailer);
        ResumoArquivo& resumo = m_resultado.resumo;
        const auto contagem = [](qint64 n) { return TDadosExportacao::PreencherEsquerda(QByteArray::number(n), 6, '0'); };
        if (trecho(registro, 2, 6) != contagem(resumo.itens))
            problema(QStringLiteral("o registro T conta %1 itens; o arquivo tem %2")
                         .arg(valor(trecho(registro, 2, 6)))
                         .arg(resumo.itens));
        if (trecho(registro, 21, 6) != contagem(resumo.cupons))
            problema(QStringLiteral("o registro T conta %1 cupons; o arquivo tem %2")
                         .arg(valor(trecho(registro, 21, 6)))
                         .arg(resumo.cupons));
        if (trecho(registro, 8, 13) != trecho(registro, 27, 13))
            problema(QStringLiteral("os dois totais do registro T diferem"));
        resumo.totalCentavos = valor(trecho(registro, 8, 13));
        if (qAbs(resumo.totalCentavos - m_somaCupons) >= qMax<qint64>(resumo.cupons, 1))
            problema(QStringLiteral("o total do registro T (%1 centavos) não é a soma dos cupons (%2 centavos)")
                         .arg(resumo.totalCentavos)
                         .arg(m_somaCupons));
    }

    const bool m_conferirCnpj;
    VerificacaoArquivo m_resultado;
    qint64 m_numero = 0;
    qint64 m_linhaAnterior = 0;
    char m_anterior = 0;  // type of the last record read; 0 before the first
    char m_receita = 0;
    qint64 m_somaCupons = 0;
};

}  // namespace

VerificacaoArquivo VerificarArquivoExportacao(QIODevice& arquivo, bool conferirCnpj) {
    Verificador verificador(conferirCnpj);
    qint64 numero = 0;
    while (!arquivo.atEnd()) {
        const QByteArray linha = arquivo.readLine();
        if (linha.isEmpty()) throw Erro(QStringLiteral("Não foi possível ler o arquivo. %1").arg(arquivo.errorString()));
        verificador.linha(++numero, linha);
    }
    return verificador.concluir();
}

QString DescreverProblemas(const VerificacaoArquivo& verificacao, qsizetype maximo) {
    QStringList linhas;
    for (const ProblemaArquivo& p : verificacao.problemas.first(qMin(maximo, verificacao.problemas.size())))
        linhas << (p.linha > 0 ? QStringLiteral("linha %1: %2").arg(p.linha).arg(p.texto) : p.texto);
    const qint64 omitidos = verificacao.problemasOmitidos + verificacao.problemas.size() - linhas.size();
    if (omitidos > 0) linhas << QStringLiteral("e mais %1 problemas").arg(omitidos);
    return linhas.join(QStringLiteral("\r\n"));
}
