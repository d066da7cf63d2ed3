/*
 * Compares two export files coupon by coupon while each one is verified. A LeitorCupons is fed
 * every record of one file in a single pass and keeps, for each coupon, a ResumoCupom keyed by
 * ChaveCupom, along with the file's order. CompararArquivos walks the newer file's coupons against
 * the older one's and erases each match from the older table, so whatever is left there is the
 * removed coupons. ResumirDiferencas and ListarDiferencas turn the result into text.
 */
#include "dados/ComparacaoArquivos.h"

#include "dados/LayoutRegistros.h"
#include "plataforma/Erro.h"
#include "plataforma/Money.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Branch code (its four characters in one number), document number, and how many coupons of the
// same pair came before it in its file.
struct ChaveCupom {
    quint32 filial = 0;
    qint64 documento = 0;
    int ocorrencia = 0;
    friend bool operator==(const ChaveCupom&, const ChaveCupom&) = default;
};

size_t qHash(const ChaveCupom& chave, size_t semente = 0) {
    return qHashMulti(semente, chave.filial, chave.documento, chave.ocorrencia);
}

// Packs the bytes first to last, with the first in the highest byte: "0001" becomes 0x30303031.
// textoFilial undoes this for a field of CampoCodigoFilial's width.
quint32 codigoFilial(QByteArrayView texto) {
    quint32 codigo = 0;
    for (const char c : texto) codigo = (codigo << 8) | quint8(c);
    return codigo;
}

QString textoFilial(quint32 codigo) {
    QByteArray texto(CampoCodigoFilial.largura, Qt::Uninitialized);
    for (int i = CampoCodigoFilial.largura - 1; i >= 0; --i, codigo >>= 8) texto[i] = char(codigo & 0xFF);
    return QString::fromLatin1(texto);
}

// What is kept of a coupon: enough to tell whether it changed, never its records. The date stays
// as the file's digits: only a coupon that changed is ever listed with it.
struct ResumoCupom {
    std::array<char, CampoDataVenda.largura> data{};
    qint64 total = 0;
    qint64 itens = 0;
    // MD5 of its C record after the branch code and of its I records: a change of any field.
    std::array<char, 16> assinatura{};
};

// The coupons of one file, in its order. The digest of a coupon is closed when the next
// coupon or the trailer comes.
class LeitorCupons {
public:
    void registro(QByteArrayView registro) {
        switch (registro.at(0)) {
            case 'C': return abrir(registro);
            case 'I':
                ++m_atual.itens;
                m_assinatura.addData(registro);
                return;
            case 'T': return fechar();
            default: return;
        }
    }
    QHash<ChaveCupom, ResumoCupom>& cupons() { return m_cupons; }
    const QList<ChaveCupom>& ordem() const { return m_ordem; }

private:
    void abrir(QByteArrayView registro) {
        fechar();
        m_chave = {codigoFilial(CampoCodigoFilial.Trecho(registro)), CampoDocumentoFiscal.Trecho(registro).toLongLong(),
                   0};
        // A pair seen before gets the next count: rare, so looked for instead of counted.
        while (m_cupons.contains(m_chave)) ++m_chave.ocorrencia;
        m_atual = {};
        const QByteArrayView data = CampoDataVenda.Trecho(registro);
        std::copy(data.cbegin(), data.cend(), m_atual.data.begin());
        m_atual.total = CampoTotalCupom.Trecho(registro).toLongLong();
        m_assinatura.reset();
        // The digest starts with the C record from the end of the branch code onward; the bytes
        // before that point stay out of it, so they never make a coupon count as changed.
        m_assinatura.addData(registro.sliced(CampoCodigoFilial.fim()));
        m_aberto = true;
    }

    void fechar() {
        // With nothing open (a T before any C, or a second T), nothing is added.
        if (!m_aberto) return;
        const QByteArray assinatura = m_assinatura.result();
        // An MD5 result is 16 bytes, which is the array's size.
        std::copy_n(assinatura.constData(), m_atual.assinatura.size(), m_atual.assinatura.begin());
        m_cupons.insert(m_chave, m_atual);
        m_ordem.append(m_chave);
        m_aberto = false;
    }

    QHash<ChaveCupom, ResumoCupom> m_cupons;
    QList<ChaveCupom> m_ordem;
    ChaveCupom m_chave;
    ResumoCupom m_atual;
    QCryptographicHash m_assinatura{QCryptographicHash::Md5};
    bool m_aberto = false;
};

// Verifies the file and reads its coupons in the same pass.
ResumoArquivo lerCupons(const QString& caminho, LeitorCupons& leitor) {
    const QString nome = QDir::toNativeSeparators(caminho);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo \"%1\". %2").arg(nome, arquivo.errorString()));
    const VerificacaoArquivo verificacao =
        VerificarArquivoExportacao(arquivo, false, [&](QByteArrayView r) { leitor.registro(r); });
    if (!verificacao.valido())
        throw Erro(QStringLiteral("O arquivo \"%1\" não passou na verificação.\r\n%2")
                       .arg(nome, DescreverProblemas(verificacao, 5)));
    return verificacao.resumo;
}

