#pragma once

#include <QDate>
#include <QPair>
#include <QString>

// What the main window and the command-line companion share around a generation, so both
// propose the same period and speak the same texts.

// The period proposed when nothing else is chosen: the first and the last day of the month
// before the one of `hoje`.
QPair<QDate, QDate> PeriodoMesAnterior(QDate hoje);

// The head-office CNPJ and the output directory as the export settings file holds them: the
// text that refuses a generation, or empty when they allow one. The CNPJ must be 14 digits with
// valid check digits (the mask's punctuation allowed); the directory must exist, tried with the
// platform's separator at its end.
QString RecusaConfiguracao(const QString& cnpjMatriz, const QString& diretorio);

// The years a period's dates may fall in: the files are named with a four-digit year, and the
// ERP keeps no older dates.
constexpr int AnoMinimo = 1900;
constexpr int AnoMaximo = 9999;
bool AnoAceito(QDate data);

// Refuses a period whose end comes before its start; empty when the period is usable.
QString RecusaPeriodo(QDate de, QDate ate);

// Refuses a generation whose company is not the one listed.
QString MensagemEmpresaNaoSelecionada();

// The reason the shared connection could not be opened, as start-up tells it.
QString MensagemFalhaConexao(const QString& erro);

// sistema_zuv.ini holds the ERP's login: when other users of the computer may read it, the
// warning both programs give once as they start; empty when only its owner may.
QString AvisoSistemaZuvLegivel();
