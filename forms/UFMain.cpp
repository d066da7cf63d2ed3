#include "forms/UFMain.h"

#include "dados/CancelamentoGeracao.h"
#include "dados/ConfiguracaoExportacao.h"
#include "dados/RelatoriosCupons.h"
#include "dados/UDados.h"
#include "forms/Aparencia.h"
#include "forms/CampoData.h"
#include "forms/Dialogos.h"
#include "forms/PreviaDeTeclas.h"
#include "forms/TFPreviewRelatorio.h"
#include "forms/UConfiguracoesQuelvar.h"
#include "forms/UFHistorico.h"
#include "plataforma/Erro.h"
#include "plataforma/Pastas.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>

static void IniciarRecursos() { Q_INIT_RESOURCE(forms); }

void TFMain::ProgressoBarra::DefinirEtapa(const QString& texto) {
    m_contagem = ContagemProgresso();
    ChamarNaLinhaDe(m_barra, [barra = m_barra, etapa = m_etapa, texto] {
        etapa->setText(texto);
        barra->setRange(0, 0);
    });
}

void TFMain::ProgressoBarra::DefinirMaximo(int maximo) {
    m_contagem.DefinirMaximo(maximo);
    publicar();
}

void TFMain::ProgressoBarra::DefinirPosicao(int posicao) {
    m_contagem.DefinirPosicao(posicao);
    publicar();
}

void TFMain::ProgressoBarra::Avancar() {
    m_contagem.Avancar();
    publicar();
}

void TFMain::ProgressoBarra::publicar() {
    if (!m_contagem.Mostrar()) return;
    // Nothing to write still reads as a step with a length, not as a busy one.
    ChamarNaLinhaDe(m_barra, [barra = m_barra, maximo = m_contagem.Maximo(), posicao = m_contagem.Posicao()] {
        barra->setRange(0, qMax(maximo, 1));
        barra->setValue(posicao);
    });
}

