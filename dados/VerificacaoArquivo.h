#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QIODevice;

// The one check of an export file, made by the run on its temporary file before it replaces the
// older one, and by "exportacao-quelvar verificar" on files already on disk: every record its
// type's length, in the order H, then C each followed by its I records, then T; CR LF after every
// record; no control character inside one; numeric fields made of digits; the T record's counts
// equal to the records the file holds, and its total the one the coupon totals allow.
struct ProblemaArquivo {
    qint64 linha;  // 1 for the first line; 0 for the file as a whole
    QString texto;
};

struct ResumoArquivo {
    QByteArray cnpj;
    bool cnpjValido = false;
    QByteArray nome;  // the H record's legal name, without its trailing blanks
    QDateTime geracao;
    qint64 cupons = 0;
    qint64 itens = 0;
    qint64 totalCentavos = 0;  // as the T record holds it
};

struct VerificacaoArquivo {
    QList<ProblemaArquivo> problemas;  // the first ones, in line order
    qint64 problemasOmitidos = 0;      // found beyond those listed
    ResumoArquivo resumo;
    bool valido() const { return problemas.isEmpty(); }
};

// The verifier reads in blocks of this size, and never holds more of the file.
constexpr qsizetype kBlocoVerificacao = 256 * 1024;

// Reads the device from where it stands to its end, as bytes, a block at a time: a line longer
// than the longest record is a problem at that line, and the reading stops there. With
// `conferirCnpj` the H record's CNPJ must also carry valid check digits (a run does not ask: its
// CNPJ was checked before it). A read that fails raises Erro.
VerificacaoArquivo VerificarArquivoExportacao(QIODevice& arquivo, bool conferirCnpj);
// The same check, which also hands each record of its type's width, without its line end, to
// `aCadaRegistro` as it is read: a reader of the fields walks the file once, never holding it.
VerificacaoArquivo VerificarArquivoExportacao(QIODevice& arquivo, bool conferirCnpj,
                                              const std::function<void(QByteArrayView)>& aCadaRegistro);

// Bytes of a file as the verifier prints them: Windows-1252 text with every control character
// written as "\xNN", so a crafted file cannot drive the terminal it is checked on.
QString TextoDoArquivo(QByteArrayView bytes);

// Problems as lines of text "linha N: ...", at most `maximo` of them, the others counted at the
// end.
QString DescreverProblemas(const VerificacaoArquivo& verificacao, qsizetype maximo = 100);
