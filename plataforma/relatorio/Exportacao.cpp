/*
 * Carries an export from the chosen format to a file that appears only when complete.
 * ExportarRelatorio opens a QSaveFile, wraps it in Destino, and hands that device and a
 * ContagemPaginas to the format's generator. The counter asks AndamentoExportacao before the first
 * page and after each one, and throws ExportacaoCancelada to stop. Destino catches write errors
 * and cancels the save; the error is reported once the generator returns, before commit. The
 * lookups over TiposExportacao turn formats, extensions and command-line words into their kinds.
 */
#include "plataforma/relatorio/Exportacao.h"

#include "plataforma/Erro.h"
#include "plataforma/relatorio/Formatos.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Passes the exporter's bytes on to the file. A short write (a full disk) cancels the file, so
// that it cannot replace the old one, and keeps the reason; the exporter need not look.
class Destino : public QIODevice {
public:
    // Opened unbuffered, so each write of the exporter reaches writeData at once and a failure is
    // seen on that very write.
    explicit Destino(QSaveFile& arquivo) : m_arquivo(arquivo) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    const QString& erro() const { return m_erro; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* dados, qint64 tamanho) override {
        // After the first failure every later write fails too, so the exporter's remaining pieces
        // go nowhere.
        if (!m_erro.isEmpty()) return -1;
        if (m_arquivo.write(dados, tamanho) != tamanho) {
            m_erro = m_arquivo.errorString();
            m_arquivo.cancelWriting();
            return -1;
        }
        return tamanho;
    }

private:
    QSaveFile& m_arquivo;
    QString m_erro;
};

}  // namespace

ContagemPaginas::ContagemPaginas(AndamentoExportacao* andamento, int total) : m_andamento(andamento), m_total(total) {
    perguntar();
}

void ContagemPaginas::feita() {
    ++m_feitas;
    perguntar();
}

void ContagemPaginas::perguntar() const {
    // With a null andamento the export never stops early.
    if (m_andamento && m_andamento->parar(m_feitas, m_total)) throw ExportacaoCancelada();
}

const TipoExportacao& TipoDe(FormatoExportacao formato) {
    for (const TipoExportacao& tipo : TiposExportacao) {
        if (tipo.formato == formato) return tipo;
    }
    // Each of the enum's five values has an entry in TiposExportacao, so the loop always returns.
    Q_UNREACHABLE();
}

const TipoExportacao* TipoDaExtensao(const QString& extensao, Qt::CaseSensitivity caso) {
    for (const TipoExportacao& tipo : TiposExportacao) {
        if (extensao.compare(QLatin1String(tipo.extensao), caso) == 0) return &tipo;
    }
    return nullptr;
}

const TipoExportacao* TipoDaPalavra(const QString& palavra) {
    for (const TipoExportacao& tipo : TiposExportacao) {
        // Compared case-sensitively: "PDF" is not a word the command line knows.
        if (palavra == QLatin1String(tipo.palavra)) return &tipo;
    }
    return nullptr;
}

QString ExtensaoArquivo(FormatoExportacao formato) { return QString::fromLatin1(TipoDe(formato).extensao); }

QString FiltroArquivo(FormatoExportacao formato) {
    const TipoExportacao& tipo = TipoDe(formato);
    // For instance "Planilha do Excel (*.xlsx)".
    return QStringLiteral("%1 (*.%2)").arg(QString::fromUtf8(tipo.descricao), QLatin1String(tipo.extensao));
}

void ExportarRelatorio(const RelatorioPreparado& relatorio, FormatoExportacao formato, const QString& caminho,
                       AndamentoExportacao* andamento) {
    // Made first, so the first question comes before the file is opened. A cancel, then or later,
    // unwinds past arquivo, whose destructor drops the uncommitted copy.
    ContagemPaginas paginas(andamento, int(relatorio.paginas.size()));
    QSaveFile arquivo(caminho);
    Destino destino(arquivo);
    const auto falha = [&](const QString& motivo) {
        return Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                        .arg(QDir::toNativeSeparators(caminho), motivo));
    };
    // A save through a link writes wherever the link points: a link left in the output folder
    // would have the report replace any file of the user's.
    if (QFileInfo(caminho).isSymLink())
        throw falha(QStringLiteral("o destino é um link simbólico; escolha outro nome ou apague o link."));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) throw falha(arquivo.errorString());
    switch (formato) {
        case FormatoExportacao::Pdf: GerarPdf(relatorio, destino, paginas); break;
        case FormatoExportacao::Excel: GerarXlsx(relatorio, destino, paginas); break;
        case FormatoExportacao::Word: GerarDocx(relatorio, destino, paginas); break;
        case FormatoExportacao::Texto: GerarTexto(relatorio, destino, paginas); break;
        case FormatoExportacao::PlanilhaDados: GerarPlanilhaDados(relatorio, destino, paginas); break;
    }
    // A commit after a cancelled write fails as well, so Destino's reason comes first: it is the
    // one that tells why the file was lost.
    if (!destino.erro().isEmpty() || !arquivo.commit())
        throw falha(destino.erro().isEmpty() ? arquivo.errorString() : destino.erro());
}