TFMain::TFMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint) {
    IniciarRecursos();
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(QStringLiteral("Exportação Quelvar"));
    setFixedSize(336, 277);
    setFont(FontePadrao());
    CriarControles();
    relPromed = std::make_unique<Relatorio>(ModeloRelPromed());
    relProfarma = std::make_unique<Relatorio>(ModeloRelProfarma());
    new PreviaDeTeclas(this, [this](int tecla) { FormKeyDown(tecla); });

    if (const QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
}

TFMain::~TFMain() = default;

namespace {

// A named control in `pai` at its box (left, top, width, height) inside the parent's client area.
template <typename T, typename... Args>
T* Novo(QWidget* pai, const char* nome, QRect caixa, Args&&... args) {
    T* controle = new T(std::forward<Args>(args)..., pai);
    controle->setObjectName(QLatin1String(nome));
    const auto* moldura = qobject_cast<QFrame*>(pai);
    const int borda = moldura ? moldura->frameWidth() : 0;
    controle->setGeometry(caixa.translated(borda, borda));
    return controle;
}

// The field keeps whatever was typed: a day the calendar does not have, or a year before the
// ERP's records (the files are named with four digits), is refused here, by name.
QString RecusaData(const QString& qual, const CampoData& campo) {
    const QDate data = campo.date();
    if (!data.isValid()) return QStringLiteral("A data %1 %2 não existe.").arg(qual, campo.text());
    if (!AnoAceito(data))
        return QStringLiteral("A data %1 %2 não é aceita: o ano deve estar entre %3 e %4.")
            .arg(qual, campo.text(), QString::number(AnoMinimo), QString::number(AnoMaximo));
    return {};
}

// Qt lets Tab stop on the button of a group that last had the focus, which need not be the
// checked one (the kind of date read from the settings, a button checked before the group was
// visited): here the checked button alone takes Tab, from the start and after every change.
void TabNoBotaoMarcado(const QList<QRadioButton*>& grupo) {
    const auto ajustar = [grupo] {
        for (QRadioButton* botao : grupo) botao->setFocusPolicy(botao->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    ajustar();
    for (QRadioButton* botao : grupo) QObject::connect(botao, &QRadioButton::toggled, botao, ajustar);
}

}  // namespace

void TFMain::CriarControles() {
    pnlFundo = Novo<QFrame>(this, "pnlFundo", {0, 0, 336, 277});
    pnlFundo->setFrameShape(QFrame::Box);
    pnlFundo->setLineWidth(1);

    pnlCaption = Novo<QFrame>(pnlFundo, "pnlCaption", {0, 0, 334, 34});
    pnlCaption->setAutoFillBackground(true);
    Colorir(pnlCaption, QPalette::Window, QColor(201, 201, 201));
    lblCaption =
        Novo<QLabel>(pnlCaption, "lblCaption", {7, 8, 260, 20}, QStringLiteral("Exportação financeira Quelvar"));
    lblCaption->setFont(FonteArial(12, true));
    imgLogo = Novo<QLabel>(pnlCaption, "imgLogo", {281, 2, 47, 28});
    imgLogo->setPixmap(QPixmap(QStringLiteral(":/logo.png")));

    grpEmpresa = Novo<QGroupBox>(pnlFundo, "grpEmpresa", {5, 40, 324, 50}, QStringLiteral(" Empresa "));
    EditEmpresa = Novo<QLineEdit>(grpEmpresa, "EditEmpresa", {5, 20, 60, 21});
    EditEmpresa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditEmpresa->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), EditEmpresa));
    cmbEmpresa = Novo<QComboBox>(grpEmpresa, "cmbEmpresa", {70, 20, 248, 21});

    rdgFiltro = Novo<QGroupBox>(pnlFundo, "rdgFiltro", {5, 94, 324, 36}, QStringLiteral(" Vendas "));
    rdComReceita = Novo<QRadioButton>(rdgFiltro, "rdComReceita", {8, 14, 100, 17}, QStringLiteral("Com Receita"));
    rdSemReceita = Novo<QRadioButton>(rdgFiltro, "rdSemReceita", {113, 14, 100, 17}, QStringLiteral("Sem Receita"));
    rdAmbos = Novo<QRadioButton>(rdgFiltro, "rdAmbos", {218, 14, 100, 17}, QStringLiteral("Ambos"));
    rdComReceita->setChecked(true);

    grpPeriodo = Novo<QGroupBox>(pnlFundo, "grpPeriodo", {5, 136, 324, 68}, QStringLiteral("  Período  "));
    rdDataLancamento =
        Novo<QRadioButton>(grpPeriodo, "rdDataLancamento", {8, 16, 113, 17}, QStringLiteral("Data Lançamento"));
    rdDataLancamento->setChecked(true);
    rdDataVencimento =
        Novo<QRadioButton>(grpPeriodo, "rdDataVencimento", {163, 16, 113, 17}, QStringLiteral("Data Vencimento"));
    lblInicial = Novo<QLabel>(grpPeriodo, "lblInicial", {11, 45, 31, 13}, QStringLiteral("Inicial:"));
    EditDe = Novo<CampoData>(grpPeriodo, "EditDe", {43, 41, 90, 21});
    lblFinal = Novo<QLabel>(grpPeriodo, "lblFinal", {141, 45, 26, 13}, QStringLiteral("Final:"));
    EditAte = Novo<CampoData>(grpPeriodo, "EditAte", {168, 41, 90, 21});

    btnConfiguracoes =
        Novo<QPushButton>(pnlFundo, "btnConfiguracoes", {5, 209, 105, 25}, QStringLiteral("Configurações (F9)"));
    btnHistorico = Novo<QPushButton>(pnlFundo, "btnHistorico", {113, 209, 76, 25}, QStringLiteral("Histórico (F7)"));
    // Gerar's short caption leaves Fechar the room its own takes in the fonts of Windows.
    btnGerar = Novo<QPushButton>(pnlFundo, "btnGerar", {192, 209, 60, 25}, QStringLiteral("Gerar (F3)"));
    btnFechar = Novo<QPushButton>(pnlFundo, "btnFechar", {255, 209, 74, 25}, QStringLiteral("Fechar (Esc)"));

    Bevel1 = Novo<QFrame>(pnlFundo, "Bevel1", {7, 238, 320, 2});
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    lblFilial = Novo<QLabel>(pnlFundo, "lblFilial", {8, 246, 320, 13});
    lblDataBase = Novo<QLabel>(pnlFundo, "lblDataBase", {7, 260, 320, 13});
    for (QLabel* l : {lblFilial, lblDataBase}) l->setFont(FonteTahoma(7));

    // Hidden but during a generation, when it covers the two lines above: the step, its gauge
    // and the way to stop.
    pnlProgress = Novo<QFrame>(pnlFundo, "pnlProgress", {5, 244, 328, 31});
    pnlProgress->setAutoFillBackground(true);
    lblEtapa = Novo<QLabel>(pnlProgress, "lblEtapa", {3, 8, 140, 15});
    lblEtapa->setFont(FonteTahoma(7));
    oProgress = Novo<QProgressBar>(pnlProgress, "oProgress", {145, 6, 105, 19});
    oProgress->setFormat(QStringLiteral("%p%"));
    oProgress->setAlignment(Qt::AlignCenter);
    btnCancelarGeracao =
        Novo<QPushButton>(pnlProgress, "btnCancelarGeracao", {254, 4, 72, 23}, QStringLiteral("Cancelar"));
    pnlProgress->hide();

    EstiloWindowsNosGrupos(this);

    // Every button of a group, side by side: Tab stops on the checked one alone, whichever it
    // is, and the arrows move among them.
    QWidget* const ordem[] = {EditEmpresa,      cmbEmpresa,       rdComReceita, rdSemReceita, rdAmbos,
                              rdDataLancamento, rdDataVencimento, EditDe,       EditAte,      btnConfiguracoes,
                              btnHistorico,     btnGerar,         btnFechar};
    for (size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);
    TabNoBotaoMarcado({rdComReceita, rdSemReceita, rdAmbos});
    TabNoBotaoMarcado({rdDataLancamento, rdDataVencimento});

    connect(btnGerar, &QPushButton::clicked, this, [this] { Protegido(this, [this] { btnGerarClick(); }); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
    connect(btnConfiguracoes, &QPushButton::clicked, this,
            [this] { Protegido(this, [this] { btnConfiguracoesClick(); }); });
    connect(btnHistorico, &QPushButton::clicked, this, [this] { Protegido(this, [this] { btnHistoricoClick(); }); });
    connect(btnCancelarGeracao, &QPushButton::clicked, this, [this] { btnCancelarGeracaoClick(); });
    connect(EditEmpresa, &QLineEdit::textChanged, this, [this] { EditEmpresaChange(); });
    connect(cmbEmpresa, &QComboBox::activated, this, [this](int i) { cmbEmpresaClick(i); });
}

void TFMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_mostrado) return;
    m_mostrado = true;
    Protegido(this, [this] { FormShow(); });
}

