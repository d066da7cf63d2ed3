#include "cli/Comando.h"

#include "cli/Pedido.h"
#include "cli/ProgressoTerminal.h"
#include "dados/CancelamentoGeracao.h"
#include "dados/ComparacaoArquivos.h"
#include "dados/ConfiguracaoExportacao.h"
#include "dados/Geracao.h"
#include "dados/HistoricoGeracoes.h"
#include "dados/RelatoriosCupons.h"
#include "dados/ServicoGeracao.h"
#include "dados/UDados.h"
#include "dados/VerificacaoArquivo.h"
#include "plataforma/Erro.h"
#include "plataforma/Interrupcao.h"
#include "plataforma/Money.h"
#include "plataforma/Pastas.h"
#include "plataforma/Terminal.h"
#include "plataforma/Texto.h"
#include "plataforma/relatorio/Exportacao.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>

namespace {

// The program's texts use CR LF between lines, as message boxes want them; on a stream each
// line ends the platform's way (the C runtime turns "\n" into CR LF on Windows).
void escrever(std::FILE* fluxo, QString texto) {
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!texto.endsWith(u'\n')) texto += u'\n';
    const QByteArray bytes = texto.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), fluxo);
    std::fflush(fluxo);
}

QString textoDe(const std::exception& e) {
    if (const auto* erro = dynamic_cast<const Erro*>(&e)) return erro->texto();
    return QString::fromUtf8(e.what());
}

// The company as the ERP lists it; none when it is not listed.
std::optional<Empresa> empresaListada(int empresa) {
    const QList<Empresa> empresas = TDadosExportacao::ConsultarEmpresas();
    const auto achada =
        std::find_if(empresas.cbegin(), empresas.cend(), [empresa](const Empresa& e) { return e.id == empresa; });
    if (achada == empresas.cend()) return std::nullopt;
    return *achada;
}

// The main window's checks before a generation, with its messages; empty when all pass.
QString recusa(const QString& cnpjMatriz, const QString& diretorio, const std::optional<Empresa>& empresa) {
    if (const QString motivo = RecusaConfiguracao(cnpjMatriz, diretorio); !motivo.isEmpty()) return motivo;
    if (!empresa) return MensagemEmpresaNaoSelecionada();
    return {};
}

// What a run that replaced a file says about it, after the summary.
QStringList substituicoes(const ResultadoGeracao& resultado) {
    QStringList linhas;
    for (auto e = resultado.execucoes.crbegin(); e != resultado.execucoes.crend(); ++e) {
        if (e->substituicao.isEmpty()) continue;
        linhas << QDir::toNativeSeparators(e->arquivo) + QStringLiteral(": ") + e->substituicao;
        if (!e->diferencas.isEmpty()) linhas << e->diferencas;
    }
    return linhas;
}

// The coupon report of one run, beside its file and named like it:
// "Relatório PROMED - COM RECEITA_MMyyyy.<ext>".
// The rows go to the report's pages, which are made from them as the export asks.
QString gravarRelatorio(const Pedido& pedido, const QString& diretorio, ExecucaoGeracao& execucao) {
    Relatorio relatorio(execucao.comReceita ? ModeloRelPromed() : ModeloRelProfarma());
    PrepararRelatorio(relatorio, *pedido.de, *pedido.ate, std::move(execucao.cupons));
    const QString caminho = ComSeparadorFinal(diretorio) + relatorio.modelo().titulo + QStringLiteral(" - ") +
                            TDadosExportacao::PeriodoDoArquivo(execucao.comReceita, *pedido.de) + u'.' +
                            ExtensaoArquivo(*pedido.relatorio);
    ExportarRelatorio(*relatorio.preparado(), *pedido.relatorio, caminho);
    return caminho;
}

