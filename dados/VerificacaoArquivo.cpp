#include "dados/VerificacaoArquivo.h"

#include "dados/LayoutRegistros.h"
#include "dados/ValidacaoDocumento.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Erro.h"
#include "plataforma/Texto.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int kMaximoListado = 100;
constexpr qsizetype kLarguraFim = sizeof(kFimDeRegistro) - 1;

// Zeros in front, an optional minus sign, then digits: what the formatters write for a number.
bool ehNumero(QByteArrayView texto) {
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

// The zeros go first: a negative number has them in front of its sign, which toLongLong refuses.
qint64 valor(QByteArrayView texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == '0') ++i;
    return texto.sliced(i).toLongLong();
}

// Far beyond any field: saturates instead of wrapping, so the verdict stays right.
void somar(qint64& soma, qint64 parcela) {
    if (qAddOverflow(soma, parcela, &soma))
        soma = parcela > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// Lines of a device read through a buffer of a fixed size, many lines a read (a read a line cost a
// month's file a third of its check): however long a line runs, and whatever the device (a pipe,
// /dev/zero), the reader holds that much and no more, and knows a line is too long as soon as the
// longest record and its line end went by without the line's end. Each line is handed over as a
// view into the buffer, valid until the next call.
class LeitorLinhas {
public:
    enum class Leitura { Linha, Longa, Fim };

    explicit LeitorLinhas(QIODevice& dispositivo)
        : m_dispositivo(dispositivo),
          m_limite(MaiorRegistro() + kLarguraFim),
          m_buffer(kBlocoVerificacao, Qt::Uninitialized) {}

    // Linha: `linha` is the next line with its line end (the last one may have none).
    // Longa: no line end among the line's first bytes, as many as the longest record and its
    // line end; `linha` holds them, and the line goes on.
    // Fim: nothing left. A read that fails raises Erro.
    Leitura proxima(QByteArrayView& linha) {
        for (;;) {
            const QByteArrayView restante(m_buffer.constData() + m_inicio, m_fim - m_inicio);
            const qsizetype fim = restante.first(qMin(restante.size(), m_limite)).indexOf('\n');
            if (fim >= 0) return entregar(linha, fim + 1, Leitura::Linha);
            if (restante.size() >= m_limite) return entregar(linha, m_limite, Leitura::Longa);
            std::memmove(m_buffer.data(), restante.data(), size_t(restante.size()));
            m_inicio = 0;
            m_fim = restante.size();
            const qint64 lidos = m_dispositivo.read(m_buffer.data() + m_fim, m_buffer.size() - m_fim);
            if (lidos < 0)
                throw Erro(QStringLiteral("Não foi possível ler o arquivo. %1").arg(m_dispositivo.errorString()));
            if (lidos == 0) return m_fim > 0 ? entregar(linha, m_fim, Leitura::Linha) : Leitura::Fim;
            m_fim += lidos;
        }
    }

private:
    Leitura entregar(QByteArrayView& linha, qsizetype tamanho, Leitura leitura) {
        linha = QByteArrayView(m_buffer.constData() + m_inicio, tamanho);
        m_inicio += tamanho;
        return leitura;
    }

    QIODevice& m_dispositivo;
    const qsizetype m_limite;
    QByteArray m_buffer;
    qsizetype m_inicio = 0;  // the bytes not yet handed over lie in [m_inicio, m_fim)
    qsizetype m_fim = 0;
};

class Verificador {
public:
    Verificador(bool conferirCnpj, const std::function<void(QByteArrayView)>& aCadaRegistro)
        : m_conferirCnpj(conferirCnpj), m_aCadaRegistro(aCadaRegistro) {}

    void linha(qint64 numero, QByteArrayView registro) {
        m_numero = numero;
        if (registro.endsWith(kFimDeRegistro)) {
            registro.chop(kLarguraFim);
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
        const int largura = LarguraRegistro(tipo);
        if (largura < 0) {
            problema(QStringLiteral("tipo de registro desconhecido \"%1\"").arg(TextoDoArquivo(registro.first(1))));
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
            if (m_aCadaRegistro) m_aCadaRegistro(registro);
        }
        m_anterior = tipo;
        m_linhaAnterior = numero;
    }

    // A line longer than any record, of which `inicio` is the beginning. Nothing after it is
    // read: the line may never end (a file without line breaks, or a device without end).
    void linhaLonga(qint64 numero, QByteArrayView inicio) {
        m_numero = numero;
        // A CR last in the buffer may be the one before a line end just out of reach.
        conferirControles(inicio.endsWith('\r') ? inicio.chopped(1) : inicio);
        problema(QStringLiteral("linha com mais de %1 caracteres, o tamanho do maior registro; "
                                "o restante do arquivo não foi lido")
                     .arg(MaiorRegistro()));
        m_interrompido = true;
    }

    VerificacaoArquivo concluir() {
        const bool vazio = m_numero == 0;
        m_numero = 0;
        if (vazio)
            problema(QStringLiteral("o arquivo está vazio"));
        else if (m_anterior != 'T' && !m_interrompido)
            problema(QStringLiteral("o arquivo termina sem o registro T"));
        return std::move(m_resultado);
    }

private:
    void problema(const QString& texto) {
        if (m_resultado.problemas.size() < kMaximoListado)
            m_resultado.problemas.append({m_numero, texto});
        else
            ++m_resultado.problemasOmitidos;
    }

    void conferirControles(QByteArrayView registro) {
        // Looked for without stopping first, which the compiler does many bytes at a time: almost
        // every line has none.
        bool algum = false;
        for (const char c : registro) algum |= EhControle(c);
        if (!algum) return;
        const auto c = std::find_if(registro.cbegin(), registro.cend(), EhControle);
        // A NUL is named: it is what a file of zeros or a damaged copy shows first.
        if (c != registro.cend()) {
            problema(QStringLiteral("caractere de controle %1(código %2) na posição %3")
                         .arg(*c == '\0' ? QStringLiteral("NUL ") : QString())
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

    void conferirNumeros(QByteArrayView registro) {
        for (const CampoRegistro& campo : CamposDoRegistro(registro[0])) {
            if (campo.numerico() && !ehNumero(campo.Trecho(registro)))
                problema(QStringLiteral("campo \"%1\" (posição %2) não é numérico: \"%3\"")
                             .arg(QString::fromUtf8(campo.nome))
                             .arg(campo.posicao)
                             .arg(TextoDoArquivo(campo.Trecho(registro))));
        }
    }

    void conferirCampos(char tipo, QByteArrayView registro) {
        conferirNumeros(registro);
        switch (tipo) {
            case 'H': return conferirHeader(registro);
            case 'C': return conferirCupom(registro);
            case 'I': return conferirItem(registro);
            default: return conferirTrailer(registro);
        }
    }

    void conferirHeader(QByteArrayView registro) {
        ResumoArquivo& resumo = m_resultado.resumo;
        resumo.cnpj = CampoCnpj.Trecho(registro).toByteArray();
        resumo.cnpjValido = ehNumero(resumo.cnpj) && ValidarDocumento(QString::fromLatin1(resumo.cnpj));
        QByteArrayView nome = CampoRazaoSocialMatriz.Trecho(registro);
        while (nome.endsWith(' ')) nome.chop(1);
        resumo.nome = nome.toByteArray();
        resumo.geracao = QDateTime::fromString(QString::fromLatin1(CampoDataGeracao.Trecho(registro)),
                                               QString::fromLatin1(CampoDataGeracao.modelo));
        if (!resumo.geracao.isValid()) problema(QStringLiteral("data e hora da geração inválidas"));
        if (m_conferirCnpj && !resumo.cnpjValido)
            problema(QStringLiteral("CNPJ %1 com dígitos verificadores inválidos").arg(TextoDoArquivo(resumo.cnpj)));
        if (CampoVersaoLayout.Trecho(registro) != CampoVersaoLayout.Constante())
            problema(QStringLiteral("o registro H deve terminar com \"%1\"")
                         .arg(QString::fromLatin1(CampoVersaoLayout.modelo)));
    }

    void conferirCupom(QByteArrayView registro) {
        const char receita = CampoReceita.Trecho(registro).at(0);
        if (receita != 'S' && receita != 'N')
            problema(QStringLiteral("indicador de receita \"%1\" (posição %2); deve ser S ou N")
                         .arg(TextoDoArquivo(CampoReceita.Trecho(registro)))
                         .arg(CampoReceita.posicao));
        else if (m_receita != 0 && receita != m_receita)
            problema(QStringLiteral("indicador de receita \"%1\" difere do primeiro cupom (\"%2\")")
                         .arg(QChar::fromLatin1(receita), QChar::fromLatin1(m_receita)));
        else
            m_receita = receita;
        const qint64 centavos = valor(CampoTotalCupom.Trecho(registro));
        somar(m_somaCupons, centavos);
        // The coupon's exact total has four decimals and its cents are cut toward zero, so it
        // lies within 0.0099 of them on the side away from zero (either side for 0 cents); the
        // range is kept in units of 0.0001.
        somar(m_minimoExato, 100 * centavos - (centavos <= 0 ? 99 : 0));
        somar(m_maximoExato, 100 * centavos + (centavos >= 0 ? 99 : 0));
    }

    void conferirItem(QByteArrayView registro) {
        if (CampoReservadoItem.Trecho(registro) != CampoReservadoItem.Constante())
            problema(QStringLiteral("as posições %1 a %2 do registro I devem estar em branco")
                         .arg(CampoReservadoItem.posicao)
                         .arg(CampoReservadoItem.fim()));
    }

    void conferirTrailer(QByteArrayView registro) {
        ResumoArquivo& resumo = m_resultado.resumo;
        conferirContagem(registro, CampoItens, resumo.itens, QStringLiteral("itens"));
        conferirContagem(registro, CampoCupons, resumo.cupons, QStringLiteral("cupons"));
        if (CampoTotalItens.Trecho(registro) != CampoTotalCupons.Trecho(registro))
            problema(QStringLiteral("os dois totais do registro T diferem"));
        resumo.totalCentavos = valor(CampoTotalItens.Trecho(registro));
        conferirTotal(resumo.totalCentavos);
    }

    // The count the file really has, not the count cut to the field's width.
    void conferirContagem(QByteArrayView registro, const CampoRegistro& campo, qint64 real, const QString& nome) {
        const qint64 escrito = valor(campo.Trecho(registro));
        if (!campo.Cabe(real))
            problema(QStringLiteral("o arquivo tem %1 %2, que não cabem no campo \"%3\" do registro T (%4 dígitos)")
                         .arg(real)
                         .arg(nome, QString::fromUtf8(campo.nome))
                         .arg(campo.largura));
        else if (escrito != real)
            problema(QStringLiteral("o registro T conta %1 %2; o arquivo tem %3").arg(escrito).arg(nome).arg(real));
    }

    // The trailer's total is the exact sum of the coupon totals made cents once at the end, so
    // it lies in the range that sum may have, cut toward zero the same way.
    void conferirTotal(qint64 total) {
        const qint64 menor = m_minimoExato / 100;
        const qint64 maior = m_maximoExato / 100;
        const CampoRegistro& campo = CampoTotalItens;
        if (!campo.Cabe(std::clamp<qint64>(0, menor, maior)))
            problema(
                QStringLiteral("a soma dos cupons (%1 centavos) não cabe no campo \"%2\" do registro T (%3 dígitos)")
                    .arg(m_somaCupons)
                    .arg(QString::fromUtf8(campo.nome))
                    .arg(campo.largura));
        else if (total < menor || total > maior)
            problema(QStringLiteral("o total do registro T (%1 centavos) não é a soma dos cupons (%2 centavos)")
                         .arg(total)
                         .arg(m_somaCupons));
    }

    const bool m_conferirCnpj;
    const std::function<void(QByteArrayView)>& m_aCadaRegistro;
    VerificacaoArquivo m_resultado;
    qint64 m_numero = 0;
    qint64 m_linhaAnterior = 0;
    char m_anterior = 0;  // type of the last record read; 0 before the first
    char m_receita = 0;
    qint64 m_somaCupons = 0;   // of the C records' cents
    qint64 m_minimoExato = 0;  // the least and the most the coupons' exact totals add up to, in 0.0001
    qint64 m_maximoExato = 0;
    bool m_interrompido = false;  // a line too long ended the reading
};

}  // namespace

VerificacaoArquivo VerificarArquivoExportacao(QIODevice& arquivo, bool conferirCnpj) {
    return VerificarArquivoExportacao(arquivo, conferirCnpj, {});
}

VerificacaoArquivo VerificarArquivoExportacao(QIODevice& arquivo, bool conferirCnpj,
                                              const std::function<void(QByteArrayView)>& aCadaRegistro) {
    Verificador verificador(conferirCnpj, aCadaRegistro);
    LeitorLinhas leitor(arquivo);
    QByteArrayView linha;
    for (qint64 numero = 1;; ++numero) {
        const LeitorLinhas::Leitura leitura = leitor.proxima(linha);
        if (leitura == LeitorLinhas::Leitura::Fim) break;
        if (leitura == LeitorLinhas::Leitura::Longa) {
            verificador.linhaLonga(numero, linha);
            break;
        }
        verificador.linha(numero, linha);
    }
    return verificador.concluir();
}

QString TextoDoArquivo(QByteArrayView bytes) { return EscaparControles(cp1252::decodificar(bytes)); }

QString DescreverProblemas(const VerificacaoArquivo& verificacao, qsizetype maximo) {
    QStringList linhas;
    for (const ProblemaArquivo& p : verificacao.problemas.first(qMin(maximo, verificacao.problemas.size())))
        linhas << (p.linha > 0 ? QStringLiteral("linha %1: %2").arg(p.linha).arg(p.texto) : p.texto);
    const qint64 omitidos = verificacao.problemasOmitidos + verificacao.problemas.size() - linhas.size();
    if (omitidos > 0) linhas << QStringLiteral("e mais %1 problemas").arg(omitidos);
    return linhas.join(QStringLiteral("\r\n"));
}