void TFMain::MostrarConexao(bool conectado) {
    const QSqlDatabase conexao = TDadosExportacao::GetConexao();
    QString linha = (conectado ? QStringLiteral("Conectado à ") : QStringLiteral("Sem conexão com ")) +
                    conexao.databaseName() + QStringLiteral(" em (") + conexao.hostName() + u')';
    const QString criptografia = conectado ? TDadosExportacao::DescricaoCriptografia() : QString();
    if (!criptografia.isEmpty()) linha += QStringLiteral(", ") + criptografia;
    lblDataBase->setText(linha);
}

// A connection lost since the last action is made again here, where the user sees it: the
// status line tells which way it went.
void TFMain::ReconectarSePreciso() {
    try {
        TDadosExportacao::GarantirConexao();
    } catch (const Erro&) {
        MostrarConexao(false);
        throw;
    }
    MostrarConexao(true);
}

void TFMain::FormShow() {
    // An installed program keeps its settings in the user's configuration folder, not beside the
    // executable: the status lines tell which folder, on hover.
    for (QLabel* linha : {lblFilial, lblDataBase}) linha->setToolTip(DescricaoPastaConfiguracao());
    MostrarConexao(true);
    lblFilial->setText(QStringLiteral("Filial: ") +
                       TDadosExportacao::DescricaoFilial(TDadosExportacao::LerFilialMatriz()));

    m_empresas = TDadosExportacao::ConsultarEmpresas();
    cmbEmpresa->clear();
    for (const Empresa& empresa : m_empresas) cmbEmpresa->addItem(empresa.nome);
    m_linhaAtual = m_empresas.isEmpty() ? -1 : 0;

    const auto [inicio, fim] = PeriodoMesAnterior(QDate::currentDate());
    EditDe->setDate(inicio);
    EditAte->setDate(fim);

    CarregarConfiguracoes();
    m_preparado = true;
}

