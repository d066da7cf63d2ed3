// A run whose data holds a number wider than its field: the run ends with the message naming the
// field, the value and the width, the older file stays as it was and no temporary file is left.
// On the export fixture, each case changing one row and putting it back.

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
    const char* mensagem;
};

// The case's row changed while the object lives; put back however the run ends.
struct Mudanca {
    const CasoNumero& caso;
    explicit Mudanca(const CasoNumero& c) : caso(c) { banco->executar(QString::fromUtf8(c.mudar)); }
    ~Mudanca() { banco->executar(QString::fromUtf8(caso.voltar)); }
};

TEST(NumeroQueNaoCabe, RunEndsAndTheOlderFileStays) {
    const CasoNumero casos[] = {
        {"an invoice number of 8 digits", "UPDATE nota_fiscal SET num_nota = 12345678 WHERE nota_fiscal_id = 52",
         "UPDATE nota_fiscal SET num_nota = 1234567 WHERE nota_fiscal_id = 52", true,
         "O valor 12345678 não cabe no campo \"documento fiscal\" do registro C (7 dígitos)."},
        {"a quantity of 6 digits", "UPDATE receber SET quantidade = 123456 WHERE movment_id = 1",
         "UPDATE receber SET quantidade = 2 WHERE movment_id = 1", false,
         "O valor 123456 não cabe no campo \"quantidade\" do registro I (5 dígitos)."},
        {"a fractional quantity rounded past the field", "UPDATE receber SET quantidade = 99999.5 WHERE movment_id = 1",
         "UPDATE receber SET quantidade = 2 WHERE movment_id = 1", false,
         "O valor 100000 não cabe no campo \"quantidade\" do registro I (5 dígitos)."},
        {"a negative fiscal printer number of 8 characters",
         "UPDATE receber SET num_ecf = -1000000 WHERE movment_id IN (1, 2)",
         "UPDATE receber SET num_ecf = 555 WHERE movment_id IN (1, 2)", false,
         "O valor -1000000 não cabe no campo \"documento fiscal\" do registro C (7 dígitos)."},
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
            const PedidoGeracao pedido{10,
                                       c.comReceita ? TipoVendas::ComReceita : TipoVendas::SemReceita,
                                       true,
                                       QDate(2024, 3, 1),
                                       QDate(2024, 3, 31),
                                       pasta.path(),
                                       false,
                                       ConfiguracaoExportacao::LerCNPJMatriz(),
                                       ConfiguracaoExportacao::LerNomeMatriz()};
            const QString mensagem =
                TDadosExportacao::GerarArquivo(TDadosExportacao::GetConexao(), pedido, c.comReceita, nullptr).mensagem;
            ADD_FAILURE() << "no error: " << mensagem.toStdString();
        } catch (const Erro& e) {
            EXPECT_EQ(e.texto(), QString::fromUtf8(c.mensagem));
        }
        QFile f(pasta.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antigo);
        EXPECT_EQ(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{nome});
    }
}

struct Preparacao {
    BancoTeste fixture;
    PastaConfiguracaoTeste configuracao;
    Preparacao() {
        fixture.executarArquivo(QStringLiteral(QUELVAR_FIXTURES_DIR "/dados/fixture.sql"));
        banco = &fixture;
        configuracao.escreverSistemaZuv(fixture.nome());
        configuracao.escreverArquivo("ExportacaoQuelvar.ini",
                                     "[CONFIG]\r\nCNPJMatriz=12.345.678/0001-90\r\n"
                                     "NomeMatriz=Farm\xE1"
                                     "cia Quelvar Matriz\r\n");
        TDadosExportacao::Conectar();
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

}  // namespace
