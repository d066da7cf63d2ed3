#pragma once

#include "dados/VerificacaoArquivo.h"

#include <QDate>
#include <QList>
#include <QString>

// What changed between two export files, coupon by coupon. A coupon is known by its branch code
// and fiscal document number (the n-th coupon of the same pair in one file meets the n-th in the
// other); it changed when its total, its items or any field of its items differ. The window's
// "Histórico", the summary of a run that replaces a file and "exportacao-quelvar comparar" all
// read the files here.

enum class MudancaCupom { Novo, Removido, Alterado };

struct DiferencaCupom {
    MudancaCupom mudanca = MudancaCupom::Alterado;
    QString filial;  // the branch's Quelvar code, as the C record holds it
    qint64 documento = 0;
    QDate data;              // the sale's date, from the newer file when it has the coupon
    qint64 totalAntes = 0;   // cents; 0 for a new coupon
    qint64 totalDepois = 0;  // cents; 0 for a removed coupon
    qint64 itensAntes = 0;
    qint64 itensDepois = 0;
};

struct ComparacaoArquivos {
    ResumoArquivo antes;
    ResumoArquivo depois;
    // In the newer file's order, then the removed ones in the older file's.
    QList<DiferencaCupom> diferencas;
    int novos = 0;
    int removidos = 0;
    int alterados = 0;
    bool iguais() const { return diferencas.isEmpty() && antes.totalCentavos == depois.totalCentavos; }
};

// Reads both files once each, record by record, holding one line and a short digest per coupon:
// never a whole file. Raises Erro naming the file that cannot be read or does not verify.
ComparacaoArquivos CompararArquivos(const QString& antes, const QString& depois);

// "12 cupons novos, 1 removido, 3 alterados; itens +5; total +R$ 1.234,56", or "nenhum cupom
// mudou" when the files hold the same coupons.
QString ResumirDiferencas(const ComparacaoArquivos& comparacao);
// One line per coupon: "Filial 0001, documento 1234, 19/01/2024: novo, 2 itens, R$ 10,00", or
// "...: alterado, itens 1 → 2, R$ 10,00 → R$ 15,00". At
// most `maximo` lines, the others counted at the end.
QString ListarDiferencas(const ComparacaoArquivos& comparacao, qsizetype maximo);