// The coupon as the lists name it, with the date of `resumo`.
DiferencaCupom diferenca(MudancaCupom mudanca, const ChaveCupom& chave, const ResumoCupom& resumo) {
    DiferencaCupom d;
    d.mudanca = mudanca;
    d.filial = textoFilial(chave.filial);
    d.documento = chave.documento;
    d.data = QDate::fromString(QString::fromLatin1(resumo.data.data(), resumo.data.size()),
                               QString::fromLatin1(CampoDataVenda.modelo));
    return d;
}

// The singular is chosen only for exactly 1; 0 takes the plural, as in "0 removidos".
QString plural(int n, const char* singular, const char* varios) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? singular : varios));
}

// 5 gives "+5", -3 gives "-3" and 0 gives "0".
QString comSinal(qint64 n) { return n > 0 ? QStringLiteral("+%1").arg(n) : QString::number(n); }

// "+R$ 1,00", "-R$ 1,00": the sign of a difference before the money.
QString reaisComSinal(qint64 centavos) {
    // Reais is only handed amounts of zero or more; the sign is written in front of it.
    if (centavos > 0) return QStringLiteral("+") + Reais(centavos);
    if (centavos < 0) return QStringLiteral("-") + Reais(-centavos);
    return Reais(0);
}

}  // namespace

ComparacaoArquivos CompararArquivos(const QString& antes, const QString& depois) {
    ComparacaoArquivos c;
    LeitorCupons anterior;
    c.antes = lerCupons(antes, anterior);
    LeitorCupons novo;
    c.depois = lerCupons(depois, novo);
    QHash<ChaveCupom, ResumoCupom>& restantes = anterior.cupons();
    // Example: the older file holds A and B, the newer holds A unchanged and C. A matches and is
    // erased; C is not found, so it is Novo; B stays in restantes, and the second loop lists it as
    // Removido.
    for (const ChaveCupom& chave : novo.ordem()) {
        const ResumoCupom& agora = novo.cupons()[chave];
        const auto achado = restantes.constFind(chave);
        // The same key with the same digest means an unchanged coupon; erasing it keeps it out of
        // the removed pass.
        if (achado != restantes.constEnd() && achado->assinatura == agora.assinatura) {
            restantes.erase(achado);
            continue;
        }
        DiferencaCupom d =
            diferenca(achado == restantes.constEnd() ? MudancaCupom::Novo : MudancaCupom::Alterado, chave, agora);
        d.totalDepois = agora.total;
        d.itensDepois = agora.itens;
        if (achado != restantes.constEnd()) {
            d.totalAntes = achado->total;
            d.itensAntes = achado->itens;
            restantes.erase(achado);
            ++c.alterados;
        } else {
            ++c.novos;
        }
        c.diferencas.append(d);
    }
    // Walking the older file's order rather than the hash keeps the removed coupons in file order.
    for (const ChaveCupom& chave : anterior.ordem()) {
        const auto achado = restantes.constFind(chave);
        if (achado == restantes.constEnd()) continue;
        DiferencaCupom d = diferenca(MudancaCupom::Removido, chave, *achado);
        d.totalAntes = achado->total;
        d.itensAntes = achado->itens;
        c.diferencas.append(d);
        ++c.removidos;
    }
    return c;
}

QString ResumirDiferencas(const ComparacaoArquivos& c) {
    // The item and total differences come from the two files' own summaries, not from the listed
    // coupons.
    const qint64 itens = c.depois.itens - c.antes.itens;
    const qint64 total = c.depois.totalCentavos - c.antes.totalCentavos;
    if (c.diferencas.isEmpty()) return QStringLiteral("nenhum cupom mudou");
    return QStringLiteral("%1, %2, %3; itens %4; total %5")
        .arg(plural(c.novos, "cupom novo", "cupons novos"), plural(c.removidos, "removido", "removidos"),
             plural(c.alterados, "alterado", "alterados"), comSinal(itens), reaisComSinal(total));
}

QString ListarDiferencas(const ComparacaoArquivos& c, qsizetype maximo) {
    QStringList linhas;
    // With 12 differences and maximo 10, ten lines are written and the closing line reads "e mais
    // 2 cupons".
    for (const DiferencaCupom& d : c.diferencas.first(qMin(maximo, c.diferencas.size()))) {
        QString mudanca;
        switch (d.mudanca) {
            case MudancaCupom::Novo:
                mudanca = QStringLiteral("novo, %1, %2")
                              .arg(plural(int(d.itensDepois), "item", "itens"), Reais(d.totalDepois));
                break;
            case MudancaCupom::Removido:
                mudanca = QStringLiteral("removido, %1, %2")
                              .arg(plural(int(d.itensAntes), "item", "itens"), Reais(d.totalAntes));
                break;
            case MudancaCupom::Alterado:
                mudanca = QStringLiteral("alterado, itens %1 → %2, %3 → %4")
                              .arg(d.itensAntes)
                              .arg(d.itensDepois)
                              .arg(Reais(d.totalAntes), Reais(d.totalDepois));
                break;
        }
        linhas << QStringLiteral("Filial %1, documento %2, %3: %4")
                      .arg(d.filial, QString::number(d.documento), d.data.toString(QStringLiteral("dd/MM/yyyy")),
                           mudanca);
    }
    if (c.diferencas.size() > linhas.size())
        linhas << QStringLiteral("e mais %1 cupons").arg(c.diferencas.size() - linhas.size());
    return linhas.join(QStringLiteral("\r\n"));
}
