#pragma once

#include "dados/ConsultasErp.h"
#include "dados/Geracao.h"
#include "dados/IProgresso.h"
#include "dados/ServicoGeracao.h"
#include "forms/RegistroPrevias.h"
#include "plataforma/ContagemProgresso.h"
#include "plataforma/TarefaSegundoPlano.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class CampoData;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
struct RelatorioPreparado;
class Relatorio;

// The program's main window: company, sales kind, date kind and period; generates the export
// files, shows the summary and the coupon reports, opens the settings and the history windows.
class TFMain : public QWidget {
    Q_OBJECT

public:
    explicit TFMain(QWidget* parent = nullptr);
    // Waits for a generation still working.
    ~TFMain() override;

    // A generation started and not yet ended (its summary, previews and settings included).
    bool gerando() const { return m_gerando; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // What the generation's thread hands back: the run's result and the pages of each report the
    // window will show, prepared there (by comReceita: PROFARM, PROMED).
    struct GeracaoConcluida {
        ResultadoGeracao resultado;
        std::array<std::shared_ptr<const RelatorioPreparado>, 2> paginas;
    };

    void CriarControles();
    void FormShow();
    void FormKeyDown(int tecla);
    void btnGerarClick();
    void btnFecharClick();
    void btnConfiguracoesClick();
    void btnHistoricoClick();
    void btnCancelarGeracaoClick();
    void EditEmpresaChange();
    void cmbEmpresaClick(int indice);

    bool ValidarCampos();
    void GerarArquivos();
    void ConcluirGeracao(ResultadoTarefa<GeracaoConcluida> resultado);
    void MostrarGeracao(GeracaoConcluida& geracao);
    void CarregarConfiguracoes();
    void MostrarConexao(bool conectado);
    void ReconectarSePreciso();
    void SalvarConfiguracoes();
    void TravarEscolhas(bool travar);

    int ValorEmpresa() const;
    int EmpresaDaLinhaAtual() const;

    // The gauge as the export run sees it. The run calls it on its own thread; the bar and the
    // step's text change on the window's thread, the bar only when its percentage changes, so
    // that a month of many coupons does not flood the window with events. A step whose length
    // is not known yet (the server building the run's table) shows the bar busy.
    class ProgressoBarra : public IProgresso {
    public:
        ProgressoBarra(QProgressBar* barra, QLabel* etapa) : m_barra(barra), m_etapa(etapa) {}
        void DefinirEtapa(const QString& texto) override;
        void DefinirMaximo(int maximo) override;
        void DefinirPosicao(int posicao) override;
        void Avancar() override;

    private:
        void publicar();

        QProgressBar* m_barra;
        QLabel* m_etapa;
        ContagemProgresso m_contagem;
    };

    QFrame* pnlFundo = nullptr;
    QFrame* pnlCaption = nullptr;
    QLabel* lblCaption = nullptr;
    QLabel* imgLogo = nullptr;
    QGroupBox* grpEmpresa = nullptr;
    QLineEdit* EditEmpresa = nullptr;
    QComboBox* cmbEmpresa = nullptr;
    QGroupBox* rdgFiltro = nullptr;
    QRadioButton* rdComReceita = nullptr;
    QRadioButton* rdSemReceita = nullptr;
    QRadioButton* rdAmbos = nullptr;
    QGroupBox* grpPeriodo = nullptr;
    QRadioButton* rdDataLancamento = nullptr;
    QRadioButton* rdDataVencimento = nullptr;
    QLabel* lblInicial = nullptr;
    CampoData* EditDe = nullptr;
    QLabel* lblFinal = nullptr;
    CampoData* EditAte = nullptr;
    QPushButton* btnConfiguracoes = nullptr;
    QPushButton* btnHistorico = nullptr;
    QPushButton* btnGerar = nullptr;
    QPushButton* btnFechar = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* lblFilial = nullptr;
    QLabel* lblDataBase = nullptr;
    QFrame* pnlProgress = nullptr;
    QLabel* lblEtapa = nullptr;
    QProgressBar* oProgress = nullptr;
    QPushButton* btnCancelarGeracao = nullptr;

    // The company list; the current row is the one last found through EditEmpresa or picked in
    // cmbEmpresa (-1 when the list is empty).
    QList<Empresa> m_empresas;
    int m_linhaAtual = -1;

    QString m_diretorio;
    QString m_cnpjMatriz;
    QString m_nomeMatriz;
    // The generation under way: its request, read from the controls and the settings files when
    // it started (its thread works on a copy; the summary, the reports and the choices saved at
    // its end read this one), and its thread, whose cancel stops the run. Destroying the window
    // waits for it.
    PedidoGeracao m_pedido;
    TarefaSegundoPlano m_tarefa;
    std::unique_ptr<Relatorio> relPromed;
    std::unique_ptr<Relatorio> relProfarma;
    // Declared after the reports, so destroyed before them: the preview windows close while the
    // reports they were opened for still exist.
    RegistroPrevias m_previas;

    // Where the focus was when a generation started, given back at its end.
    QPointer<QWidget> m_focoAntes;

    bool m_mostrado = false;
    bool m_preparado = false;         // the show sequence ran to its end
    bool m_gerando = false;           // from the start of a generation to the end of its summary
    bool m_fecharAoTerminar = false;  // a close asked for during a generation
};
