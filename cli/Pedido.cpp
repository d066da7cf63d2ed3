/*
 * Turns the arguments after the program name into a Pedido. A QCommandLineParser reads every
 * option, the first positional word picks the command, and each option's text is checked and
 * converted; any mismatch is thrown as ErroDeUso carrying its reason. verificar and comparar take
 * no options, and historico takes only --pasta. Options left out stay empty so that ComPadroes can
 * fill them once Executar has set the settings folder, and RecusaPeriodo then checks the completed
 * period.
 */
#include "cli/Pedido.h"

#include "dados/ConfiguracaoExportacao.h"
#include "dados/Geracao.h"

#include <QCommandLineParser>

#include <algorithm>

// Executar prints this for --help and after every usage error. It states the exit codes of
// CodigoSaida and the defaults ComPadroes applies, so a change to either needs this text changed
// as well.
const char* const TextoDeUso =
    "Uso: exportacao-quelvar gerar [--empresa N] [--vendas com|sem|ambos] [--data lancamento|vencimento]\n"
    "                              [--de AAAA-MM-DD] [--ate AAAA-MM-DD] [--pasta DIR]\n"
    "                              [--relatorio pdf|xlsx|planilha|docx|txt] [--tempo-limite S]\n"
    "     exportacao-quelvar verificar ARQUIVO...\n"
    "     exportacao-quelvar historico [--pasta DIR]\n"
    "     exportacao-quelvar comparar ARQUIVO_A ARQUIVO_B\n"
    "\n"
    "Gera os arquivos de exportação Quelvar como o botão \"Gerar\" da janela principal e mostra o\n"
    "resumo que a janela mostra em \"Sucesso\". O arquivo de configurações não é alterado.\n"
    "\n"
    "  --empresa N   código da empresa (padrão: Empresa de ExportacaoQuelvar.ini, ou 45911)\n"
    "  --vendas V    com: com receita (padrão); sem: sem receita; ambos: sem e depois com receita\n"
    "  --data D      lancamento: data do lançamento; vencimento: data de vencimento\n"
    "                (padrão: TipoData de ExportacaoQuelvar.ini; lancamento quando ausente)\n"
    "  --de DATA     primeiro dia do período (padrão: o primeiro dia do mês anterior)\n"
    "  --ate DATA    último dia do período (padrão: o último dia do mês anterior)\n"
    "  --pasta DIR   pasta de sistema_zuv.ini e de ExportacaoQuelvar.ini (padrão: a da variável\n"
    "                QUELVAR_PASTA; sem ela, a pasta do programa, ou a pasta de configurações do\n"
    "                usuário quando o programa instalado não tem sistema_zuv.ini ao seu lado)\n"
    "  --relatorio F grava também, ao lado de cada arquivo gerado, o relatório dos seus cupons no\n"
    "                formato F (pdf, xlsx, planilha, docx ou txt): \"Relatório PROMED - COM\n"
    "                RECEITA_MMAAAA.F\" e \"Relatório PROFARM - SEM RECEITA_MMAAAA.F\"; o caminho de cada\n"
    "                um segue o resumo. planilha grava um .xlsx de dados, uma linha por cupom, para\n"
    "                ordenar e filtrar; xlsx é o relatório paginado, como impresso\n"
    "  --tempo-limite S  segundos (1 a 86400) que o servidor pode ficar sem responder antes de a\n"
    "                geração desistir (padrão: TempoLimiteSegundos de ExportacaoQuelvar.ini, ou 600)\n"
    "  --help        mostra este texto\n"
    "\n"
    "Uma geração por vez em cada pasta de saída: enquanto outra grava na mesma pasta (neste ou em\n"
    "outro computador), gerar é recusado na hora. Ctrl+C ou SIGTERM cancelam a geração; os arquivos\n"
    "anteriores ficam como estavam.\n"
    "\n"
    "Código de saída: 0 sucesso (também quando não há dados para a seleção); 1 dados de configuração,\n"
    "empresa ou período (--de depois de --ate) recusados; 2 uso incorreto (também anos fora de\n"
    "1900 a 9999); 3 erro de conexão, de banco de dados (também um servidor que não responde no\n"
    "tempo limite) ou de arquivo, ou a pasta de saída ocupada por outra geração; 130 cancelado por\n"
    "Ctrl+C; 143 cancelado por SIGTERM.\n"
    "\n"
    "verificar confere arquivos de exportação já gravados, antes do envio: cada registro com o seu\n"
    "tamanho e na ordem H, C seguido dos seus I, T; campos numéricos com algarismos; contagens e\n"
    "totais do registro T; dígitos verificadores do CNPJ do registro H; CR LF ao fim de cada linha.\n"
    "Mostra, por arquivo, o resumo (CNPJ, razão social, data da geração, cupons, itens e total) ou\n"
    "os problemas com o número da linha. Código de saída: 0 todos válidos; 1 algum inválido ou\n"
    "ilegível; 2 uso incorreto.\n"
    "\n"
    "historico lista as gerações registradas na pasta de saída (a de ExportacaoQuelvar.ini da pasta\n"
    "de configurações, que --pasta escolhe como em gerar), da mais nova à mais antiga. Cada geração que\n"
    "grava um arquivo registra-se em \"Gerações.jsonl\" (um objeto JSON por linha), dentro da pasta\n"
    "\"Histórico\", onde fica também o arquivo que ela substitui, com a data da sua geração no nome.\n"
    "Código de saída: 0 sucesso; 3 o registro não pode ser lido.\n"
    "\n"
    "comparar mostra os cupons novos, removidos e alterados de ARQUIVO_B em relação a ARQUIVO_A, por\n"
    "filial e documento fiscal. Código de saída: 0 iguais; 1 diferentes; 2 uso incorreto; 3 um arquivo\n"
    "ilegível ou que não passa na verificação.\n";

