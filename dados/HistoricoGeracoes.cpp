/*
 * Keeps an output folder's history: replaced export files are renamed into a subfolder, and each
 * generation is appended as one compact JSON line to a record there. AcrescentarAoHistorico writes
 * lines built by LinhaDoHistorico, and LerHistorico parses them back through lerLinha. The writer
 * and the reader must agree on field names and formats: kFormatoMomento, kFormatoData, and money
 * as signed text with two decimals. CaminhoDaEntrada and EntradaAnterior walk the oldest-first
 * list by case-insensitive file name to find where an entry's file lives now.
 */
#include "dados/HistoricoGeracoes.h"

#include "dados/ArquivoExportacao.h"
#include "dados/LayoutRegistros.h"
#include "plataforma/Erro.h"
#include "plataforma/Pastas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

const QString kPasta = QStringLiteral("Histórico");
const QString kRegistro = QStringLiteral("Gerações.jsonl");
const QString kFormatoMomento = QStringLiteral("yyyy-MM-ddTHH:mm:ss");
const QString kFormatoData = QStringLiteral("yyyy-MM-dd");

QString nativo(const QString& caminho) { return QDir::toNativeSeparators(caminho); }

// mkpath also succeeds when the folder already exists, so this is safe to call before every write
// or move.
void criarPasta(const QString& diretorio) {
    if (!QDir().mkpath(PastaHistorico(diretorio)))
        throw Erro(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(PastaHistorico(diretorio)));
}

// The generation time its H record holds; invalid when the file does not start with one.
QDateTime geradoEm(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) return {};
    // Reads only the H record's fixed width. A shorter file, or one not starting with 'H', yields
    // an invalid time, and nomeNoHistorico then falls back to the last-modified time.
    const QByteArray linha = arquivo.read(LarguraRegistro('H'));
    if (linha.size() != LarguraRegistro('H') || linha.at(0) != 'H') return {};
    // The field's bytes are read as Latin-1 and parsed with the field's own pattern, so a
    // malformed date also gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromLatin1(CampoDataGeracao.Trecho(linha)),
                                 QString::fromLatin1(CampoDataGeracao.modelo));
}

QString nomeNoHistorico(const QString& caminho, int vez) {
    const QFileInfo info(caminho);
    QDateTime momento = geradoEm(caminho);
    if (!momento.isValid()) momento = info.lastModified();
    // For "X_012024.TXT" generated 2024-02-05 10:30 this gives "X_012024 gerado em 2024-02-05
    // 10h30.TXT", and vez 2 adds " (2)" before the suffix. completeBaseName keeps every dot but
    // the last.
    QString nome = QStringLiteral("%1 gerado em %2")
                       .arg(info.completeBaseName(), momento.toString(QStringLiteral("yyyy-MM-dd HH'h'mm")));
    if (vez > 1) nome += QStringLiteral(" (%1)").arg(vez);
    return nome + u'.' + info.suffix();
}

}  // namespace

QString PastaHistorico(const QString& diretorio) { return nativo(ComSeparadorFinal(diretorio) + kPasta); }

QString ArquivoRegistroHistorico(const QString& diretorio) {
    return nativo(ComSeparadorFinal(PastaHistorico(diretorio)) + kRegistro);
}

QByteArray LinhaDoHistorico(const EntradaHistorico& e) {
    // These field names must match the ones lerLinha reads. The total's sign is written apart
    // because -5 centavos has quotient 0 and would otherwise lose it: -5 gives "-0.05", and 12345
    // gives "123.45".
    const QJsonObject objeto{
        {QStringLiteral("momento"), e.momento.toString(kFormatoMomento)},
        {QStringLiteral("computador"), e.computador},
        {QStringLiteral("usuario"), e.usuario},
        {QStringLiteral("versao"), e.versao},
        {QStringLiteral("empresa"), e.empresa},
        {QStringLiteral("nome_empresa"), e.nomeEmpresa},
        {QStringLiteral("vendas"), NomeDoTipo(e.comReceita)},
        {QStringLiteral("data"),
         e.tipoData == TipoData::Lancamento ? QStringLiteral("lançamento") : QStringLiteral("vencimento")},
        {QStringLiteral("de"), e.de.toString(kFormatoData)},
        {QStringLiteral("ate"), e.ate.toString(kFormatoData)},
        {QStringLiteral("arquivo"), e.arquivo},
        {QStringLiteral("cupons"), e.cupons},
        {QStringLiteral("itens"), e.itens},
        // Money as text with its two decimals: a JSON number may pass through a double.
        {QStringLiteral("total"), QStringLiteral("%1%2.%3")
                                      .arg(e.totalCentavos < 0 ? QStringLiteral("-") : QString())
                                      .arg(qAbs(e.totalCentavos / 100))
                                      .arg(qAbs(e.totalCentavos % 100), 2, 10, QLatin1Char('0'))},
        {QStringLiteral("sha256"), e.sha256},
        {QStringLiteral("substituiu"), e.substituido},
    };
    // Compact output keeps the whole object on one line, which the one-entry-a-line reader depends
    // on.
    return QJsonDocument(objeto).toJson(QJsonDocument::Compact) + '\n';
}

