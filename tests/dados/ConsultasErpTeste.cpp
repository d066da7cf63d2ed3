// The two queries of the main window on the shared connection.
#include "BancoTeste.h"
#include "Preparo.h"
#include "dados/UDados.h"
#include "plataforma/Erro.h"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace {

// One database and one shared connection for the whole program, as in the real process.
struct Preparacao {
    ErpConectado erp;
    Preparacao() {
        erp.conectar();
        erp.banco.executar(
            QStringLiteral("insert into filial (filial_id, nome, cgc) values (1, 'LOJA CENTRO', '12345678000199'), "
                           "(2, 'SEM CNPJ', null), (3, 'FARMÁCIA SÃO JOÃO', '98.765.432/0001-10')"));
        erp.banco.executar(
            QStringLiteral("insert into empresa (empresa_id, nome, apagado) values (3, 'ZETA', 'N'), (1, 'ALFA', 'N'), "
                           "(2, 'BETA', null), (4, 'GAMA', 'S'), (5, 'delta', 'N'), (6, 'ÉPSILON', '')"));
    }
};
const Preparo<Preparacao>& preparacao = PrepararParaTodos<Preparacao>();

TEST(DescricaoFilial, Casos) {
    const struct {
        int filial;
        QString texto;
    } casos[] = {
        {1, QStringLiteral("1 - LOJA CENTRO (12345678000199)")},
        {3, QString::fromUtf8("3 - FARMÁCIA SÃO JOÃO (98.765.432/0001-10)")},
        {2, QString::fromUtf8("FILIAL NÃO LOCALIZADA")},  // null cgc makes the whole value null
        {99, QString::fromUtf8("FILIAL NÃO LOCALIZADA")},
        {-1, QString::fromUtf8("FILIAL NÃO LOCALIZADA")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filial);
        EXPECT_EQ(TDadosExportacao::DescricaoFilial(c.filial), c.texto);
    }
}

TEST(DescricaoFilial, ErroDoBancoChegaAoChamador) {
    preparacao->erp.banco.executar(QStringLiteral("rename table filial to filial_guardada"));
    EXPECT_THROW(TDadosExportacao::DescricaoFilial(1), ErroBanco);
    preparacao->erp.banco.executar(QStringLiteral("rename table filial_guardada to filial"));
    EXPECT_EQ(TDadosExportacao::DescricaoFilial(1), QStringLiteral("1 - LOJA CENTRO (12345678000199)"));
}

// Deleted companies ("S") and those with no mark at all (null) stay out; the rest by name.
TEST(ConsultarEmpresas, VivasPorNome) {
    QStringList lidas;
    for (const Empresa& e : TDadosExportacao::ConsultarEmpresas())
        lidas << QString::number(e.id) + QStringLiteral(" ") + e.nome;
    EXPECT_EQ(lidas, QStringList({QStringLiteral("1 ALFA"), QStringLiteral("5 delta"), QString::fromUtf8("6 ÉPSILON"),
                                  QStringLiteral("3 ZETA")}));
}

// A failed query is the server's error, never an empty list the window would show as "no
// companies".
TEST(ConsultarEmpresas, ErroDoBancoChegaAoChamador) {
    preparacao->erp.banco.executar(QStringLiteral("rename table empresa to empresa_guardada"));
    EXPECT_THROW(TDadosExportacao::ConsultarEmpresas(), ErroBanco);
    preparacao->erp.banco.executar(QStringLiteral("rename table empresa_guardada to empresa"));
    EXPECT_EQ(TDadosExportacao::ConsultarEmpresas().size(), 4);
}

}  // namespace