int gerar(const Pedido& pedido) {
    // Ctrl+C and SIGTERM cancel the generation as the window's Cancel button does; the exit code
    // then tells which one came.
    CancelamentoGeracao cancelamento;
    std::atomic<int> codigoCancelamento{0};
    const InterrupcaoConsole interrupcao([&](int codigo) {
        int nenhum = 0;
        codigoCancelamento.compare_exchange_strong(nenhum, codigo);
        cancelamento.Cancelar();
    });
    try {
        if (const QString aviso = AvisoSistemaZuvLegivel(); !aviso.isEmpty())
            escrever(stderr, QStringLiteral("Atenção: ") + aviso);
        try {
            TDadosExportacao::Conectar();
        } catch (const std::exception& e) {
            cancelamento.Conferir();
            escrever(stderr, MensagemFalhaConexao(textoDe(e)));
            return Falha;
        }
        cancelamento.Conferir();
        // The settings are read once: what was checked is what the run writes.
        PedidoGeracao geracao{
            .empresa = *pedido.empresa,
            .vendas = pedido.vendas,
            .tipoData = *pedido.tipoData,
            .de = *pedido.de,
            .ate = *pedido.ate,
            .diretorio = ConfiguracaoExportacao::LerDiretorio(),
            .guardarCupons = pedido.relatorio.has_value(),
            .cnpjMatriz = ConfiguracaoExportacao::LerCNPJMatriz(),
            .nomeMatriz = ConfiguracaoExportacao::LerNomeMatriz(),
            .tempoLimiteSegundos = *pedido.tempoLimite,
        };
        const std::optional<Empresa> empresa = empresaListada(geracao.empresa);
        const QString motivo = recusa(geracao.cnpjMatriz, geracao.diretorio, empresa);
        if (!motivo.isEmpty()) {
            escrever(stderr, motivo);
            return Recusado;
        }
        geracao.nomeEmpresa = empresa->nome;
        ProgressoTerminal progresso;
        // Only runs that found coupons get a report file: the empty PROMED report the window
        // shows after "ambos" would be a file with nothing in it. They are written while the
        // output folder is still held, so another generation cannot write them at the same time.
        // A cancel then comes too late: the export files are already in place.
        QStringList relatorios;
        const auto gravarRelatorios = [&](ResultadoGeracao& resultado) {
            if (!pedido.relatorio) return;
            for (ExecucaoGeracao& execucao : resultado.execucoes) {
                if (execucao.cupons.quantidadeLinhas() > 0)
                    relatorios << gravarRelatorio(pedido, geracao.diretorio, execucao);
            }
        };
        const ResultadoGeracao resultado =
            ExecutarGeracao(geracao, ErroPadraoEhTerminal() ? &progresso : nullptr, &cancelamento, gravarRelatorios);
        escrever(stdout, resultado.mensagem);
        for (const QString& linha : substituicoes(resultado)) escrever(stdout, linha);
        const QString criptografia = TDadosExportacao::DescricaoCriptografia();
        if (!criptografia.isEmpty()) escrever(stdout, QStringLiteral("Banco de dados: ") + criptografia + u'.');
        for (const QString& relatorio : relatorios) escrever(stdout, QDir::toNativeSeparators(relatorio));
        // The files were written all the same: a warning, not a failure of the run.
        for (const QString& aviso : AvisosGeracao(resultado)) escrever(stderr, aviso);
        return Sucesso;
    } catch (const ErroCancelado& e) {
        escrever(stderr, e.texto());
        return codigoCancelamento.load();
    } catch (const ErroValoresForaDoCampo& e) {
        escrever(stderr, e.texto());
        for (const QString& valor : e.valores()) escrever(stderr, valor);
        return Falha;
    } catch (const ErroServidorSilencioso& e) {
        // The text names the settings file's key; the option is this program's own.
        escrever(stderr, e.texto());
        escrever(stderr,
                 QStringLiteral("Na linha de comando, o tempo limite também pode ser dado com --tempo-limite."));
        return Falha;
    } catch (const std::exception& e) {
        escrever(stderr, textoDe(e));
        return Falha;
    }
}

QString cnpjFormatado(const QByteArray& cnpj) {
    const QString c = TextoDoArquivo(cnpj);
    if (c.size() != 14) return c;
    return QStringLiteral("%1.%2.%3/%4-%5").arg(c.left(2), c.mid(2, 3), c.mid(5, 3), c.mid(8, 4), c.mid(12, 2));
}