namespace {

std::optional<EntradaHistorico> lerLinha(const QByteArray& linha) {
    QJsonParseError erro;
    const QJsonDocument documento = QJsonDocument::fromJson(linha, &erro);
    // Any line that is not a JSON object, a torn one included, becomes nullopt.
    if (erro.error != QJsonParseError::NoError || !documento.isObject()) return std::nullopt;
    const QJsonObject o = documento.object();
    EntradaHistorico e;
    e.momento = QDateTime::fromString(o.value(QStringLiteral("momento")).toString(), kFormatoMomento);
    e.arquivo = o.value(QStringLiteral("arquivo")).toString();
    // Only momento and arquivo are required. Every other missing field takes its default (empty,
    // 0, false, Lancamento), so entries with fewer fields still load.
    if (!e.momento.isValid() || e.arquivo.isEmpty()) return std::nullopt;
    e.computador = o.value(QStringLiteral("computador")).toString();
    e.usuario = o.value(QStringLiteral("usuario")).toString();
    e.versao = o.value(QStringLiteral("versao")).toString();
    e.empresa = o.value(QStringLiteral("empresa")).toInt();
    e.nomeEmpresa = o.value(QStringLiteral("nome_empresa")).toString();
    e.comReceita = o.value(QStringLiteral("vendas")).toString() == NomeDoTipo(true);
    e.tipoData = o.value(QStringLiteral("data")).toString() == QStringLiteral("vencimento") ? TipoData::Vencimento
                                                                                            : TipoData::Lancamento;
    e.de = QDate::fromString(o.value(QStringLiteral("de")).toString(), kFormatoData);
    e.ate = QDate::fromString(o.value(QStringLiteral("ate")).toString(), kFormatoData);
    e.cupons = o.value(QStringLiteral("cupons")).toInteger();
    e.itens = o.value(QStringLiteral("itens")).toInteger();
    const QString total = o.value(QStringLiteral("total")).toString();
    const qsizetype ponto = total.indexOf(u'.');
    // "-123.45" parses as 123 * 100 + 45 = 12345, and the sign comes back from the leading '-'.
    // qAbs keeps the integer part positive, so "-0.05" gives -5 rather than +5.
    const qint64 absoluto = qAbs(total.left(ponto).toLongLong()) * 100 + total.mid(ponto + 1).toLongLong();
    e.totalCentavos = total.startsWith(u'-') ? -absoluto : absoluto;
    e.sha256 = o.value(QStringLiteral("sha256")).toString();
    e.substituido = o.value(QStringLiteral("substituiu")).toString();
    return e;
}

}  // namespace

void AcrescentarAoHistorico(const QString& diretorio, const QList<EntradaHistorico>& entradas) {
    const QString caminho = ArquivoRegistroHistorico(diretorio);
    const auto falhar = [&](const QString& motivo) {
        throw Erro(QStringLiteral("Não foi possível gravar o registro das gerações \"%1\". %2").arg(caminho, motivo));
    };
    if (entradas.isEmpty()) return;
    criarPasta(diretorio);
    QFile registro(caminho);
    // Append sends every write to the end; ReadWrite is needed so the last byte can be read back.
    if (!registro.open(QIODevice::ReadWrite | QIODevice::Append)) falhar(registro.errorString());
    QByteArray bytes;
    // A crash may have left the last entry without its line end: it stays a line of its own.
    if (registro.size() > 0) {
        if (!registro.seek(registro.size() - 1)) falhar(registro.errorString());
        if (registro.read(1) != "\n") bytes += '\n';
    }
    for (const EntradaHistorico& entrada : entradas) bytes += LinhaDoHistorico(entrada);
    // One write of whole lines: a cut leaves at most the last one torn, never an earlier one.
    if (registro.write(bytes) != bytes.size() || !registro.flush()) falhar(registro.errorString());
}

