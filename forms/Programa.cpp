/*
 * Sets up the file choosers' date format, warns about the system if needed, opens the export
 * connection, then runs the main window until the event loop ends.
 */
#include "forms/Programa.h"

#include "dados/Geracao.h"
#include "dados/UDados.h"
#include "forms/Aparencia.h"
#include "forms/Dialogos.h"
#include "forms/UFMain.h"
#include "plataforma/Erro.h"

#include <QApplication>

int ExecutarPrograma() {
    DatasEmPortuguesNosSeletoresDeArquivo();
    // The warning box is only informative; start-up goes on after it is closed.
    if (const QString aviso = AvisoSistemaZuvLegivel(); !aviso.isEmpty())
        Mensagem(nullptr, aviso, Dialogos::Icone::Aviso);
    try {
        TDadosExportacao::Conectar();
    } catch (const Erro& erro) {
        Dialogos::Mostrar(nullptr, MensagemFalhaConexao(erro.texto()), QStringLiteral("Falha"), Dialogos::Icone::Aviso);
        return 0;
    }
    TFMain janela;
    janela.show();
    QApplication::exec();
    return 0;
}
