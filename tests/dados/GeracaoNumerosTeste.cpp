// A run whose data holds numbers wider than their fields: the run reads to its end and is then
// refused, naming every such value with its field, its width and the sale it belongs to (branch,
// fiscal document, date and time, and for an item the product); the older file stays as it was
// and no temporary file is left. On the export fixture, each case changing rows and putting
// them back.

#include "BancoTeste.h"
#include "Preparo.h"
#include "dados/ConfiguracaoExportacao.h"
#include "dados/ServicoGeracao.h"
#include "dados/UDados.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

BancoTeste* banco = nullptr;

struct CasoNumero {
    const char* nome;
    const char* mudar;   // the statement that puts the wide number in
    const char* voltar;  // the one that puts the fixture's value back
    bool comReceita;
    const char* tipo;     // the file the refusal of one value names; null for the case of two
    QStringList valores;  // as the refusal lists them
};

// The case's row changed while the object lives; put back however the run ends.
struct Mudanca {
    const CasoNumero& caso;
    explicit Mudanca(const CasoNumero& c) : caso(c) { banco->executar(QString::fromUtf8(c.mudar)); }
    ~Mudanca() { banco->executar(QString::fromUtf8(caso.voltar)); }
};

TEST(NumeroQueNaoCabe, RunEndsAndTheOlderFileStays) {
    const QString uma = QStringLiteral(
        "Arquivo \"%1\" não gerado: 1 valor de venda não cabe no seu campo do arquivo. Corrija a venda indicada no "
        "sistema e gere de novo; nenhum arquivo foi alterado.");
    const QString dipirona = QStringLiteral(
        "Filial 1, documento fiscal 555, venda de 01/03/2024 00:00:00, produto 500 (DIPIRONA SÓDICA "
        "500MG 10 COMPRIMIDOS): ");
    const CasoNumero casos[] = {
        {"an invoice number of 8 digits",
         "UPDATE nota_fiscal SET num_nota = 12345678 WHERE nota_fiscal_id = 52",
         "UPDATE nota_fiscal SET num_nota = 1234567 WHERE nota_fiscal_id = 52",
         true,
         "COM RECEITA",
         {QStringLiteral("Filial 3, documento fiscal 12345678, venda de 15/03/2024 08:00:00: O valor 12345678 não cabe "
                         "no campo \"documento fiscal\" do registro C (7 dígitos).")}},
        {"a quantity of 6 digits",
         "UPDATE receber SET quantidade = 123456 WHERE movment_id = 1",
         "UPDATE receber SET quantidade = 2 WHERE movment_id = 1",
         false,
         "SEM RECEITA",
         {dipirona + QStringLiteral("O valor 123456 não cabe no campo \"quantidade\" do registro I (5 dígitos).")}},
        {"a fractional quantity rounded past the field",
         "UPDATE receber SET quantidade = 99999.5 WHERE movment_id = 1",
         "UPDATE receber SET quantidade = 2 WHERE movment_id = 1",
         false,
         "SEM RECEITA",
         {dipirona + QStringLiteral("O valor 100000 não cabe no campo \"quantidade\" do registro I (5 dígitos).")}},
        {"a negative fiscal printer number of 8 characters",
         "UPDATE receber SET num_ecf = -1000000 WHERE movment_id IN (1, 2)",
         "UPDATE receber SET num_ecf = 555 WHERE movment_id IN (1, 2)",
         false,
         "SEM RECEITA",
         {QStringLiteral("Filial 1, documento fiscal -1000000, venda de 01/03/2024 00:00:00: O valor -1000000 não "
                         "cabe no campo \"documento fiscal\" do registro C (7 dígitos).")}},
        // The run goes on past the first value, so one round of corrections mends the month.
        {"two quantities in two coupons",
         "UPDATE receber SET quantidade = IF(movment_id = 1, 123456, 234567) WHERE movment_id IN (1, 3)",
         "UPDATE receber SET quantidade = IF(movment_id = 1, 2, 1.5) WHERE movment_id IN (1, 3)",
         false,
         nullptr,
         {dipirona + QStringLiteral("O valor 123456 não cabe no campo \"quantidade\" do registro I (5 dígitos)."),
          QStringLiteral("Filial 2, documento fiscal 4321, venda de 10/03/2024 12:00:00, produto 503 (Genérico "
                         "Amoxicilina 500mg): O valor 234567 não cabe no campo \"quantidade\" do registro I (5 "
                         "dígitos).")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        const QString nome = c.comReceita ? QStringLiteral("PROMED - COM RECEITA_032024.TXT")
                                          : QStringLiteral("PROFARM - SEM RECEITA_032024.TXT");
        const QByteArray antigo = "the file of the last run\r\n";
        {
            QFile f(pasta.filePath(nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(antigo), antigo.size());
        }
        try {
            const Mudanca mudanca(c);
            const PedidoGeracao pedido{
                .empresa = 10,
                .vendas = c.comReceita ? TipoVendas::ComReceita : TipoVendas::SemReceita,
                .tipoData = TipoData::Lancamento,
                .de = QDate(2024, 3, 1),
                .ate = QDate(2024, 3, 31),
                .diretorio = pasta.path(),
                .guardarCupons = false,
                .cnpjMatriz = ConfiguracaoExportacao::LerCNPJMatriz(),
                .nomeMatriz = ConfiguracaoExportacao::LerNomeMatriz(),
            };
            const QString mensagem =
                TDadosExportacao::GerarArquivo(TDadosExportacao::GetConexao(), pedido, c.comReceita, nullptr).mensagem;
            ADD_FAILURE() << "no error: " << mensagem.toStdString();
        } catch (const ErroValoresForaDoCampo& e) {
            EXPECT_EQ(e.texto(), c.tipo ? uma.arg(QString::fromUtf8(c.tipo))
                                        : QStringLiteral("Arquivo \"SEM RECEITA\" não gerado: 2 valores de venda "
                                                         "não cabem no seu campo do arquivo. Corrija as vendas "
                                                         "indicadas no sistema e gere de novo; nenhum arquivo foi "
                                                         "alterado."));
            EXPECT_EQ(e.valores(), c.valores);
        }
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antigo);
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{nome});
    }
}

struct Preparacao {
    ErpConectado erp;
    Preparacao() {
        erp.banco.executarArquivo(QStringLiteral(QUELVAR_FIXTURES_DIR "/dados/fixture.sql"));
        banco = &erp.banco;
        erp.pasta.escreverArquivo(QStringLiteral("ExportacaoQuelvar.ini"),
                                  "[CONFIG]\r\nCNPJMatriz=12.345.678/0001-90\r\n"
                                  "NomeMatriz=Farm\xE1"
                                  "cia Quelvar Matriz\r\n");
        erp.conectar();
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