namespace {

// The first positional argument is compared with these words exactly, so "Gerar" is not a command.
const QString kGerar = QStringLiteral("gerar");
const QString kVerificar = QStringLiteral("verificar");
const QString kHistorico = QStringLiteral("historico");
const QString kComparar = QStringLiteral("comparar");

// QString::toInt fails on empty text, on non-digits such as "12a", and on values beyond int's
// range such as "99999999999", and all of these throw here. Any range check is left to the caller.
int inteiro(const QString& opcao, const QString& valor) {
    bool ok = false;
    const int n = valor.toInt(&ok);
    if (!ok) throw ErroDeUso{QStringLiteral("--%1: número inteiro esperado, não \"%2\"").arg(opcao, valor)};
    return n;
}

// The text must match the yyyy-MM-dd pattern and name a real day, so "2024-02-30" is refused. A
// valid date is then refused again, with its own message, when its year is outside AnoMinimo to
// AnoMaximo.
QDate data(const QString& opcao, const QString& valor) {
    const QDate d = QDate::fromString(valor, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw ErroDeUso{QStringLiteral("--%1: data AAAA-MM-DD esperada, não \"%2\"").arg(opcao, valor)};
    if (!AnoAceito(d))
        throw ErroDeUso{QStringLiteral("--%1: o ano deve estar entre %2 e %3, não \"%4\"")
                            .arg(opcao, QString::number(AnoMinimo), QString::number(AnoMaximo), valor)};
    return d;
}

// Returned rather than thrown, so each caller throws it and the compiler sees that the caller does
// not go on.
ErroDeUso valorDesconhecido(const QString& opcao, const QString& valor) {
    return ErroDeUso{QStringLiteral("--%1: valor desconhecido \"%2\"").arg(opcao, valor)};
}

// One of the words the option allows, given as "word=value" pairs.
template <typename T>
T escolha(const QString& opcao, const QString& valor, std::initializer_list<std::pair<const char*, T>> validos) {
    // Matching is exact and case-sensitive, so "Com" for --vendas throws valorDesconhecido.
    for (const auto& [palavra, v] : validos) {
        if (valor == QLatin1String(palavra)) return v;
    }
    throw valorDesconhecido(opcao, valor);
}

// A report's format is named by its word, its file's extension but for the data sheet.
FormatoExportacao formatoRelatorio(const QString& opcao, const QString& valor) {
    // A null result means no report type has this word.
    const TipoExportacao* tipo = TipoDaPalavra(valor);
    if (!tipo) throw valorDesconhecido(opcao, valor);
    return tipo->formato;
}

}  // namespace

Pedido LerPedido(const QStringList& argumentos) {
    QCommandLineParser leitor;
    // With this mode a single-dash word such as "-empresa" reads as --empresa instead of a cluster
    // of one-letter options.
    leitor.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption ajuda(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    // The descriptions stay empty because help comes from TextoDeUso, never from the parser. Each
    // option besides help takes one value.
    const QCommandLineOption empresa(QStringLiteral("empresa"), QString(), QStringLiteral("N"));
    const QCommandLineOption vendas(QStringLiteral("vendas"), QString(), QStringLiteral("V"));
    const QCommandLineOption tipoData(QStringLiteral("data"), QString(), QStringLiteral("D"));
    const QCommandLineOption de(QStringLiteral("de"), QString(), QStringLiteral("DATA"));
    const QCommandLineOption ate(QStringLiteral("ate"), QString(), QStringLiteral("DATA"));
    const QCommandLineOption pasta(QStringLiteral("pasta"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption relatorio(QStringLiteral("relatorio"), QString(), QStringLiteral("F"));
    const QCommandLineOption tempoLimite(QStringLiteral("tempo-limite"), QString(), QStringLiteral("S"));
    leitor.addOptions({ajuda, empresa, vendas, tipoData, de, ate, pasta, relatorio, tempoLimite});

    // The parser expects the program's name first. Asking for help wins over any other mistake.
    const bool lido = leitor.parse(QStringList{QStringLiteral("exportacao-quelvar")} + argumentos);
    Pedido pedido;
    // Help is checked before the parse result, so "xyz --help" or "--help --nada" still prints the
    // usage text and succeeds.
    if (leitor.isSet(ajuda)) {
        pedido.ajuda = true;
        return pedido;
    }
    // The parse fails on, for example, an unknown option or an option given without its value.
    if (!lido) throw ErroDeUso{leitor.errorText()};
    const QStringList comandos = leitor.positionalArguments();
    if (!comandos.isEmpty() && comandos.first() == kVerificar) {
        // optionNames lists options by the name they were typed with, so the message shows the
        // first one given, such as "h" or "empresa".
        if (!leitor.optionNames().isEmpty())
            throw ErroDeUso{QStringLiteral("verificar não aceita opções: \"--%1\"").arg(leitor.optionNames().first())};
        pedido.comando = Pedido::Comando::Verificar;
        // Everything after the command word is a file, in the order given.
        pedido.arquivos = comandos.mid(1);
        if (pedido.arquivos.isEmpty()) throw ErroDeUso{QStringLiteral("verificar: falta o ARQUIVO")};
        return pedido;
    }
    if (!comandos.isEmpty() && comandos.first() == kComparar) {
        if (!leitor.optionNames().isEmpty())
            throw ErroDeUso{QStringLiteral("comparar não aceita opções: \"--%1\"").arg(leitor.optionNames().first())};
        // Three positional words are needed: the command and the two files, A before B.
        if (comandos.size() != 3) throw ErroDeUso{QStringLiteral("comparar: são dois arquivos, ARQUIVO_A e ARQUIVO_B")};
        pedido.comando = Pedido::Comando::Comparar;
        pedido.arquivos = comandos.mid(1);
        return pedido;
    }
    // historico must be the only positional word, so "historico x" falls to the else branch below
    // and is refused as an unexpected command.
    if (comandos == QStringList{kHistorico}) {
        const QStringList opcoes = leitor.optionNames();
        // Any option other than pasta, including a repeated one, is reported by its typed name.
        const auto outra = std::find_if(opcoes.cbegin(), opcoes.cend(), [](const QString& o) { return o != u"pasta"; });
        if (outra != opcoes.cend())
            throw ErroDeUso{QStringLiteral("historico aceita apenas --pasta: \"--%1\"").arg(*outra)};
        pedido.comando = Pedido::Comando::Historico;
    } else if (comandos != QStringList{kGerar}) {
        throw ErroDeUso{comandos.isEmpty() ? QStringLiteral("falta o comando \"gerar\" ou \"verificar\"")
                                           : QStringLiteral("comando inesperado \"%1\"").arg(comandos.join(u' '))};
    }
    // For historico this block only ever sees --pasta, because any other option was refused above.
    if (leitor.isSet(empresa)) pedido.empresa = inteiro(QStringLiteral("empresa"), leitor.value(empresa));
    // vendas has a plain default in Pedido instead of an empty optional, so leaving it out means
    // com receita without reading the settings.
    if (leitor.isSet(vendas)) {
        pedido.vendas = escolha<TipoVendas>(
            QStringLiteral("vendas"), leitor.value(vendas),
            {{"com", TipoVendas::ComReceita}, {"sem", TipoVendas::SemReceita}, {"ambos", TipoVendas::Ambos}});
    }
    if (leitor.isSet(tipoData)) {
        pedido.tipoData =
            escolha<TipoData>(QStringLiteral("data"), leitor.value(tipoData),
                              {{"lancamento", TipoData::Lancamento}, {"vencimento", TipoData::Vencimento}});
    }
    if (leitor.isSet(de)) pedido.de = data(QStringLiteral("de"), leitor.value(de));
    if (leitor.isSet(ate)) pedido.ate = data(QStringLiteral("ate"), leitor.value(ate));
    if (leitor.isSet(pasta)) {
        pedido.pasta = leitor.value(pasta);
        // An explicitly empty value, as in "--pasta=", is refused here. An absent --pasta leaves
        // the field empty, which Executar reads as no folder given.
        if (pedido.pasta.isEmpty()) throw ErroDeUso{QStringLiteral("--pasta: pasta vazia")};
    }
    if (leitor.isSet(relatorio))
        pedido.relatorio = formatoRelatorio(QStringLiteral("relatorio"), leitor.value(relatorio));
    if (leitor.isSet(tempoLimite)) {
        const QString opcao = QStringLiteral("tempo-limite");
        pedido.tempoLimite = inteiro(opcao, leitor.value(tempoLimite));
        // Both bounds are inclusive. Values such as 0 or -5, or anything above TempoLimiteMaximo,
        // throw with the allowed range in the message.
        if (*pedido.tempoLimite < 1 || *pedido.tempoLimite > ConfiguracaoExportacao::TempoLimiteMaximo)
            throw ErroDeUso{
                QStringLiteral("--%1: de 1 a %2 segundos, não \"%3\"")
                    .arg(opcao, QString::number(ConfiguracaoExportacao::TempoLimiteMaximo), leitor.value(tempoLimite))};
    }
    return pedido;
}

// It dereferences de and ate, so it is only for a pedido that has passed through ComPadroes.
QString RecusaPeriodo(const Pedido& pedido) { return RecusaPeriodo(*pedido.de, *pedido.ate); }

// It reads the export settings, so it must run after the settings folder is set, as Executar does
// it. The pedido is taken by value and the filled copy is returned.
Pedido ComPadroes(Pedido pedido, QDate hoje) {
    if (!pedido.empresa) pedido.empresa = ConfiguracaoExportacao::LerEmpresa();
    if (!pedido.tipoData) pedido.tipoData = ConfiguracaoExportacao::LerTipoData();
    if (!pedido.tempoLimite) pedido.tempoLimite = ConfiguracaoExportacao::LerTempoLimiteSegundos();
    const auto [inicio, fim] = PeriodoMesAnterior(hoje);
    // de and ate default independently. Giving only --de keeps the previous month's last day as
    // the end, so a --de later than that day makes RecusaPeriodo refuse the period.
    if (!pedido.de) pedido.de = inicio;
    if (!pedido.ate) pedido.ate = fim;
    return pedido;
}