void TFMain::CarregarConfiguracoes() {
    m_diretorio = ConfiguracaoExportacao::LerDiretorio();
    (ConfiguracaoExportacao::LerTipoData() == TipoData::Vencimento ? rdDataVencimento : rdDataLancamento)
        ->setChecked(true);
    QRadioButton* const vendas[] = {rdComReceita, rdSemReceita, rdAmbos};
    const int escolhida = ConfiguracaoExportacao::LerVendas();
    vendas[escolhida >= 0 && escolhida < 3 ? escolhida : 0]->setChecked(true);
    const QString empresa = QString::number(ConfiguracaoExportacao::LerEmpresa());
    if (EditEmpresa->text() == empresa)
        EditEmpresaChange();
    else
        EditEmpresa->setText(empresa);
}

// The generation's own choices, whatever the controls were made to show meanwhile.
void TFMain::SalvarConfiguracoes() {
    ConfiguracaoExportacao::GravarEmpresa(m_pedido.empresa);
    ConfiguracaoExportacao::GravarTipoData(m_pedido.tipoData);
    ConfiguracaoExportacao::GravarVendas(int(m_pedido.vendas));
}

// While a generation works, the choices it was started with stay on screen and cannot change;
// the focus, moved off the disabled controls, goes back at the end.
void TFMain::TravarEscolhas(bool travar) {
    if (travar) m_focoAntes = focusWidget();
    for (QWidget* controle :
         std::initializer_list<QWidget*>{grpEmpresa, rdgFiltro, grpPeriodo, btnConfiguracoes, btnHistorico, btnGerar})
        controle->setEnabled(!travar);
    if (!travar && m_focoAntes) m_focoAntes->setFocus();
}

int TFMain::ValorEmpresa() const { return EditEmpresa->text().toInt(); }

int TFMain::EmpresaDaLinhaAtual() const { return m_linhaAtual < 0 ? 0 : m_empresas[m_linhaAtual].id; }

void TFMain::EditEmpresaChange() {
    const int valor = ValorEmpresa();
    for (int i = 0; i < m_empresas.size(); ++i) {
        if (m_empresas[i].id == valor) {
            m_linhaAtual = i;
            cmbEmpresa->setCurrentIndex(i);
            return;
        }
    }
    cmbEmpresa->setCurrentIndex(-1);
}

void TFMain::cmbEmpresaClick(int indice) {
    if (indice < 0 || indice >= m_empresas.size()) return;
    m_linhaAtual = indice;
    EditEmpresa->setText(QString::number(m_empresas[indice].id));
}

bool TFMain::ValidarCampos() {
    m_diretorio = ConfiguracaoExportacao::LerDiretorio();
    m_cnpjMatriz = ConfiguracaoExportacao::LerCNPJMatriz();
    m_nomeMatriz = ConfiguracaoExportacao::LerNomeMatriz();

    auto recusar = [this](const QString& texto, QWidget* foco) {
        Mensagem(this, texto);
        foco->setFocus();
        return false;
    };
    if (const QString recusa = RecusaConfiguracao(m_cnpjMatriz, m_diretorio); !recusa.isEmpty())
        return recusar(recusa, btnConfiguracoes);
    if (EmpresaDaLinhaAtual() != ValorEmpresa()) return recusar(MensagemEmpresaNaoSelecionada(), cmbEmpresa);
    for (const auto& [campo, qual] : {std::pair{EditDe, "inicial"}, std::pair{EditAte, "final"}}) {
        if (const QString recusa = RecusaData(QString::fromLatin1(qual), *campo); !recusa.isEmpty())
            return recusar(recusa, campo);
    }
    if (const QString recusa = RecusaPeriodo(EditDe->date(), EditAte->date()); !recusa.isEmpty())
        return recusar(recusa, EditDe);
    return true;
}

