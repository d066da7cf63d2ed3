#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTemporaryFile>

#include <memory>

// The export file of one run: its name, and the file itself, written to a temporary file beside
// the old one, read back and verified, and only then renamed over it. The rename is a step of its
// own, so a generation of two files puts both in place only once both verified. A run that fails,
// writes a file that does not verify, or is let go before the rename, leaves the old file as it
// was and nothing else behind.

// "COM RECEITA" or "SEM RECEITA", as file names and messages tell the kind.
QString NomeDoTipo(bool comReceita);
// "PROMED - COM RECEITA_032024.TXT" or "PROFARM - SEM RECEITA_032024.TXT".
QString NomeArquivoExportacao(bool comReceita, QDate inicio);
// The part of a file name that tells the kind and the month: "COM RECEITA_032024".
QString PeriodoDoArquivo(bool comReceita, QDate inicio);
// Whether a file name is that of an export file being written (it is renamed once whole).
bool EhTemporarioDeExportacao(const QString& nome);
// Whether a file name is that of an export file of either kind and any month, in any case, as a
// Windows folder would take it.
bool EhArquivoDeExportacao(const QString& nome);

// Every failure raises Erro naming the file.
class ArquivoExportacao {
public:
    explicit ArquivoExportacao(const QString& caminho);
    // A verified file that was never put in place goes.
    ~ArquivoExportacao();
    ArquivoExportacao(ArquivoExportacao&&) = default;
    // Full path, native separators.
    const QString& caminho() const { return m_caminho; }
    // One record and its CR LF.
    void escrever(const QByteArray& registro);
    // Several records that already carry theirs.
    void escreverBytes(const QByteArray& bytes);
    // Verifies the whole file and closes it; it stays the temporary file until substituir().
    void concluir();
    // The verified file, while it waits for substituir().
    const QString& temporario() const { return m_nomeTemporario; }
    // SHA-256 of the verified file, in lowercase hex.
    const QString& sha256() const { return m_sha256; }
    // Puts the verified file in the older one's place, in one step.
    void substituir();

private:
    [[noreturn]] void falhar(const QString& motivo) const;
    // Where the closed file is made durable, before it may take the older one's name.
    void fechar();

    QString m_caminho;
    std::unique_ptr<QTemporaryFile> m_temporario;
    QString m_nomeTemporario;
    QString m_sha256;
    bool m_pronto = false;  // verified and closed, waiting for substituir()
    bool m_substituido = false;
};
