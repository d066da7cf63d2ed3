#include "dados/ServicoGeracao.h"

#include "dados/ArquivoExportacao.h"
#include "dados/CancelamentoGeracao.h"
#include "dados/ComparacaoArquivos.h"
#include "dados/ConexaoCompartilhada.h"
#include "dados/ConfiguracaoFiliais.h"
#include "dados/ExecucaoExportacao.h"
#include "dados/HistoricoGeracoes.h"
#include "dados/PastaSaida.h"
#include "dao/UDao.h"
#include "plataforma/Pastas.h"
#include "plataforma/ResumoSha256.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDatabase>
#include <QSysInfo>

#include <filesystem>

#include <algorithm>

namespace {

const QString kNenhumAlterado = QStringLiteral("Nenhum arquivo foi alterado.");
// The summary's details list this many changed coupons of a file; the Histórico window has them
// all.
constexpr qsizetype kDiferencasNosDetalhes = 50;

// The login as the session tells it; a service started without those variables still has its
// home folder, named after the login.
QString usuarioDoSistema() {
    for (const char* variavel : {"USERNAME", "USER", "LOGNAME"}) {
        const QString nome = qEnvironmentVariable(variavel);
        if (!nome.isEmpty()) return nome;
    }
    return QDir::home().dirName();
}

QString sha256De(const QString& caminho) {
    QFile arquivo(caminho);
    ResumoSha256 resumo;
    if (!arquivo.open(QIODevice::ReadOnly) || !resumo.adicionar(arquivo)) return {};
    return QString::fromLatin1(resumo.resultado().toHex());
}

EntradaHistorico entradaDe(const PedidoGeracao& pedido, const ExecucaoGeracao& execucao) {
    EntradaHistorico e;
    e.momento = QDateTime::currentDateTime();
    e.computador = QSysInfo::machineHostName();
    e.usuario = usuarioDoSistema();
    e.versao = QStringLiteral(QUELVAR_VERSAO);
    e.empresa = pedido.empresa;
    e.nomeEmpresa = pedido.nomeEmpresa;
    e.comReceita = execucao.comReceita;
    e.tipoData = pedido.tipoData;
    e.de = pedido.de;
    e.ate = pedido.ate;
    e.arquivo = QFileInfo(execucao.arquivo).fileName();
    e.cupons = execucao.quantidadeCupons;
    e.itens = execucao.quantidadeItens;
    e.totalCentavos = execucao.total.centavos();
    e.sha256 = execucao.pendente->sha256();
    return e;
}

// The record's last entry of the file's name, when it describes the file on disk: the company
// that made the file being replaced.
const EntradaHistorico* entradaDoArquivo(const QList<EntradaHistorico>& historico, const QString& caminho) {
    const QString nome = QFileInfo(caminho).fileName();
    for (auto e = historico.crbegin(); e != historico.crend(); ++e) {
        if (e->arquivo.compare(nome, Qt::CaseInsensitive) == 0) return e->sha256 == sha256De(caminho) ? &*e : nullptr;
    }
    return nullptr;
}

// What the file the run's file is to replace held against the new one, said before it goes. Made
// as soon as the run's file is verified: the first run's of "Ambos" while the server builds the
// second run's table.
void compararComAnterior(ExecucaoGeracao& execucao) {
    if (!execucao.pendente || !QFileInfo(execucao.arquivo).isFile()) return;
    try {
        const ComparacaoArquivos c = CompararArquivos(execucao.arquivo, execucao.pendente->temporario());
        execucao.substituicao =
            QStringLiteral("Substituiu o arquivo gerado em %1: %2.")
                .arg(c.antes.geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm")), ResumirDiferencas(c));
        execucao.diferencas = ListarDiferencas(c, kDiferencasNosDetalhes);
    } catch (const Erro& e) {
        execucao.substituicao = QStringLiteral("Substituiu um arquivo que não pôde ser comparado: %1").arg(e.texto());
    }
}

// The company that made the file about to be replaced, when it was another one.
void avisarOutraEmpresa(const PedidoGeracao& pedido, const QList<EntradaHistorico>& historico,
                        ExecucaoGeracao& execucao) {
    const EntradaHistorico* anterior = entradaDoArquivo(historico, execucao.arquivo);
    if (anterior && anterior->empresa != pedido.empresa)
        execucao.substituicao += QStringLiteral(
                                     "\r\nAtenção: o arquivo substituído era da empresa %1 - %2, não da "
                                     "empresa %3 - %4.")
                                     .arg(QString::number(anterior->empresa), anterior->nomeEmpresa,
                                          QString::number(pedido.empresa), pedido.nomeEmpresa);
}

// An older file moved into the history folder, and where it went.
struct Guardado {
    QString original;
    QString noHistorico;
};

// Puts the older files back where they were, over whatever took their place; what cannot go back
// is named, so the user finds it.
QString devolver(const QList<Guardado>& guardados) {
    QStringList perdidos;
    for (const Guardado& g : guardados) {
        std::error_code erro;
        std::filesystem::rename(std::filesystem::path(g.noHistorico.toStdU16String()),
                                std::filesystem::path(g.original.toStdU16String()), erro);
        if (erro)
            perdidos
                << QStringLiteral("O arquivo anterior \"%1\" ficou guardado em \"%2\".").arg(g.original, g.noHistorico);
    }
    return perdidos.isEmpty() ? kNenhumAlterado : perdidos.join(QStringLiteral("\r\n"));
}

// Every run's file takes its older one's place, or none does.
void substituirJuntos(const PedidoGeracao& pedido, QList<ExecucaoGeracao>& execucoes) {
    QList<Guardado> guardados;
    try {
        const QList<EntradaHistorico> historico = LerHistorico(pedido.diretorio);
        QList<EntradaHistorico> entradas;
        for (ExecucaoGeracao& execucao : execucoes) {
            if (!execucao.pendente) continue;
            EntradaHistorico entrada = entradaDe(pedido, execucao);
            // Only a file is kept: anything else of that name makes the replace fail as it did.
            if (QFileInfo(execucao.arquivo).isFile()) {
                avisarOutraEmpresa(pedido, historico, execucao);
                entrada.substituido = GuardarNoHistorico(execucao.arquivo, pedido.diretorio);
                guardados.append(
                    {execucao.arquivo, QDir::toNativeSeparators(ComSeparadorFinal(PastaHistorico(pedido.diretorio)) +
                                                                entrada.substituido)});
            }
            entradas << entrada;
        }
        AcrescentarAoHistorico(pedido.diretorio, entradas);
        for (ExecucaoGeracao& execucao : execucoes) {
            if (execucao.pendente) execucao.pendente->substituir();
        }
    } catch (const Erro& e) {
        throw Erro(e.texto() + QStringLiteral("\r\n") + devolver(guardados));
    }
    for (ExecucaoGeracao& execucao : execucoes) execucao.pendente.reset();
}

// The generation's own connection: the temporary table of its runs lives there, and it is
// released however the generation ends.
class ConexaoPropria {
public:
    explicit ConexaoPropria(int limiteLeituraSegundos)
        : m_conexao(ConexaoCompartilhada::AbrirPropria(limiteLeituraSegundos)) {}
    ~ConexaoPropria() { TDao::Liberar(m_conexao); }
    ConexaoPropria(const ConexaoPropria&) = delete;
    ConexaoPropria& operator=(const ConexaoPropria&) = delete;

    const QSqlDatabase& conexao() const { return m_conexao; }

private:
    QSqlDatabase m_conexao;
};

// The lines no coupon holds are said beside the run's own text, so the clerk who compares the
// report or the file with the ERP knows what is missing and why.
QString avisoSemMovimento(const ExecucaoGeracao& execucao) {
    const int linhas = execucao.linhasSemMovimento;
    if (linhas == 0) return {};
    return QStringLiteral(" %1, no total de %2, %3 fora do arquivo e do relatório: sem lançamento no movimento.")
        .arg(linhas == 1 ? QStringLiteral("1 linha de venda") : QStringLiteral("%1 linhas de venda").arg(linhas),
             Reais(execucao.totalSemMovimento.centavos()),
             linhas == 1 ? QStringLiteral("ficou") : QStringLiteral("ficaram"));
}

QString Milhares(int quantidade) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(quantidade); }

// "<id> - <name>..." of every run, each branch once, in the order of their ids.
QStringList FiliaisDasExecucoes(const ResultadoGeracao& resultado, QStringList ExecucaoGeracao::*lista) {
    QStringList filiais;
    for (const ExecucaoGeracao& execucao : resultado.execucoes) filiais += execucao.*lista;
    filiais.removeDuplicates();
    std::stable_sort(filiais.begin(), filiais.end(), [](const QString& a, const QString& b) {
        return a.section(u' ', 0, 0).toInt() < b.section(u' ', 0, 0).toInt();
    });
    return filiais;
}

ResultadoGeracao gerar(const PedidoGeracao& pedido, IProgresso* progresso, CancelamentoGeracao* cancelamento,
                       const std::function<void(ResultadoGeracao&)>& dentroDaPasta) {
    if (cancelamento) cancelamento->Conferir();
    // Both runs of "Ambos" under one hold of the folder, taken before anything else is tried.
    const PastaSaida pasta(pedido.diretorio);
    const ConexaoPropria conexao(pedido.tempoLimiteSegundos);
    // For "Ambos", the server builds the second run's table while the first run's file is
    // finished and verified: one statement on the server at a time, and no wait in between.
    PreparoAntecipado segundaTabela(conexao.conexao());
    ResultadoGeracao resultado;
    const auto executar = [&](bool comReceita, const EncadeamentoExecucao& encadeamento) -> QString {
        resultado.execucoes.append(
            GerarArquivo(conexao.conexao(), pedido, comReceita, progresso, cancelamento, encadeamento));
        ExecucaoGeracao& execucao = resultado.execucoes.last();
        execucao.mostrarRelatorio = execucao.cupons.quantidadeLinhas() > 0;
        compararComAnterior(execucao);
        return execucao.mensagem + avisoSemMovimento(execucao);
    };

    // "Ambos" runs the sales without prescription first; its summary puts the second run's text
    // first, and the PROMED report of the second run is shown even when it found nothing.
    const bool ambos = pedido.vendas == TipoVendas::Ambos;
    EncadeamentoExecucao primeiroEncadeamento;
    if (ambos) primeiroEncadeamento.aoLiberarConexao = [&] { segundaTabela.Enviar(pedido, true); };
    const QString primeira = executar(pedido.vendas == TipoVendas::ComReceita, primeiroEncadeamento);
    resultado.mensagem = primeira;
    if (ambos) {
        QString segunda;
        try {
            segunda = executar(true, {&segundaTabela, {}});
        } catch (const ErroCancelado&) {
            throw;
        } catch (const ErroValoresForaDoCampo&) {
            throw;  // it says already that no file was changed, and carries its list
        } catch (Erro& e) {
            // The first run's file was ready: the user must not think it took the older one's place.
            e.acrescentarLinha(kNenhumAlterado);
            throw;
        }
        resultado.mensagem = segunda + QStringLiteral("\r\n") + primeira;
        resultado.execucoes.last().mostrarRelatorio = pedido.guardarCupons;
    }
    // Asked once the runs are over: while they last, the connection may carry the next run's
    // statement.
    for (ExecucaoGeracao& execucao : resultado.execucoes)
        execucao.filiaisForaDaLista = FiliaisForaDaLista(conexao.conexao(), execucao.filiaisEnviadas);
    // From here on a cancel comes too late: the files go in place, or the older ones stay.
    if (cancelamento) cancelamento->Conferir();
    substituirJuntos(pedido, resultado.execucoes);
    if (dentroDaPasta) dentroDaPasta(resultado);
    return resultado;
}

}  // namespace

