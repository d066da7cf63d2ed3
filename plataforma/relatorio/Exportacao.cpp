#include "Exportacao.h"

#include "Erro.h"
#include "Formatos.h"

#include <QDir>
#include <QSaveFile>

QString ExtensaoArquivo(FormatoExportacao formato) {
    switch (formato) {
    case FormatoExportacao::Pdf:
        return QStringLiteral("pdf");
    case FormatoExportacao::Excel:
        return QStringLiteral("xlsx");
    case FormatoExportacao::Word:
        return QStringLiteral("docx");
    case FormatoExportacao::Texto:
        return QStringLiteral("txt");
    }
    Q_UNREACHABLE();
}

void ExportarRelatorio(const RelatorioPreparado& relatorio, FormatoExportacao formato, const QString& caminho) {
    QSaveFile arquivo(caminho);
    const auto falha = [&] {
        return Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                        .arg(QDir::toNativeSeparators(caminho), arquivo.errorString()));
    };
    if (!arquivo.open(QIODevice::WriteOnly))
        throw falha();
    switch (formato) {
    case FormatoExportacao::Pdf:
        GerarPdf(relatorio, arquivo);
        break;
    case FormatoExportacao::Excel:
        GerarXlsx(relatorio, arquivo);
        break;
    case FormatoExportacao::Word:
        GerarDocx(relatorio, arquivo);
        break;
    case FormatoExportacao::Texto:
        GerarTexto(relatorio, arquivo);
        break;
    }
    if (!arquivo.commit())
        throw falha();
}
