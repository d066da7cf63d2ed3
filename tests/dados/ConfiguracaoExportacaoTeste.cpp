// The system's own settings file, ExportacaoQuelvar.ini.
#include "BancoTeste.h"
#include "dados/ConfiguracaoExportacao.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>

namespace cfg = ConfiguracaoExportacao;

namespace {

const QString Arquivo = QStringLiteral("ExportacaoQuelvar.ini");

TEST(ConfiguracaoExportacao, FicaNaPastaDeConfiguracao) {
    const PastaConfiguracaoTeste pasta;
    // The path is the folder's path joined to the name with no separator added, so caminho() must
    // already end with one.
    EXPECT_EQ(cfg::Caminho(), pasta.caminho() + Arquivo);
}

TEST(ConfiguracaoExportacao, SemArquivoValemOsPadroes) {
    const PastaConfiguracaoTeste pasta;
    EXPECT_EQ(cfg::LerDiretorio(), QString());
    EXPECT_EQ(cfg::LerCNPJMatriz(), QString());
    EXPECT_EQ(cfg::LerNomeMatriz(), QString());
    // With no value stored, the company reads as 45911, not zero.
    EXPECT_EQ(cfg::LerEmpresa(), 45911);
    EXPECT_EQ(cfg::LerTipoData(), TipoData::Lancamento);
    // An empty section is no different.
    pasta.escreverArquivo(Arquivo, "[CONFIG]\r\n");
    EXPECT_EQ(cfg::LerEmpresa(), 45911);
    EXPECT_EQ(cfg::LerNomeMatriz(), QString());
}

// The timeout is read in seconds. Zero, negative or non-numeric values give the default of 600,
// and values above 86400 are cut to 86400. For example, 999999 reads as 86400. The key name is not
// case-sensitive, and a "$" prefix is read as hex, so $3C gives 60.
TEST(ConfiguracaoExportacao, TempoLimiteDentroDeUmDia) {
    const PastaConfiguracaoTeste pasta;
    const struct {
        QByteArray linha;
        int segundos;
    } casos[] = {
        {"", 600},
        {"TempoLimiteSegundos=30", 30},
        {"tempolimitesegundos=$3C", 60},
        {"TempoLimiteSegundos=0", 600},
        {"TempoLimiteSegundos=-5", 600},
        {"TempoLimiteSegundos=dez", 600},
        {"TempoLimiteSegundos=86400", 86400},
        {"TempoLimiteSegundos=999999", 86400},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha.toStdString());
        // Each case rewrites the whole file, so no key from an earlier case can carry over.
        pasta.escreverArquivo(Arquivo, "[CONFIG]\r\n" + c.linha + "\r\n");
        EXPECT_EQ(cfg::LerTempoLimiteSegundos(), c.segundos);
    }
}

TEST(ConfiguracaoExportacao, GravaELe) {
    const PastaConfiguracaoTeste pasta;
    cfg::GravarDiretorio(QStringLiteral("C:\\Quelvar\\saida\\"));
    cfg::GravarCNPJMatriz(QStringLiteral("12345678000199"));
    cfg::GravarNomeMatriz(QString::fromUtf8("FARMÁCIA SÃO JOÃO LTDA"));
    cfg::GravarEmpresa(-7);
    cfg::GravarTipoData(TipoData::Vencimento);
    EXPECT_EQ(cfg::LerDiretorio(), QStringLiteral("C:\\Quelvar\\saida\\"));
    EXPECT_EQ(cfg::LerCNPJMatriz(), QStringLiteral("12345678000199"));
    EXPECT_EQ(cfg::LerNomeMatriz(), QString::fromUtf8("FARMÁCIA SÃO JOÃO LTDA"));
    EXPECT_EQ(cfg::LerEmpresa(), -7);
    EXPECT_EQ(cfg::LerTipoData(), TipoData::Vencimento);

    const QByteArray bytes = pasta.lerArquivo(Arquivo);
    EXPECT_TRUE(bytes.contains("[CONFIG]\r\n"));
    EXPECT_TRUE(bytes.contains("Empresa=-7\r\n"));
    // TipoData is stored as its integer: 1 for Vencimento and 0 for Lancamento, as checked further
    // down.
    EXPECT_TRUE(bytes.contains("TipoData=1\r\n"));
    EXPECT_TRUE(bytes.contains("NomeMatriz=FARM\xC1\x43IA S\xC3O JO\xC3O LTDA\r\n"));  // Windows-1252

    // Rewriting one key must leave the others readable, here the accented head-office name.
    cfg::GravarEmpresa(45000);
    EXPECT_EQ(cfg::LerEmpresa(), 45000);
    EXPECT_EQ(cfg::LerNomeMatriz(), QString::fromUtf8("FARMÁCIA SÃO JOÃO LTDA"));
    cfg::GravarTipoData(TipoData::Lancamento);
    EXPECT_TRUE(pasta.lerArquivo(Arquivo).contains("TipoData=0\r\n"));
    EXPECT_EQ(cfg::LerTipoData(), TipoData::Lancamento);
}

