#pragma once

#include "dados/ConfiguracaoFiliais.h"
#include "dao/ClienteMariaDb.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TGradeFiliais;

// The branches listed in the settings window, one row each, kept only in memory. Rows come from
// the database and nowhere else: the model offers no way to add or remove one, so the grid can
// neither insert nor delete. Texts read from the database are cut to their field's size; a code
// typed longer than the file carries is refused, not cut.
class TCdsConfig : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { ColFilial, ColCnpj, ColCodigo, TotalColunas };
    // The code as the export file carries it, on the code column.
    static constexpr int PapelNoArquivo = Qt::UserRole;

    using Linha = FilialQuelvar;

    static int TamanhoCampo(int coluna);

    using QAbstractTableModel::QAbstractTableModel;

    void Esvaziar();
    void Acrescentar(const Linha& linha);
    const QList<Linha>& Linhas() const { return m_linhas; }
    // The listed branches, and those outside the list whose code was changed: a branch the list
    // leaves out keeps its stored code, or its lack of a row, unless the user fixes it here.
    QList<Linha> LinhasAGravar() const;
    // How many codes differ from the ones read.
    int CodigosAlterados() const;

    int rowCount(const QModelIndex& pai = QModelIndex()) const override;
    int columnCount(const QModelIndex& pai = QModelIndex()) const override;
    QVariant data(const QModelIndex& indice, int papel) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel) override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;

private:
    // The text field shown in a column, for a const or a changeable row.
    template <typename L>
    static auto& Campo(L& linha, int coluna);
    bool CodigoAlterado(int linha) const { return m_linhas[linha].codigo_quelvar != m_codigosLidos[linha]; }

    QList<Linha> m_linhas;
    QStringList m_codigosLidos;
};

// The settings window: head-office CNPJ and legal name and the output folder in the export
// settings file, and each branch's code at Quelvar in quelvar_config_filial.
class TFConfiguracoesQuelvar : public QDialog {
    Q_OBJECT
public:
    explicit TFConfiguracoesQuelvar(QWidget* pai = nullptr);

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void MontarGeral();
    void MontarFiliais();
    void MontarTls();
    void MontarOrdemTabulacao();

    void FormShow();
    void FormKeyDown(int tecla);
    void btnSalvarClick();
    void btnCancelarClick();
    void ButtonDiretorioClick();
    void EscolherArquivoTls(QLineEdit* campo, const QString& titulo);
    void HabilitarTls();

    void CarregarDados();
    void CarregarArquivoConfiguracao();
    void CarregarFiliais();
    bool ValidarCampos();
    bool ConfirmarNomeCortado();
    QString DescricaoDoSalvo() const;
    void MostrarTamanhoNome();
    void SalvarArquivoConfiguracao();
    void SalvarFiliais();
    void AplicarTls();

    QString ValorCNPJ() const;
    OpcoesTls TlsEscolhido() const;

    QLineEdit* EdCNPJMatriz = nullptr;
    QLineEdit* EditNome = nullptr;
    QLabel* lblTamanhoNome = nullptr;
    QLineEdit* EditCaminhoTxt = nullptr;
    QPushButton* ButtonDiretorio = nullptr;
    QPushButton* btnSalvar = nullptr;
    QPushButton* btnCancelar = nullptr;
    // TLS towards the ERP's server.
    QCheckBox* ChkTls = nullptr;
    QCheckBox* ChkTlsVerificarNome = nullptr;
    QLineEdit* EditTlsCa = nullptr;
    QLineEdit* EditTlsCertificado = nullptr;
    QLineEdit* EditTlsChave = nullptr;
    QList<QPushButton*> BotoesTls;
    TGradeFiliais* grade = nullptr;
    TCdsConfig* cdsConfig = nullptr;

    // The settings as read, to tell after a save what it changed.
    QString m_cnpjLido;
    QString m_nomeLido;
    OpcoesTls m_tlsLido;
    QString m_diretorioLido;
};
