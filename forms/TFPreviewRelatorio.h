#pragma once

#include "plataforma/TarefaSegundoPlano.h"
#include "plataforma/relatorio/Busca.h"
#include "plataforma/relatorio/Exportacao.h"
#include "plataforma/relatorio/ModeloRelatorio.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QScrollArea;
class QToolBar;
class QToolButton;
class DialogoAndamento;
class FolhaPagina;

// The command groups of the preview window.
enum class BotaoPrevia { Exportar = 0x1, Zoom = 0x2, Localizar = 0x4, Navegar = 0x8 };
Q_DECLARE_FLAGS(BotoesPrevia, BotaoPrevia)
Q_DECLARE_OPERATORS_FOR_FLAGS(BotoesPrevia)

struct OpcoesPrevia {
    // A modal preview blocks the other windows of the program while it is open.
    bool modal = true;
    BotoesPrevia botoes = BotaoPrevia::Exportar | BotaoPrevia::Zoom | BotaoPrevia::Localizar | BotaoPrevia::Navegar;
};

// The coupon reports' previews leave the main window usable and offer export, zoom, search and
// page navigation.
inline constexpr OpcoesPrevia OpcoesPreviaCupons{
    false, BotaoPrevia::Exportar | BotaoPrevia::Zoom | BotaoPrevia::Localizar | BotaoPrevia::Navegar};

// The preview of a prepared report: one page at a time, zoom, full screen, text search, page
// navigation and export. It shows pages only: no printing, no page setup, no editing.
// A search and an export of a big month run off the window's thread, which stays free for keys.
class TFPreviewRelatorio : public QMainWindow {
    Q_OBJECT

public:
    // Released when closed.
    TFPreviewRelatorio();
    // An export still running is stopped and its file not written.
    ~TFPreviewRelatorio() override;

    // Shows these pages, maximised, in place of any shown before; not modal unless the preview
    // options say so.
    void Mostrar(std::shared_ptr<const RelatorioPreparado> relatorio, const OpcoesPrevia& opcoes);

    int paginaAtual() const { return m_pagina; }  // from 0
    int totalPaginas() const;
    void irParaPagina(int pagina);
    double zoom() const { return m_zoom; }

    // Marks every text the page shows holding the searched words (case and accents ignored) and
    // goes to the first at or after the page in view. The report's texts are gathered once, on
    // another thread; until they are, "Procurando..." shows and the hits come afterwards.
    void Localizar(const QString& texto);
    int quantidadeAchados() const { return int(m_achados.size()); }
    // A search waits for the report's texts to be gathered.
    bool procurando() const;
    void proximoAchado(int passo);
    void fecharLocalizar();

    // Asks where to save and writes the file on another thread, showing its pages done with
    // "Cancelar"; at the end a message names the file and offers to open its folder. A failure
    // is shown; a cancelled export leaves nothing, and an older file stays as it was.
    // The chooser opens in the folder of the last export of this run of the program, or else in
    // the export settings' output folder (Diretorio); replacing a file is asked first.
    void Exportar(FormatoExportacao formato);
    // The same with a chooser of every kind (Ctrl+S); the name's extension picks the kind.
    void ExportarEmQualquerFormato();
    bool exportando() const { return m_exportacao.emCurso(); }

private:
    enum class ModoZoom { Fixo, PaginaInteira, LarguraPagina };

    void definirPaginas(std::shared_ptr<const RelatorioPreparado> relatorio, const OpcoesPrevia& opcoes);
    void montarBarra();
    void montarLocalizar();
    void montarAtalhos();
    void ajustarBarra();
    void definirZoom(ModoZoom modo, double zoom);
    void ajustarZoom();
    void atualizar();
    void alternarTelaCheia();
    void fecharOuVoltar();
    void resizeEvent(QResizeEvent* evento) override;

    void indexar();
    void indiceFeito(ResultadoTarefa<std::shared_ptr<const IndiceBusca>> resultado);

    QString escolherArquivo(const QString& titulo, const QString& nome, const QString& filtros);
    void iniciarExportacao(FormatoExportacao formato, const QString& caminho);
    void mostrarAndamento(int feitas, int total);
    void exportacaoTerminada(FormatoExportacao formato, const QString& caminho, ResultadoTarefa<void> resultado);

    std::shared_ptr<const RelatorioPreparado> m_relatorio;
    int m_pagina = 0;
    double m_zoom = 1.0;
    ModoZoom m_modoZoom = ModoZoom::Fixo;

    // The search: the report's texts once gathered, the thread gathering them, the hits.
    std::shared_ptr<const IndiceBusca> m_indice;
    TarefaSegundoPlano m_indexacao;
    QString m_procurado;
    QList<IndiceBusca::Achado> m_achados;
    int m_achado = -1;

    TarefaSegundoPlano m_exportacao;
    QPointer<DialogoAndamento> m_andamento;

    QToolBar* m_barra = nullptr;
    QScrollArea* m_rolagem = nullptr;
    FolhaPagina* m_folha = nullptr;
    QLabel* lblPagina = nullptr;
    QLabel* lblZoom = nullptr;
    QWidget* pnlLocalizar = nullptr;
    QLineEdit* EditLocalizar = nullptr;
    QLabel* lblAchados = nullptr;
    QList<QToolButton*> m_botoesComNome;
    QList<QAction*> m_acoesExportar;
    QList<QAction*> m_acoesZoom;
    QList<QAction*> m_acoesNavegar;
    QAction* m_localizar = nullptr;
};