void TFMain::btnGerarClick() {
    // The window stays live while a generation works on its thread: a second click must not
    // start another one beside it.
    if (m_gerando) return;
    if (!m_preparado) {
        Mensagem(this,
                 QStringLiteral("A janela não foi preparada por completo quando foi aberta (veja o erro mostrado "
                                "então). Feche o programa e abra-o novamente para gerar os arquivos."),
                 Dialogos::Icone::Aviso);
        return;
    }
    if (!ValidarCampos()) return;
    GerarArquivos();
}

// Starts the generation on a thread of its own, with a connection of its own; ConcluirGeracao
// takes it up on the window's thread when it ends.
void TFMain::GerarArquivos() {
    ReconectarSePreciso();
    m_pedido = PedidoGeracao{
        .empresa = ValorEmpresa(),
        .vendas = rdAmbos->isChecked() ? TipoVendas::Ambos
                                       : (rdComReceita->isChecked() ? TipoVendas::ComReceita : TipoVendas::SemReceita),
        .tipoData = rdDataLancamento->isChecked() ? TipoData::Lancamento : TipoData::Vencimento,
        .de = EditDe->date(),
        .ate = EditAte->date(),
        .diretorio = m_diretorio,
        .cnpjMatriz = m_cnpjMatriz,
        .nomeMatriz = m_nomeMatriz,
        .tempoLimiteSegundos = ConfiguracaoExportacao::LerTempoLimiteSegundos(),
        // ValidarCampos made sure the current row is the company typed.
        .nomeEmpresa = m_linhaAtual < 0 ? QString() : m_empresas[m_linhaAtual].nome,
    };
    m_gerando = true;
    TravarEscolhas(true);
    // The run opens a connection of its own before its first step.
    lblEtapa->setText(QStringLiteral("Conectando ao banco de dados…"));
    oProgress->setRange(0, 0);
    btnCancelarGeracao->setEnabled(true);
    pnlProgress->show();
    btnCancelarGeracao->setFocus();

    m_tarefa = TarefaSegundoPlano::Iniciar(
        this,
        [pedido = m_pedido, progresso = ProgressoBarra(oProgress, lblEtapa),
         modelos = std::array{relProfarma->modelo(), relPromed->modelo()}](std::stop_token parada) mutable {
            // The task's cancel reaches the statement the server is running, not only the run's
            // next step.
            CancelamentoGeracao cancelamento;
            const std::stop_callback cancelar(parada, [&cancelamento] { cancelamento.Cancelar(); });
            GeracaoConcluida concluida{ExecutarGeracao(pedido, &progresso, &cancelamento), {}};
            // The reports' pages are prepared here as well: a big month's would keep the window
            // from answering for a while after the files are written.
            for (ExecucaoGeracao& execucao : concluida.resultado.execucoes) {
                if (!execucao.mostrarRelatorio) continue;
                progresso.DefinirEtapa(QStringLiteral("Preparando os relatórios…"));
                concluida.paginas[execucao.comReceita] = PrepararPaginasCupons(modelos[execucao.comReceita], pedido.de,
                                                                               pedido.ate, std::move(execucao.cupons));
            }
            return concluida;
        },
        [this](ResultadoTarefa<GeracaoConcluida> resultado) { ConcluirGeracao(std::move(resultado)); });
}

// Asks the run to stop and returns at once: the run ends on its thread and ConcluirGeracao tells
// how. One request per generation; the button and Esc ask again in vain.
void TFMain::btnCancelarGeracaoClick() {
    if (!m_gerando || m_tarefa.Cancelado()) return;
    m_tarefa.Cancelar();
    lblEtapa->setText(QStringLiteral("Cancelando…"));
    btnCancelarGeracao->setEnabled(false);
}

