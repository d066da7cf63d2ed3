#pragma once

#include "dados/TipoData.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// The output folder's history: every export file a generation replaced, kept in a folder of its
// own ("Histórico") under a name that tells when it was generated, and a record of every
// generation that wrote a file, one entry a line.
//
// The record is JSON Lines ("Gerações.jsonl"): one JSON object a line, UTF-8. It opens in any
// text editor; every entry names its fields, so one written by a later version with more fields
// still reads; and an entry cut short by a crash is a line that does not parse, which the reader
// skips while the entries before and after it stay whole. A CSV would open in Excel, but its
// columns depend on the list separator of the machine that opens it, and a torn line there
// shifts its cells into the next one.
//
// Only a generation holding the output folder's lock (PastaSaida) moves files or writes the
// record, so several computers sharing the folder take turns. Nothing is ever deleted from the
// history folder.

// "<diretorio>/Histórico" and the record inside it, with native separators.
QString PastaHistorico(const QString& diretorio);
QString ArquivoRegistroHistorico(const QString& diretorio);

struct EntradaHistorico {
    QDateTime momento;  // when the generation ended, local time
    QString computador;
    QString usuario;  // the operating-system login
    QString versao;   // of the program
    int empresa = 0;
    QString nomeEmpresa;
    bool comReceita = false;
    TipoData tipoData = TipoData::Lancamento;
    QDate de;
    QDate ate;
    QString arquivo;  // the export file's name, in the output folder
    qint64 cupons = 0;
    qint64 itens = 0;
    qint64 totalCentavos = 0;
    QString sha256;  // of the file, lowercase hex
    // The file it replaced, by its name in the history folder; empty when there was none.
    QString substituido;
};

// The entry as one line of the record, its LF included.
QByteArray LinhaDoHistorico(const EntradaHistorico& entrada);

// Appends the entries to the record, making the history folder when there is none (no entry, no
// folder: a generation that wrote nothing leaves no trace). A line left
// torn by an earlier crash is ended first, so the new entries start lines of their own. Raises
// Erro naming the record when it cannot be written.
void AcrescentarAoHistorico(const QString& diretorio, const QList<EntradaHistorico>& entradas);

// The record's entries, oldest first; lines that are not an entry (a torn one) are skipped. No
// record is no entry; one that cannot be read raises Erro.
QList<EntradaHistorico> LerHistorico(const QString& diretorio);

// Moves the export file into the history folder, its bytes untouched, under its own name with
// the date and time of its H record (of the file's last change, when that cannot be read):
// "PROMED - COM RECEITA_012024 gerado em 2024-02-05 10h30.TXT", then " (2)" and on when that
// name is taken. The name it got; raises Erro when the folder cannot be made or the file moved,
// leaving the file where it was.
QString GuardarNoHistorico(const QString& caminho, const QString& diretorio);

// The file of an entry, as it is now: the one in the output folder while no later entry replaced
// it, else the one the first later entry of the same name put into the history folder. `indice`
// is the entry's place in `entradas` (oldest first).
QString CaminhoDaEntrada(const QString& diretorio, const QList<EntradaHistorico>& entradas, qsizetype indice);
// The entry before `indice` with the same file name; -1 when there is none.
qsizetype EntradaAnterior(const QList<EntradaHistorico>& entradas, qsizetype indice);

// "COM RECEITA" with the company and the period, as lists show an entry.
QString DescreverEntrada(const EntradaHistorico& entrada);

// Why a report may not be saved at `caminho`: an export file of the output folder, any file of
// its history folder and the record belong to the generations, and a report saved over one would
// replace what was sent. Empty when it may be saved there.
QString RecusaDestinoDeRelatorio(const QString& caminho, const QString& diretorio);
