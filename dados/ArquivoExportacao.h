#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTemporaryFile>

#include <optional>

// The export file of one run: its name, and the file itself, written to a temporary file beside
// the old one, read back and verified, and only then renamed over it. A run that fails, or writes
// a file that does not verify, leaves the old file as it was and nothing else behind.

// "COM RECEITA" or "SEM RECEITA", as file names and messages tell the kind.
QString NomeDoTipo(bool comReceita);
// "PROMED - COM RECEITA_032024.TXT" or "PROFARM - SEM RECEITA_032024.TXT".
QString NomeArquivoExportacao(bool comReceita, QDate inicio);
// The part of a file name that tells the kind and the month: "COM RECEITA_032024".
QString PeriodoDoArquivo(bool comReceita, QDate inicio);
// Whether a file name is that of an export file being written (it is renamed once whole).
bool EhTemporarioDeExportacao(const QString& nome);

// Every failure raises Erro naming the file.
class ArquivoExportacao {
public:
    explicit ArquivoExportacao(const QString& caminho);
    // Full path, native separators.
    const QString& caminho() const { return m_caminho; }
    // One record and its CR LF.
    void escrever(const QByteArray& registro);
    // Several records that already carry theirs.
    void escreverBytes(const QByteArray& bytes);
    // Verifies the whole file and puts it in the old one's place.
    void concluir();

private:
    [[noreturn]] void falhar(const QString& motivo) const;

    QString m_caminho;
    std::optional<QTemporaryFile> m_temporario;
    QString m_nomeTemporario;
};
