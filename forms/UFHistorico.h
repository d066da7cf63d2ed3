#pragma once

#include "dados/ComparacaoArquivos.h"
#include "dados/HistoricoGeracoes.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The output folder's generations, newest first, filtered by company and month. For the entry
// chosen: its folder opened, the comparison with the entry before it of the same file name (the
// changed coupons listed below), and that list exported through the report engine.
class TFHistorico : public QDialog {
    Q_OBJECT

public:
    TFHistorico(QWidget* pai, const QString& diretorio);

    // The entry on the chosen row of the list; -1 when none.
    qsizetype entradaEscolhida() const;
    // Compares the chosen entry with the one before it; what it says goes under the list.
    void Comparar();

private:
    void CriarControles();
    void Filtrar();
    void AbrirPasta();
    void ExportarDiferencas();
    void MostrarComparacao(const ComparacaoArquivos& comparacao);
    void AtualizarBotoes();

    QString m_diretorio;
    QList<EntradaHistorico> m_entradas;  // oldest first, as the record holds them
    ComparacaoArquivos m_comparacao;
    QString m_descricaoComparacao;
    bool m_comparado = false;

    QComboBox* cmbEmpresa = nullptr;
    QComboBox* cmbMes = nullptr;
    QTableWidget* tblGeracoes = nullptr;
    QPushButton* btnAbrirPasta = nullptr;
    QPushButton* btnComparar = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnFechar = nullptr;
    QLabel* lblComparacao = nullptr;
    QTableWidget* tblDiferencas = nullptr;
};
