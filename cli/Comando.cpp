#include "cli/Comando.h"

#include "cli/Pedido.h"
#include "cli/ProgressoTerminal.h"
#include "dados/CancelamentoGeracao.h"
#include "dados/ConfiguracaoExportacao.h"
#include "dados/Geracao.h"
#include "dados/RelatoriosCupons.h"
#include "dados/UDados.h"
#include "dados/VerificacaoArquivo.h"
#include "plataforma/Cp1252.h"
#include "plataforma/Erro.h"
#include "plataforma/Interrupcao.h"
#include "plataforma/Money.h"
#include "plataforma/Pastas.h"
#include "plataforma/Terminal.h"
#include "plataforma/relatorio/Exportacao.h"
#include "plataforma/relatorio/Relatorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cstdio>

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
    return QString::fromLocal8Bit(e.what());
}

bool empresaListada(int empresa) {
    const QList<Empresa> empresas = TDadosExportacao::ConsultarEmpresas();
    return std::any_of(empresas.cbegin(), empresas.cend(), [empresa](const Empresa& e) { return e.id == empresa; });
}

// The main window's checks before a generation, with its messages; empty when all pass.
QString recusa(const QString& cnpjMatriz, const QString& diretorio, int empresa) {
    if (const QString motivo = RecusaConfiguracao(cnpjMatriz, diretorio); !motivo.isEmpty()) return motivo;
    if (!empresaListada(empresa)) return MensagemEmpresaNaoSelecionada();
    return {};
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
        try {
            TDadosExportacao::Conectar();
        } catch (const std::exception& e) {
            cancelamento.Conferir();
            escrever(stderr, MensagemFalhaConexao(textoDe(e)));
            return Falha;
        }
        cancelamento.Conferir();
        // The settings are read once: what was checked is what the run writes.
        const PedidoGeracao geracao{*pedido.empresa,
                                    pedido.vendas,
                                    *pedido.porLancamento,
                                    *pedido.de,
                                    *pedido.ate,
                                    ConfiguracaoExportacao::LerDiretorio(),
                                    pedido.relatorio.has_value(),
                                    ConfiguracaoExportacao::LerCNPJMatriz(),
                                    ConfiguracaoExportacao::LerNomeMatriz(),
                                    *pedido.tempoLimite};
        const QString motivo = recusa(geracao.cnpjMatriz, geracao.diretorio, geracao.empresa);
        if (!motivo.isEmpty()) {
            escrever(stderr, motivo);
            return Recusado;
        }
        ProgressoTerminal progresso;
        ResultadoGeracao resultado =
            ExecutarGeracao(geracao, ErroPadraoEhTerminal() ? &progresso : nullptr, &cancelamento);
        // Only runs that found coupons get a report file: the empty PROMED report the window
        // shows after "ambos" would be a file with nothing in it.
        QStringList relatorios;
        if (pedido.relatorio) {
            for (ExecucaoGeracao& execucao : resultado.execucoes) {
                cancelamento.Conferir();
                if (execucao.cupons.quantidadeLinhas() > 0)
                    relatorios << gravarRelatorio(pedido, geracao.diretorio, execucao);
            }
        }
        cancelamento.Conferir();
        escrever(stdout, resultado.mensagem);
        for (const QString& relatorio : relatorios) escrever(stdout, QDir::toNativeSeparators(relatorio));
        return Sucesso;
    } catch (const ErroCancelado& e) {
        escrever(stderr, e.texto());
        return codigoCancelamento.load();
    } catch (const std::exception& e) {
        escrever(stderr, textoDe(e));
        return Falha;
    }
}

QString cnpjFormatado(const QByteArray& cnpj) {
    const QString c = QString::fromLatin1(cnpj);
    if (c.size() != 14) return c;
    return QStringLiteral("%1.%2.%3/%4-%5").arg(c.left(2), c.mid(2, 3), c.mid(5, 3), c.mid(8, 4), c.mid(12, 2));
}

QString resumo(const ResumoArquivo& r) {
    return QStringLiteral(
               "  CNPJ: %1 (%2)\n  Razão social: %3\n  Gerado em: %4\n  Cupons: %5\n  Itens: %6\n  Total: %7")
        .arg(cnpjFormatado(r.cnpj), r.cnpjValido ? QStringLiteral("válido") : QStringLiteral("inválido"),
             cp1252::decodificar(r.nome), r.geracao.toString(QStringLiteral("dd/MM/yyyy hh:mm")))
        .arg(r.cupons)
        .arg(r.itens)
        .arg(Reais(r.totalCentavos));
}

// One file: its summary when it verifies, else its problems; true when it verifies. Read as
// bytes, so a file written on Windows gets the same verdict here.
bool verificarArquivo(const QString& caminho) {
    const QString nome = QDir::toNativeSeparators(caminho);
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
    if (!pedido.pasta.isEmpty())
        DefinirPastaConfiguracao(QDir::toNativeSeparators(QFileInfo(pedido.pasta).absoluteFilePath()));
    const Pedido completo = ComPadroes(pedido, QDate::currentDate());
    if (const QString motivo = RecusaPeriodo(completo); !motivo.isEmpty()) {
        escrever(stderr, motivo);
        return Recusado;
    }
    return gerar(completo);
}
