// Start-up when the database refuses the connection: one "Falha" box, then the end, no window;
// before it, once, the warning of an ERP settings file other users may read.
#include "BancoTeste.h"
#include "dados/UDados.h"
#include "forms/Dialogos.h"
#include "forms/Programa.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>

// The settings file names the test server's host but port 1, and the test expects exactly one
// "Falha" box, so this connection must fail for the test to pass; ExecutarPrograma still has to
// return 0.
TEST(Partida, ConexaoRecusadaMostraFalhaETermina) {
    const PastaConfiguracaoTeste pasta;
    pasta.escreverArquivo(QStringLiteral("sistema_zuv.ini"),
                          "[ip]\r\nlocal=" + ServidorTeste::host().toLatin1() + ":1\r\ndatabase=erp\r\n");
    // Every message the program shows is read back from Mostradas, so it is emptied first, which
    // leaves only this start-up's messages to count.
    Dialogos::Simular(true);
    Dialogos::Mostradas().clear();

    EXPECT_EQ(ExecutarPrograma(), 0);

    ASSERT_EQ(Dialogos::Mostradas().size(), 1);
    const Dialogos::Mensagem& m = Dialogos::Mostradas().first();
    EXPECT_EQ(m.titulo, QStringLiteral("Falha"));
    EXPECT_EQ(m.icone, Dialogos::Icone::Aviso);
    const QString inicio = QString::fromUtf8("Erro ao conectar com o banco de dados.\r\nDescrição do Erro: ");
    ASSERT_TRUE(m.texto.startsWith(inicio)) << m.texto.toStdString();
    EXPECT_GT(m.texto.size(), inicio.size());  // the driver's own reason follows
    // No top-level widget may remain, so the failure ends the start-up before a main window is
    // left standing.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_FALSE(TDadosExportacao::GetConexao().isOpen());
}

TEST(Partida, SistemaZuvLegivelPorOutrosAvisaUmaVez) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "permission bits are a Unix matter";
#else
    const PastaConfiguracaoTeste pasta;
    pasta.escreverArquivo(QStringLiteral("sistema_zuv.ini"),
                          "[ip]\r\nlocal=" + ServidorTeste::host().toLatin1() + ":1\r\ndatabase=erp\r\n");
    const QString caminho = pasta.caminho() + QStringLiteral("sistema_zuv.ini");
    // Mode 0640 gives no access to other users, but group read alone must already trigger the
    // warning that chmod 600 then asks for.
    ASSERT_TRUE(QFile::setPermissions(caminho, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    Dialogos::Simular(true);
    Dialogos::Mostradas().clear();

    EXPECT_EQ(ExecutarPrograma(), 0);

    // Two messages in this order: the permission warning, shown once, and then the same connection
    // failure as in the test above.
    ASSERT_EQ(Dialogos::Mostradas().size(), 2);
    const Dialogos::Mensagem& aviso = Dialogos::Mostradas().first();
    EXPECT_EQ(aviso.titulo, QString::fromUtf8("Atenção"));
    EXPECT_EQ(aviso.icone, Dialogos::Icone::Aviso);
    EXPECT_TRUE(aviso.texto.startsWith(QStringLiteral("O arquivo \"") + QDir::toNativeSeparators(caminho) +
                                       QStringLiteral("\" guarda o usuário")))
        << aviso.texto.toStdString();
    // The start of the text uses native separators and the chmod suffix uses the raw path; on
    // Unix, the only platform where this runs, the two are the same.
    EXPECT_TRUE(aviso.texto.endsWith(QStringLiteral("chmod 600 \"") + caminho + QStringLiteral("\"")))
        << aviso.texto.toStdString();
    EXPECT_EQ(Dialogos::Mostradas().last().titulo, QStringLiteral("Falha"));
#endif
}
