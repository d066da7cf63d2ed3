/*
 * Shows the generations recorded for an output folder and compares one with the generation before
 * it of the same file. The constructor reads the record once into m_entradas (oldest first) and
 * fills the two filter combos. Filtrar rebuilds the list newest first, and each row's first cell
 * keeps its index into m_entradas. entradaEscolhida reads that index back, and every action starts
 * from it. Comparar stores its result in m_comparacao and m_comparado, which decide whether
 * ExportarDiferencas may run.
 */
#include "forms/UFHistorico.h"

#include "dados/RelatorioDiferencas.h"
#include "forms/Dialogos.h"
#include "plataforma/Erro.h"
#include "plataforma/Money.h"
#include "plataforma/relatorio/Exportacao.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// First item of each filter combo; Filtrar reads index 0 as no filter on that field.
const QString kTodas = QStringLiteral("Todas as empresas");
const QString kTodos = QStringLiteral("Todos os meses");

// The same label goes into the combo and into each row, so Filtrar can filter by comparing texts.
QString empresaDe(const EntradaHistorico& e) { return QStringLiteral("%1 - %2").arg(e.empresa).arg(e.nomeEmpresa); }
// A generation belongs to the month its period starts in, not the month it was generated.
QString mesDe(const EntradaHistorico& e) { return e.de.toString(QStringLiteral("MM/yyyy")); }

// Read-only and one row at a time, so the selection always points to a single generation.
QTableWidget* novaTabela(QWidget* pai, const char* nome, const QStringList& colunas) {
    auto* tabela = new QTableWidget(0, int(colunas.size()), pai);
    tabela->setObjectName(QString::fromLatin1(nome));
    tabela->setHorizontalHeaderLabels(colunas);
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela->setSelectionMode(QAbstractItemView::SingleSelection);
    tabela->verticalHeader()->hide();
    tabela->horizontalHeader()->setStretchLastSection(true);
    // Tab leaves the list for the next control, as in any other window of the program.
    tabela->setTabKeyNavigation(false);
    return tabela;
}

// dado is an index into m_entradas, kept in column 0 where entradaEscolhida looks for it; -1, the
// default, stores nothing, as in the differences table.
void preencherLinha(QTableWidget* tabela, int linha, const QStringList& valores, qsizetype dado = -1) {
    for (int c = 0; c < valores.size(); ++c) {
        auto* item = new QTableWidgetItem(valores.at(c));
        if (c == 0 && dado >= 0) item->setData(Qt::UserRole, qlonglong(dado));
        tabela->setItem(linha, c, item);
    }
}

}  // namespace

TFHistorico::TFHistorico(QWidget* pai, const QString& diretorio) : QDialog(pai), m_diretorio(diretorio) {
    setObjectName(QStringLiteral("FHistorico"));
    setWindowTitle(QStringLiteral("Histórico"));
    CriarControles();
    m_entradas = LerHistorico(m_diretorio);
    QStringList empresas;
    QStringList meses;
    // Walking backwards lists companies and months in the order of their newest generation, each
    // only once.
    for (auto e = m_entradas.crbegin(); e != m_entradas.crend(); ++e) {
        if (!empresas.contains(empresaDe(*e))) empresas << empresaDe(*e);
        if (!meses.contains(mesDe(*e))) meses << mesDe(*e);
    }
    cmbEmpresa->addItems(QStringList{kTodas} + empresas);
    cmbMes->addItems(QStringList{kTodos} + meses);
    // Both combos start on their "all" item, so the first list shows every generation.
    Filtrar();
}