TEST(ConfiguracaoExportacao, GravarUmaChaveNaoMexeNasOutras) {
    const PastaConfiguracaoTeste pasta;
    const QByteArray cabeca =
        "; mantido\r\n[CONFIG]\r\nDiretorio=D:\\saida\r\nCNPJMatriz=11222333000181\r\n"
        "NomeMatriz=MATRIZ\r\n";
    pasta.escreverArquivo(Arquivo, cabeca + "[OUTRA]\r\nEmpresa=1\r\n");
    cfg::GravarEmpresa(123);
    cfg::GravarTipoData(TipoData::Vencimento);
    const QByteArray depois = pasta.lerArquivo(Arquivo);
    // The comment line and the existing [CONFIG] keys stay in front byte for byte. The new keys go
    // into [CONFIG], not into the later [OUTRA] section.
    EXPECT_TRUE(depois.startsWith(cabeca)) << depois.toStdString();
    EXPECT_TRUE(depois.contains("[OUTRA]\r\nEmpresa=1\r\n"));
    // The Empresa=1 under [OUTRA] never counts as the [CONFIG] value.
    EXPECT_EQ(cfg::LerEmpresa(), 123);
    EXPECT_EQ(cfg::LerTipoData(), TipoData::Vencimento);
    EXPECT_EQ(cfg::LerDiretorio(), QStringLiteral("D:\\saida"));
}

// Section and key names are not case-sensitive, and Empresa also accepts 0x and $ hex. An empty or
// non-numeric value gives the default. A TipoData of 2 falls back to Lancamento.
TEST(ConfiguracaoExportacao, ValoresLidosDoArquivo) {
    const PastaConfiguracaoTeste pasta;
    const struct {
        QByteArray linha;
        int empresa;
        TipoData tipoData;
    } casos[] = {
        {"Empresa=abc\r\nTipoData=x", 45911, TipoData::Lancamento},
        {"Empresa=0x1F\r\nTipoData=2", 31, TipoData::Lancamento},
        {"Empresa=$1F\r\nTipoData=0", 31, TipoData::Lancamento},
        {"empresa=-12\r\ntipodata=1", -12, TipoData::Vencimento},
        {"Empresa=\r\n", 45911, TipoData::Lancamento},
        // The key is read as a whole number like the others.
        {"Empresa=1\r\nTipoData=0x1", 1, TipoData::Vencimento},
        {"Empresa=1\r\nTipoData=$1", 1, TipoData::Vencimento},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha.toStdString());
        // A trailing diretorio line checks that a bad earlier value does not stop the later keys
        // from being read.
        pasta.escreverArquivo(Arquivo, "[config]\r\n" + c.linha + "\r\ndiretorio=/tmp/saida/\r\n");
        EXPECT_EQ(cfg::LerEmpresa(), c.empresa);
        EXPECT_EQ(cfg::LerTipoData(), c.tipoData);
        EXPECT_EQ(cfg::LerDiretorio(), QStringLiteral("/tmp/saida/"));
    }
}

// A failed write raises Erro naming the full file path instead of being ignored.
TEST(ConfiguracaoExportacao, GravacaoRecusadaDizOCaminho) {
    const PastaConfiguracaoTeste pasta;
    // A folder where the file should be: no write can replace it, not even as root.
    ASSERT_TRUE(QDir(pasta.caminho()).mkdir(Arquivo));
    try {
        cfg::GravarEmpresa(1);
        ADD_FAILURE() << "write accepted";
    } catch (const Erro& e) {
        EXPECT_EQ(e.texto(), QStringLiteral("Unable to write to ") + cfg::Caminho());
    }
}

}  // namespace
