/*
 * Checks a generation's settings and period before it runs, and builds the Portuguese texts both
 * front ends show. Each Recusa function returns the first reason that refuses, or an empty string
 * when nothing does, so callers only test for emptiness. The CNPJ check strips the mask's
 * punctuation, then requires fourteen digits that pass ValidarDocumento.
 */
#include "dados/Geracao.h"

#include "dados/ValidacaoDocumento.h"
#include "plataforma/Arquivos.h"
#include "plataforma/Pastas.h"
#include "plataforma/Texto.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kAcesse = QStringLiteral("Configurações ->  Configurações gerais");

// The H record carries the CNPJ's digits, so only the mask's punctuation may stand between
// them: a letter would silently drop out of the record, and any other count of digits would be
// padded or cut. The settings window also takes an 8-digit number; a file cannot.
bool cnpjDaMatrizValido(const QString& cnpj) {
    QString digitos = cnpj;
    // Only dots, slashes, hyphens and whitespace are removed; anything else left, such as a
    // letter, makes SomenteNumeros differ from the text, so the CNPJ is refused.
    digitos.remove(QRegularExpression(QStringLiteral("[./\\-\\s]")));
    return digitos.size() == 14 && digitos == SomenteNumeros(digitos) && ValidarDocumento(digitos);
}

}  // namespace

QPair<QDate, QDate> PeriodoMesAnterior(QDate hoje) {
    // For hoje 2024-03-15, the 1st of March minus one month is 2024-02-01, and adding 29 minus 1
    // days ends on 2024-02-29; a January date rolls back to December of the year before.
    const QDate inicio = QDate(hoje.year(), hoje.month(), 1).addMonths(-1);
    return {inicio, inicio.addDays(inicio.daysInMonth() - 1)};
}

bool AnoAceito(QDate data) { return data.year() >= AnoMinimo && data.year() <= AnoMaximo; }

QString RecusaConfiguracao(const QString& cnpjMatriz, const QString& diretorio) {
    // The checks run in this order and the first failure wins: blank CNPJ, invalid CNPJ, blank
    // directory, then missing directory.
    if (EmBranco(cnpjMatriz)) return QStringLiteral(" Acesse \"%1\" e selecione o CNPJ da matriz.").arg(kAcesse);
    if (!cnpjDaMatrizValido(cnpjMatriz))
        return QStringLiteral("O CNPJ da matriz \"%1\" não é válido,  acesse \"%2\" e informe o CNPJ da matriz.")
            .arg(cnpjMatriz, kAcesse);
    if (EmBranco(diretorio))
        return QStringLiteral(" Acesse \"%1\" e selecione o diretório onde será gerado o arquivo.").arg(kAcesse);
    const QString caminho = ComSeparadorFinal(diretorio);
    if (!QFileInfo(caminho).isDir())
        return QStringLiteral(
                   "O Diretório \"%1\" não existe,  acesse \"%2\" e selecione o diretório onde será "
                   "gerado o arquivo")
            .arg(caminho, kAcesse);
    return {};
}

QString RecusaPeriodo(QDate de, QDate ate) {
    // Equal dates make a one-day period and pass.
    if (de <= ate) return {};
    const QString formato = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Período inválido: a data inicial (%1) é posterior à data final (%2).")
        .arg(de.toString(formato), ate.toString(formato));
}

QString MensagemEmpresaNaoSelecionada() { return QStringLiteral("Selecione a Empresa desejada."); }

QString MensagemFalhaConexao(const QString& erro) {
    return QStringLiteral("Erro ao conectar com o banco de dados.\r\nDescrição do Erro: ") + erro;
}

QString AvisoSistemaZuvLegivel() {
    const QString caminho = PastaConfiguracao() + QLatin1String(ArquivoSistema);
    // No warning when LegivelPorOutros finds the file closed to other users.
    if (!LegivelPorOutros(caminho)) return {};
    return QStringLiteral(
               "O arquivo \"%1\" guarda o usuário e a senha do banco de dados e pode ser lido por outros "
               "usuários deste computador. Deixe-o só para o seu usuário: chmod 600 \"%1\"")
        .arg(caminho);
}
