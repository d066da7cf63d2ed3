/*
 * Drops Qt's warning that XDG_RUNTIME_DIR is not set and hands every other message on to the
 * handler that was installed before.
 */
#include "plataforma/AvisosQt.h"

#include <QString>
#include <QtGlobal>

namespace {

QtMessageHandler anterior = nullptr;

void filtrar(QtMsgType tipo, const QMessageLogContext& contexto, const QString& mensagem) {
    if (tipo == QtWarningMsg && mensagem.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return;
    anterior(tipo, contexto, mensagem);
}

}  // namespace

void CalarAvisoDaPastaDeExecucao() {
    // Installing only once keeps anterior from becoming filtrar itself.
    if (!anterior) anterior = qInstallMessageHandler(filtrar);
}