void TFHistorico::CriarControles() {
    resize(1100, 620);
    auto* filtros = new QHBoxLayout;
    cmbEmpresa = new QComboBox(this);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbMes = new QComboBox(this);
    cmbMes->setObjectName(QStringLiteral("cmbMes"));
    filtros->addWidget(new QLabel(QStringLiteral("Empresa:"), this));
    filtros->addWidget(cmbEmpresa, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Mês:"), this));
    filtros->addWidget(cmbMes);

    tblGeracoes = novaTabela(
        this, "tblGeracoes",
        {QStringLiteral("Gerado em"), QStringLiteral("Arquivo"), QStringLiteral("Empresa"), QStringLiteral("Período"),
         QStringLiteral("Cupons"), QStringLiteral("Itens"), QStringLiteral("Total"), QStringLiteral("Computador"),
         QStringLiteral("Usuário"), QStringLiteral("Substituiu")});

    auto* botoes = new QHBoxLayout;
    btnAbrirPasta = new QPushButton(QStringLiteral("Abrir pasta"), this);
    btnAbrirPasta->setObjectName(QStringLiteral("btnAbrirPasta"));
    btnComparar = new QPushButton(QStringLiteral("Comparar com a anterior"), this);
    btnComparar->setObjectName(QStringLiteral("btnComparar"));
    btnExportar = new QPushButton(QStringLiteral("Exportar lista..."), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    btnFechar = new QPushButton(QStringLiteral("Fechar (Esc)"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // With autoDefault off, focus on another button does not take Enter away from Comparar.
    for (QPushButton* b : {btnComparar, btnAbrirPasta, btnExportar, btnFechar}) b->setAutoDefault(false);
    btnComparar->setDefault(true);
    for (QPushButton* b : {btnComparar, btnAbrirPasta, btnExportar}) botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btnFechar);

    lblComparacao =
        new QLabel(QStringLiteral("Escolha uma geração e compare-a com a anterior do mesmo arquivo."), this);
    lblComparacao->setObjectName(QStringLiteral("lblComparacao"));
    lblComparacao->setWordWrap(true);
    lblComparacao->setTextInteractionFlags(Qt::TextSelectableByMouse);
    tblDiferencas = novaTabela(this, "tblDiferencas",
                               {QStringLiteral("Mudança"), QStringLiteral("Filial"), QStringLiteral("Documento"),
                                QStringLiteral("Data"), QStringLiteral("Itens antes"), QStringLiteral("Itens depois"),
                                QStringLiteral("Total antes"), QStringLiteral("Total depois")});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(tblGeracoes, 3);
    layout->addLayout(botoes);
    layout->addWidget(lblComparacao);
    layout->addWidget(tblDiferencas, 2);

    connect(cmbEmpresa, &QComboBox::currentIndexChanged, this, [this] { Filtrar(); });
    connect(cmbMes, &QComboBox::currentIndexChanged, this, [this] { Filtrar(); });
    connect(tblGeracoes, &QTableWidget::itemSelectionChanged, this, [this] { AtualizarBotoes(); });
    // A double click on a generation compares it, as Enter does anywhere in the window.
    connect(tblGeracoes, &QTableWidget::itemDoubleClicked, this, [this] { Protegido(this, [this] { Comparar(); }); });
    connect(btnAbrirPasta, &QPushButton::clicked, this, [this] { Protegido(this, [this] { AbrirPasta(); }); });
    connect(btnComparar, &QPushButton::clicked, this, [this] { Protegido(this, [this] { Comparar(); }); });
    connect(btnExportar, &QPushButton::clicked, this, [this] { Protegido(this, [this] { ExportarDiferencas(); }); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

// Rows are rebuilt from scratch, so any earlier selection is gone; selecting row 0 afterwards
// gives the buttons a target again.
void TFHistorico::Filtrar() {
    tblGeracoes->setRowCount(0);
    // From the last entry back to the first, so the newest generation is at the top; i goes with
    // the row so the row still finds its entry after filtering.
    for (qsizetype i = m_entradas.size() - 1; i >= 0; --i) {
        const EntradaHistorico& e = m_entradas.at(i);
        // Index 0 is the "all" item. Any other item must match the label exactly.
        if (cmbEmpresa->currentIndex() > 0 && cmbEmpresa->currentText() != empresaDe(e)) continue;
        if (cmbMes->currentIndex() > 0 && cmbMes->currentText() != mesDe(e)) continue;
        const int linha = tblGeracoes->rowCount();
        tblGeracoes->insertRow(linha);
        preencherLinha(tblGeracoes, linha,
                       {e.momento.toString(QStringLiteral("dd/MM/yyyy hh:mm")), e.arquivo, empresaDe(e),
                        QStringLiteral("%1 a %2").arg(e.de.toString(QStringLiteral("dd/MM/yyyy")),
                                                      e.ate.toString(QStringLiteral("dd/MM/yyyy"))),
                        QString::number(e.cupons), QString::number(e.itens), Reais(e.totalCentavos), e.computador,
                        e.usuario, e.substituido},
                       i);
    }
    tblGeracoes->resizeColumnsToContents();
    if (tblGeracoes->rowCount() > 0) tblGeracoes->selectRow(0);
    AtualizarBotoes();
}

// Only the column-0 item holds the index, so other selected cells are skipped; with nothing
// selected, as after a filter that leaves no rows, it returns -1.
qsizetype TFHistorico::entradaEscolhida() const {
    const QList<QTableWidgetItem*> escolhidos = tblGeracoes->selectedItems();
    for (const QTableWidgetItem* item : escolhidos) {
        if (item->column() == 0) return item->data(Qt::UserRole).toLongLong();
    }
    return -1;
}

void TFHistorico::AtualizarBotoes() {
    const qsizetype entrada = entradaEscolhida();
    btnAbrirPasta->setEnabled(entrada >= 0);
    // Comparing needs an earlier generation to compare with; the oldest generation of a file has
    // none.
    btnComparar->setEnabled(entrada >= 0 && EntradaAnterior(m_entradas, entrada) >= 0);
    // Export depends on the last comparison shown, not on the row now chosen, because the list
    // below still shows that comparison.
    btnExportar->setEnabled(m_comparado && !m_comparacao.diferencas.isEmpty());
}

void TFHistorico::AbrirPasta() {
    const qsizetype entrada = entradaEscolhida();
    if (entrada < 0) return;
    const QString arquivo = CaminhoDaEntrada(m_diretorio, m_entradas, entrada);
    // When the entry's file cannot be found the output folder itself is opened instead.
    Dialogos::AbrirPasta(this, arquivo.isEmpty() ? m_diretorio : QFileInfo(arquivo).absolutePath());
}

void TFHistorico::Comparar() {
    const qsizetype entrada = entradaEscolhida();
    const qsizetype anterior = entrada < 0 ? -1 : EntradaAnterior(m_entradas, entrada);
    if (anterior < 0) return;
    const QString antes = CaminhoDaEntrada(m_diretorio, m_entradas, anterior);
    const QString depois = CaminhoDaEntrada(m_diretorio, m_entradas, entrada);
    // The old result is dropped before anything can fail, so a failed comparison never leaves the
    // previous list exportable under the new description.
    m_comparado = false;
    tblDiferencas->setRowCount(0);
    // An empty path means the file is no longer in the folder; nothing is compared and Exportar
    // stays off.
    if (antes.isEmpty() || depois.isEmpty()) {
        lblComparacao->setText(QStringLiteral("Um dos arquivos desta comparação não está mais na pasta."));
        AtualizarBotoes();
        return;
    }
    // Built before comparing because MostrarComparacao and the exported report's heading both use
    // it.
    m_descricaoComparacao = QStringLiteral("%1: gerado em %2 comparado com o gerado em %3")
                                .arg(m_entradas.at(entrada).arquivo,
                                     m_entradas.at(entrada).momento.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                                     m_entradas.at(anterior).momento.toString(QStringLiteral("dd/MM/yyyy hh:mm")));
    try {
        MostrarComparacao(CompararArquivos(antes, depois));
    } catch (const Erro& e) {
        lblComparacao->setText(e.texto());
    }
    AtualizarBotoes();
}

void TFHistorico::MostrarComparacao(const ComparacaoArquivos& comparacao) {
    m_comparacao = comparacao;
    m_comparado = true;
    // For example, the description followed by ": " and ResumirDiferencas's summary, ending in a
    // full stop.
    lblComparacao->setText(m_descricaoComparacao + QStringLiteral(": ") + ResumirDiferencas(comparacao) + u'.');
    tblDiferencas->setRowCount(int(comparacao.diferencas.size()));
    for (int linha = 0; linha < comparacao.diferencas.size(); ++linha) {
        const DiferencaCupom& d = comparacao.diferencas.at(linha);
        preencherLinha(tblDiferencas, linha,
                       {NomeDaMudanca(d.mudanca), d.filial, QString::number(d.documento),
                        d.data.toString(QStringLiteral("dd/MM/yyyy")), QString::number(d.itensAntes),
                        QString::number(d.itensDepois), Reais(d.totalAntes), Reais(d.totalDepois)});
    }
    tblDiferencas->resizeColumnsToContents();
}

void TFHistorico::ExportarDiferencas() {
    // Guards the same condition that enables btnExportar, for calls that do not come through the
    // button.
    if (!m_comparado || m_comparacao.diferencas.isEmpty()) return;
    QStringList filtros;
    for (const TipoExportacao& tipo : TiposExportacao) filtros << FiltroArquivo(tipo.formato);
    QString caminho = Dialogos::EscolherArquivoParaSalvar(
        this, QStringLiteral("Exportar lista"), QDir::homePath(),
        QStringLiteral("Cupons alterados.") + ExtensaoArquivo(FormatoExportacao::Pdf),
        filtros.join(QStringLiteral(";;")));
    if (caminho.isEmpty()) return;
    // The suffix picks the format, in any letter case, so "Lista.PDF" is treated the same as
    // "lista.pdf".
    const TipoExportacao* tipo = TipoDaExtensao(QFileInfo(caminho).suffix(), Qt::CaseInsensitive);
    // A name with no suffix, or one no export type knows, gets the PDF extension added, and PDF
    // becomes the format.
    if (!tipo) {
        caminho += u'.' + ExtensaoArquivo(FormatoExportacao::Pdf);
        tipo = TipoDaExtensao(ExtensaoArquivo(FormatoExportacao::Pdf), Qt::CaseInsensitive);
    }
    // The comparison's description becomes the report heading, matching what the window shows
    // above the list.
    Relatorio relatorio(ModeloRelDiferencas(m_descricaoComparacao));
    relatorio.Preparar(TabelaDiferencas(m_comparacao), QStringLiteral("Cupons alterados"));
    ExportarRelatorio(*relatorio.preparado(), tipo->formato, caminho);
    Dialogos::Mostrar(this, QStringLiteral("Lista exportada para \"%1\".").arg(QDir::toNativeSeparators(caminho)),
                      windowTitle(), Dialogos::Icone::Informacao);
}