QString resumo(const ResumoArquivo& r) {
    return QStringLiteral(
               "  CNPJ: %1 (%2)\n  Razão social: %3\n  Gerado em: %4\n  Cupons: %5\n  Itens: %6\n  Total: %7")
        .arg(cnpjFormatado(r.cnpj), r.cnpjValido ? QStringLiteral("válido") : QStringLiteral("inválido"),
             TextoDoArquivo(r.nome), r.geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
        .arg(r.cupons)
        .arg(r.itens)
        .arg(Reais(r.totalCentavos));
}

// One file: its summary when it verifies, else its problems; true when it verifies. Read as
// bytes, so a file written on Windows gets the same verdict here. A name given by a shell's
// wildcard comes from the folder, as untrusted as the file's bytes.
bool verificarArquivo(const QString& caminho) {
    const QString nome = EscaparControles(QDir::toNativeSeparators(caminho));
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        escrever(stdout, QStringLiteral("%1: não foi possível ler o arquivo. %2").arg(nome, arquivo.errorString()));
        return false;
    }
    try {
        const VerificacaoArquivo v = VerificarArquivoExportacao(arquivo, true);
        if (v.valido()) {
            escrever(stdout, QStringLiteral("%1: válido\n%2").arg(nome, resumo(v.resumo)));
            return true;
        }
        QString problemas = DescreverProblemas(v);
        problemas.replace(QStringLiteral("\r\n"), QStringLiteral("\n  "));
        escrever(stdout, QStringLiteral("%1: inválido\n  %2").arg(nome, problemas));
    } catch (const Erro& e) {
        escrever(stdout, QStringLiteral("%1: %2").arg(nome, e.texto()));
    }
    return false;
}

// The generations of the output folder, newest first, one a line.
int historico() {
    const QString diretorio = ConfiguracaoExportacao::LerDiretorio();
    try {
        const QList<EntradaHistorico> entradas = LerHistorico(diretorio);
        if (entradas.isEmpty()) {
            escrever(stdout, QStringLiteral("Nenhuma geração registrada em \"%1\".").arg(PastaHistorico(diretorio)));
            return Sucesso;
        }
        for (auto e = entradas.crbegin(); e != entradas.crend(); ++e) {
            QString linha = QStringLiteral("%1  %2  %3  %4 cupons, %5 itens, %6  (%7, %8)")
                                .arg(e->momento.toString(QStringLiteral("dd/MM/yyyy hh:mm")), e->arquivo,
                                     DescreverEntrada(*e), QString::number(e->cupons), QString::number(e->itens),
                                     Reais(e->totalCentavos), e->computador, e->usuario);
            if (!e->substituido.isEmpty()) linha += QStringLiteral("  substituiu: ") + e->substituido;
            escrever(stdout, linha);
        }
        return Sucesso;
    } catch (const Erro& e) {
        escrever(stderr, e.texto());
        return Falha;
    }
}

// Exit 0 when both hold the same coupons, 1 when they differ, 3 when one cannot be read or does
// not verify.
int comparar(const QStringList& arquivos) {
    try {
        const ComparacaoArquivos c = CompararArquivos(arquivos.at(0), arquivos.at(1));
        escrever(stdout, QStringLiteral("%1 (gerado em %2)\n%3 (gerado em %4)\n%5")
                             .arg(QDir::toNativeSeparators(arquivos.at(0)),
                                  c.antes.geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                                  QDir::toNativeSeparators(arquivos.at(1)),
                                  c.depois.geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm")), ResumirDiferencas(c)));
        if (c.iguais()) return Sucesso;
        escrever(stdout, ListarDiferencas(c, c.diferencas.size()));
        return Recusado;
    } catch (const Erro& e) {
        escrever(stderr, e.texto());
        return Falha;
    }
}

int verificar(const QStringList& arquivos) {
    bool todosValidos = true;
    for (const QString& arquivo : arquivos) todosValidos = verificarArquivo(arquivo) && todosValidos;
    return todosValidos ? Sucesso : Recusado;
}

}  // namespace

int Executar(const QStringList& argumentos) {
    Pedido pedido;
    try {
        pedido = LerPedido(argumentos);
    } catch (const ErroDeUso& e) {
        escrever(stderr, QStringLiteral("exportacao-quelvar: ") + e.motivo + u'\n' + QString::fromUtf8(TextoDeUso));
        return UsoIncorreto;
    }
    if (pedido.ajuda) {
        escrever(stdout, QString::fromUtf8(TextoDeUso));
        return Sucesso;
    }
    if (pedido.comando == Pedido::Comando::Verificar) return verificar(pedido.arquivos);
    if (pedido.comando == Pedido::Comando::Comparar) return comparar(pedido.arquivos);
    if (!pedido.pasta.isEmpty())
        DefinirPastaConfiguracao(QDir::toNativeSeparators(QFileInfo(pedido.pasta).absoluteFilePath()));
    if (pedido.comando == Pedido::Comando::Historico) return historico();
    const Pedido completo = ComPadroes(pedido, QDate::currentDate());
    if (const QString motivo = RecusaPeriodo(completo); !motivo.isEmpty()) {
        escrever(stderr, motivo);
        return Recusado;
    }
    return gerar(completo);
}