// The generation's end, on the window's thread: its summary and reports, then the settings;
// after an error, the error alone; after a cancel, the word that it was cancelled.
void TFMain::ConcluirGeracao(ResultadoTarefa<GeracaoConcluida> resultado) {
    // The run is over: its gauge and its Cancelar must not stay on screen beside the box that
    // tells how it ended.
    pnlProgress->hide();
    const auto terminar = qScopeGuard([this] {
        TravarEscolhas(false);
        m_gerando = false;
        if (m_fecharAoTerminar) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    Protegido(this, [&] {
        GeracaoConcluida geracao;
        try {
            geracao = std::move(resultado).obter();
        } catch (const ErroCancelado& cancelada) {
            // A cancel asked for by closing ends in the close itself.
            if (!m_fecharAoTerminar) Mensagem(this, cancelada.texto(), Dialogos::Icone::Informacao);
            return;
        } catch (const ErroValoresForaDoCampo& recusada) {
            MostrarErro(this, recusada.texto(), recusada.valores().join(QStringLiteral("\r\n")));
            return;
        }
        MostrarGeracao(geracao);
        SalvarConfiguracoes();
    });
}

void TFMain::MostrarGeracao(GeracaoConcluida& geracao) {
    const ResultadoGeracao& resultado = geracao.resultado;
    bool mostrarPromed = false;
    bool mostrarProfarma = false;
    for (const ExecucaoGeracao& execucao : resultado.execucoes) {
        if (!execucao.mostrarRelatorio) continue;
        Relatorio& relatorio = execucao.comReceita ? *relPromed : *relProfarma;
        DefinirPeriodo(relatorio.modelo(), m_pedido.de, m_pedido.ate);
        relatorio.Adotar(std::move(geracao.paginas[execucao.comReceita]));
        (execucao.comReceita ? mostrarPromed : mostrarProfarma) = true;
    }
    // A file that went out with codes the clerk must fix says so where it is read, not only in
    // the details.
    const QStringList avisos = AvisosGeracao(resultado);
    const QString texto = avisos.isEmpty()
                              ? resultado.mensagem
                              : resultado.mensagem + QStringLiteral("\r\n\r\n") + avisos.join(QStringLiteral("\r\n"));
    Dialogos::MostrarComPasta(this, texto, QStringLiteral("Sucesso"),
                              avisos.isEmpty() ? Dialogos::Icone::Informacao : Dialogos::Icone::Aviso,
                              DetalhesGeracao(resultado), m_pedido.diretorio);
    // Asked to close meanwhile: the files are told of, the previews would only be closed again.
    if (m_fecharAoTerminar) return;
    if (mostrarPromed) m_previas.Mostrar(*relPromed, OpcoesPreviaCupons);
    if (mostrarProfarma) m_previas.Mostrar(*relProfarma, OpcoesPreviaCupons);
}

void TFMain::btnFecharClick() { close(); }

void TFMain::btnConfiguracoesClick() {
    if (m_gerando) return;
    ReconectarSePreciso();
    TFConfiguracoesQuelvar janela(this);
    janela.exec();
}

// The history of the output folder the settings name now, which may differ from the last run's.
void TFMain::btnHistoricoClick() {
    if (m_gerando) return;
    TFHistorico janela(this, ConfiguracaoExportacao::LerDiretorio());
    janela.exec();
}

// Closing while the run works asks first; Sim cancels it, as Cancelar does, and the window
// closes once the run has stopped. Once the run is over (its summary showing) the window closes
// after it.
void TFMain::closeEvent(QCloseEvent* event) {
    if (m_gerando) {
        event->ignore();
        if (m_fecharAoTerminar) return;
        if (m_tarefa.emCurso() && !m_tarefa.Cancelado() &&
            !Dialogos::Confirmar(this, QStringLiteral("Uma geração está em andamento. Cancelar e fechar?"),
                                 windowTitle()))
            return;
        m_fecharAoTerminar = true;
        if (m_tarefa.emCurso()) btnCancelarGeracaoClick();
        return;
    }
    QWidget::closeEvent(event);
    // The main window's close ends the program, open report previews included.
    QCoreApplication::quit();
}

void TFMain::FormKeyDown(int tecla) {
    switch (tecla) {
        case Qt::Key_F3: btnGerar->click(); break;
        // While a run works Esc stops it, and only that: the window stays.
        case Qt::Key_Escape:
            if (m_gerando)
                btnCancelarGeracaoClick();
            else
                btnFechar->click();
            break;
        case Qt::Key_F7: btnHistorico->click(); break;
        case Qt::Key_F9: btnConfiguracoes->click(); break;
        default: break;
    }
}