QList<EntradaHistorico> LerHistorico(const QString& diretorio) {
    QFile registro(ArquivoRegistroHistorico(diretorio));
    if (!registro.exists()) return {};
    if (!registro.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o registro das gerações \"%1\". %2")
                       .arg(nativo(registro.fileName()), registro.errorString()));
    QList<EntradaHistorico> entradas;
    while (!registro.atEnd()) {
        if (const auto entrada = lerLinha(registro.readLine())) entradas << *entrada;
    }
    return entradas;
}

QString GuardarNoHistorico(const QString& caminho, const QString& diretorio) {
    criarPasta(diretorio);
    const QDir pasta(PastaHistorico(diretorio));
    QString nome;
    // Tries vez 1, 2, 3 and on until the name is free in the history folder; the empty start
    // forces the first try.
    for (int vez = 1; nome.isEmpty() || pasta.exists(nome); ++vez) nome = nomeNoHistorico(caminho, vez);
    // QFile::rename never takes the place of an existing file.
    QFile arquivo(caminho);
    if (!arquivo.rename(pasta.filePath(nome)))
        throw Erro(QStringLiteral("Não foi possível guardar o arquivo anterior \"%1\" na pasta \"%2\". %3")
                       .arg(nativo(caminho), PastaHistorico(diretorio), arquivo.errorString()));
    return nome;
}

// Suppose entry 0 is "A.TXT", entry 1 is "B.TXT", and entry 2 is "a.txt", which replaced the file
// moved to "A gerado em ….TXT". For indice 0 the search stops at entry 2 and returns that history
// name. For indice 2 there is no later match, so the file is the one in the output folder. A later
// entry of the same name that replaced nothing leaves no file for this one, so the result is
// empty.
QString CaminhoDaEntrada(const QString& diretorio, const QList<EntradaHistorico>& entradas, qsizetype indice) {
    const QString& nome = entradas.at(indice).arquivo;
    for (qsizetype i = indice + 1; i < entradas.size(); ++i) {
        if (entradas.at(i).arquivo.compare(nome, Qt::CaseInsensitive) != 0) continue;
        if (entradas.at(i).substituido.isEmpty()) return {};
        return nativo(ComSeparadorFinal(PastaHistorico(diretorio)) + entradas.at(i).substituido);
    }
    return nativo(ComSeparadorFinal(diretorio) + nome);
}

// Scans backwards from just before indice, so the nearest earlier entry of the same name wins;
// indice 0 gives -1 at once.
qsizetype EntradaAnterior(const QList<EntradaHistorico>& entradas, qsizetype indice) {
    for (qsizetype i = indice - 1; i >= 0; --i) {
        if (entradas.at(i).arquivo.compare(entradas.at(indice).arquivo, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString DescreverEntrada(const EntradaHistorico& e) {
    return QStringLiteral("%1, empresa %2 - %3, %4 a %5")
        .arg(NomeDoTipo(e.comReceita), QString::number(e.empresa), e.nomeEmpresa,
             e.de.toString(QStringLiteral("dd/MM/yyyy")), e.ate.toString(QStringLiteral("dd/MM/yyyy")));
}

QString RecusaDestinoDeRelatorio(const QString& caminho, const QString& diretorio) {
    // With a blank output directory there is nothing to protect, so any destination passes.
    if (diretorio.trimmed().isEmpty()) return {};
    const QFileInfo destino(caminho);
    // The same folder however it was reached; a Windows folder takes names in any case.
    const auto mesmaPasta = [&](const QString& pasta) {
        // canonicalFilePath resolves links and "..", and is empty for a path that does not exist.
        return QFileInfo(pasta).canonicalFilePath().compare(QFileInfo(destino.absolutePath()).canonicalFilePath(),
                                                            Qt::CaseInsensitive) == 0;
    };
    const QString nativo = QDir::toNativeSeparators(destino.absoluteFilePath());
    if (mesmaPasta(PastaHistorico(diretorio)))
        return QStringLiteral(
                   "O relatório não pode ser gravado em \"%1\": a pasta \"%2\" guarda os arquivos gerados "
                   "antes e o registro das gerações. Escolha outra pasta.")
            .arg(nativo, PastaHistorico(diretorio));
    // In the output folder itself, only names EhArquivoDeExportacao recognises are refused; a
    // report under any other name may be saved there.
    if (mesmaPasta(diretorio) && EhArquivoDeExportacao(destino.fileName()))
        return QStringLiteral(
                   "O relatório não pode ser gravado em \"%1\": esse é um arquivo de exportação da pasta de "
                   "saída, e seria substituído pelo relatório. Escolha outro nome.")
            .arg(nativo);
    return {};
}
