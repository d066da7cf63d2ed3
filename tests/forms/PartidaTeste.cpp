// Start-up when the database refuses the connection: one "Falha" box, then the end, no window.
#include "BancoTeste.h"
#include "dados/UDados.h"
#include "forms/Dialogos.h"
#include "forms/Programa.h"

#include <gtest/gtest.h>
#include <QApplication>

TEST(Partida, ConexaoRecusadaMostraFalhaETermina) {
    const PastaConfiguracaoTeste pasta;
    // Pointing local at port 1 of the test server's host is what makes the connection attempt
    // fail; database names the base that would have been opened.
    pasta.escreverArquivo("sistema_zuv.ini",
                          "[ip]\r\nlocal=" + ServidorTeste::host().toLatin1() + ":1\r\ndatabase=erp\r\n");
    // With dialogs simulated, the box does not wait for a click and is recorded in Mostradas,
    // emptied first so that only this start-up's messages are counted.
    Dialogos::Simular(true);
    Dialogos::Mostradas().clear();

    // A refused connection still ends the program with exit code 0.
    EXPECT_EQ(ExecutarPrograma(), 0);

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    const Dialogos::Mensagem& m = Dialogos::Mostradas().first();
    EXPECT_EQ(m.titulo, "Falha");
    EXPECT_EQ(m.icone, Dialogos::Icone::Aviso);
    const QString inicio = QString::fromUtf8("Erro ao conectar com o banco de dados.\r\nDescrição do Erro: ");
    ASSERT_TRUE(m.texto.startsWith(inicio)) << m.texto.toStdString();
    EXPECT_GT(m.texto.size(), inicio.size());  // the driver's own reason follows
    // Neither a top-level window nor an open connection is left behind.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_FALSE(TDadosExportacao::GetConexao().isOpen());
}