ResultadoGeracao ExecutarGeracao(const PedidoGeracao& pedido, IProgresso* progresso, CancelamentoGeracao* cancelamento,
                                 const std::function<void(ResultadoGeracao&)>& dentroDaPasta) {
    try {
        return gerar(pedido, progresso, cancelamento, dentroDaPasta);
    } catch (const Erro&) {
        // Whatever a cancel cut short ends as the cancel it was: a statement stopped on the
        // server, a socket shut under a silent one, or a connection still being opened.
        if (cancelamento) cancelamento->Conferir();
        throw;
    }
}

QString DetalhesGeracao(const ResultadoGeracao& resultado) {
    QStringList arquivos;
    // Newest run first, as the summary tells them.
    for (auto e = resultado.execucoes.crbegin(); e != resultado.execucoes.crend(); ++e) {
        if (e->arquivo.isEmpty()) continue;
        QString texto = QStringLiteral("Arquivo: %1\r\nCupons: %2\r\nItens: %3\r\nTotal: %4")
                            .arg(e->arquivo, Milhares(e->quantidadeCupons), Milhares(e->quantidadeItens),
                                 Reais(e->total.centavos()));
        if (!e->filiaisSemCodigo.isEmpty())
            texto += QStringLiteral("\r\nFiliais sem código Quelvar (enviadas com o código 0000): ") +
                     e->filiaisSemCodigo.join(QStringLiteral(", "));
        if (!e->substituicao.isEmpty()) texto += QStringLiteral("\r\n") + e->substituicao;
        if (!e->diferencas.isEmpty()) texto += QStringLiteral("\r\n") + e->diferencas;
        arquivos << texto;
    }
    return arquivos.join(QStringLiteral("\r\n\r\n"));
}

QStringList AvisosGeracao(const ResultadoGeracao& resultado) {
    QStringList avisos;
    if (const QStringList sem = FiliaisDasExecucoes(resultado, &ExecucaoGeracao::filiaisSemCodigo); !sem.isEmpty())
        avisos << QStringLiteral("Filiais sem código Quelvar (enviadas com o código 0000): ") +
                      sem.join(QStringLiteral(", "));
    if (const QStringList fora = FiliaisDasExecucoes(resultado, &ExecucaoGeracao::filiaisForaDaLista); !fora.isEmpty())
        avisos << QStringLiteral("Filiais enviadas que não aparecem nas Configurações: ") +
                      fora.join(QStringLiteral(", "));
    return avisos;
}
