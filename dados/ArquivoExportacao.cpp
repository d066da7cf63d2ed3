#include "dados/ArquivoExportacao.h"

#include "dados/LayoutRegistros.h"
#include "dados/VerificacaoArquivo.h"
#include "plataforma/Arquivos.h"
#include "plataforma/Erro.h"
#include "plataforma/ResumoSha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <filesystem>

namespace {

// A file that fails its check is named with its first problems only: the message is a box.
constexpr qsizetype kProblemasNaMensagem = 5;

// The export file is written under its own name and this suffix, whose X's become six random
// letters and digits.
const QString kSufixoTemporario = QStringLiteral(".XXXXXX");

}  // namespace

QString NomeDoTipo(bool comReceita) {
    return comReceita ? QStringLiteral("COM RECEITA") : QStringLiteral("SEM RECEITA");
}

QString NomeArquivoExportacao(bool comReceita, QDate inicio) {
    const QString formato = comReceita ? QStringLiteral("PROMED - %1.TXT") : QStringLiteral("PROFARM - %1.TXT");
    return formato.arg(PeriodoDoArquivo(comReceita, inicio));
}

QString PeriodoDoArquivo(bool comReceita, QDate inicio) {
    return NomeDoTipo(comReceita) + u'_' + inicio.toString(QStringLiteral("MMyyyy"));
}

bool EhTemporarioDeExportacao(const QString& nome) {
    // NomeArquivoExportacao() of either kind and any month, then the temporary suffix filled in.
    static const QRegularExpression padrao(
        QStringLiteral("^(PROMED - COM RECEITA|PROFARM - SEM RECEITA)_[0-9]{6}\\.TXT\\.[A-Za-z0-9]{%1}$")
            .arg(kSufixoTemporario.size() - 1));
    return padrao.match(nome).hasMatch();
}

bool EhArquivoDeExportacao(const QString& nome) {
    static const QRegularExpression padrao(
        QStringLiteral("^(PROMED - COM RECEITA|PROFARM - SEM RECEITA)_[0-9]{6}\\.TXT$"),
        QRegularExpression::CaseInsensitiveOption);
    return padrao.match(nome).hasMatch();
}

ArquivoExportacao::ArquivoExportacao(const QString& caminho)
    : m_caminho(QDir::toNativeSeparators(caminho)),
      m_temporario(std::make_unique<QTemporaryFile>(caminho + kSufixoTemporario)) {
    if (!m_temporario->open()) falhar(m_temporario->errorString());
    // Gives an unnamed temporary file its name, which the rename needs.
    m_nomeTemporario = m_temporario->fileName();
}

ArquivoExportacao::~ArquivoExportacao() {
    if (m_pronto && !m_substituido && !m_nomeTemporario.isEmpty()) QFile::remove(m_nomeTemporario);
}

void ArquivoExportacao::escrever(const QByteArray& registro) { escreverBytes(registro + kFimDeRegistro); }

void ArquivoExportacao::escreverBytes(const QByteArray& bytes) {
    if (m_temporario->write(bytes) != bytes.size()) falhar(m_temporario->errorString());
}

void ArquivoExportacao::concluir() {
    if (!m_temporario->flush() || !m_temporario->seek(0)) falhar(m_temporario->errorString());
    const VerificacaoArquivo verificacao = VerificarArquivoExportacao(*m_temporario, false);
    if (!verificacao.valido())
        throw Erro(QStringLiteral("O arquivo \"%1\" não foi gravado: o arquivo gerado não passou na verificação.\r\n%2")
                       .arg(m_caminho, DescreverProblemas(verificacao, kProblemasNaMensagem)));
    // The digest of what was read back, not of what was handed to the file; made here, where a
    // run that hands the connection on has the server working beside it.
    ResumoSha256 resumo;
    if (!m_temporario->seek(0) || !resumo.adicionar(*m_temporario)) falhar(m_temporario->errorString());
    m_sha256 = QString::fromLatin1(resumo.resultado().toHex());
    // A temporary file is readable by its owner alone: the export file keeps the older
    // file's permissions, or gets those of a file made the ordinary way.
    const QFileInfo antigo(m_caminho);
    if (!m_temporario->setPermissions(antigo.exists() ? antigo.permissions() : PermissoesDeArquivoNovo()))
        falhar(m_temporario->errorString());
    // On Windows a closed QTemporaryFile keeps its handle, and Windows renames no open file:
    // only ending the object lets the file go.
    fechar();
}

void ArquivoExportacao::fechar() {
    m_temporario->setAutoRemove(false);
    m_temporario.reset();
    // On the disk before it may take the old file's name: a power cut then leaves one file or
    // the other.
    if (const std::error_code erro = GravarNoDisco(m_nomeTemporario)) {
        QFile::remove(m_nomeTemporario);
        falhar(QString::fromLocal8Bit(erro.message()));
    }
    m_pronto = true;
}

void ArquivoExportacao::substituir() {
    // Replaces the old file in one step, where QFile::rename would refuse an existing one.
    std::error_code erro;
    std::filesystem::rename(std::filesystem::path(m_nomeTemporario.toStdU16String()),
                            std::filesystem::path(m_caminho.toStdU16String()), erro);
    if (erro) falhar(QString::fromLocal8Bit(erro.message()));
    m_substituido = true;
}

void ArquivoExportacao::falhar(const QString& motivo) const {
    throw Erro(QStringLiteral("Não foi possível gravar o arquivo \"%1\". %2").arg(m_caminho, motivo));
}
