/*
 * Every message box, question and file or folder chooser passes through the Dialogos functions,
 * each of which first checks the one process-wide Simulacao. While it is on, nothing is shown:
 * messages and questions are appended to its lists and answers are taken from queues the test
 * filled. While it is off, the real QMessageBox or QFileDialog runs. Simular resets that state and
 * the remembered save folder together, so a test starts clean. Mensagem, MostrarErro and Protegido
 * sit on top of Dialogos::Mostrar and MostrarComPasta, so they are recorded in the same way.
 */
#include "forms/Dialogos.h"

#include "plataforma/Erro.h"
#include "plataforma/Texto.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

namespace {

// Each queue here is consumed from its front, one entry per dialog; abrirPasta counts how many of
// the next messages with a folder are answered with "Abrir pasta".
struct Simulacao {
    bool ligada = false;
    QList<Dialogos::Mensagem> mostradas;
    QStringList pastas;
    QStringList arquivos;
    QStringList propostos;
    QList<Dialogos::Escolha> escolhas;
    QList<bool> confirmacoes;
    int abrirPasta = 0;
    QStringList pastasAbertas;
};

// A function-local static, built on first use and shared by every call for the whole run.
Simulacao& simulacao() {
    static Simulacao s;
    return s;
}

// The folder of the last file chosen in the save chooser, for the rest of the run.
QString& ultimaPastaSalva() {
    static QString pasta;
    return pasta;
}

// A preloaded answer is used once; with none left the chooser behaves as if cancelled.
QString ProximaResposta(QStringList& respostas) { return respostas.isEmpty() ? QString() : respostas.takeFirst(); }

// Nenhum, and any value outside the enum, fall through the switch to NoIcon.
QMessageBox::Icon IconeDaCaixa(Dialogos::Icone icone) {
    switch (icone) {
        case Dialogos::Icone::Aviso: return QMessageBox::Warning;
        case Dialogos::Icone::Erro: return QMessageBox::Critical;
        case Dialogos::Icone::Informacao: return QMessageBox::Information;
        case Dialogos::Icone::Pergunta: return QMessageBox::Question;
        case Dialogos::Icone::Nenhum: break;
    }
    return QMessageBox::NoIcon;
}

// The folder may have gone since the box was built; a file manager asked for a missing folder
// fails quietly on some systems, so that case is told here.
void AbrirPasta(QWidget* pai, const QString& pasta) {
    const QString nativa = QDir::toNativeSeparators(pasta);
    // The folder is tested on disk in a simulation too, so a test naming a missing folder gets the
    // error box recorded in Mostradas instead of an entry in pastasAbertas.
    bool aberta = QFileInfo(pasta).isDir();
    if (aberta && simulacao().ligada)
        simulacao().pastasAbertas.append(nativa);
    else if (aberta)
        aberta = QDesktopServices::openUrl(QUrl::fromLocalFile(pasta));
    if (!aberta)
        Dialogos::Mostrar(pai, QStringLiteral("Não foi possível abrir a pasta %1.").arg(nativa), QStringLiteral("Erro"),
                          Dialogos::Icone::Erro);
}

}  // namespace

void Dialogos::Mostrar(QWidget* pai, const QString& texto, const QString& titulo, Icone icone) {
    if (simulacao().ligada) {
        simulacao().mostradas.append({texto, titulo, icone, {}, {}});
        return;
    }
    QMessageBox caixa(IconeDaCaixa(icone), titulo, texto, QMessageBox::Ok, pai);
    caixa.exec();
}

void Dialogos::MostrarComPasta(QWidget* pai, const QString& texto, const QString& titulo, Icone icone,
                               const QString& detalhes, const QString& pasta) {
    bool abrir = false;
    if (simulacao().ligada) {
        simulacao().mostradas.append({texto, titulo, icone, detalhes, pasta});
        // One preloaded "Abrir pasta" is used up by the next message of this kind, whatever its
        // folder.
        abrir = simulacao().abrirPasta > 0;
        if (abrir) --simulacao().abrirPasta;
    } else {
        QMessageBox caixa(IconeDaCaixa(icone), titulo, texto, QMessageBox::Ok, pai);
        caixa.setDetailedText(detalhes);
        QPushButton* botaoPasta =
            pasta.isEmpty() ? nullptr : caixa.addButton(QStringLiteral("Abrir pasta"), QMessageBox::ActionRole);
        caixa.setDefaultButton(QMessageBox::Ok);
        // The box's own "Mostrar detalhes" button keeps the focus once clicked; it must not take
        // Enter from OK then.
        for (QPushButton* botao : caixa.findChildren<QPushButton*>()) {
            // Only OK and the folder button keep autoDefault, so Enter still goes to OK while
            // another button of the box has the focus.
            if (botao != caixa.button(QMessageBox::Ok) && botao != botaoPasta) botao->setAutoDefault(false);
        }
        caixa.exec();
        // botaoPasta is null when no folder was given, so that box can never ask for a folder to
        // open.
        abrir = botaoPasta && caixa.clickedButton() == botaoPasta;
    }
    if (abrir) AbrirPasta(pai, pasta);
}

QString Dialogos::EscolherPasta(QWidget* pai, const QString& instrucao) {
    if (simulacao().ligada) return ProximaResposta(simulacao().pastas);
    // No starting folder on purpose: the current path is not proposed to the user.
    return QFileDialog::getExistingDirectory(pai, instrucao, QString(), QFileDialog::ShowDirsOnly);
}

QString Dialogos::EscolherArquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& pasta,
                                            const QString& nome, const QString& filtro) {
    // With no folder remembered, pasta "/home/u/out" and nome "a.csv" propose "/home/u/out/a.csv",
    // with the platform's separators.
    const QString proposto =
        QDir::toNativeSeparators(QDir(ultimaPastaSalva().isEmpty() ? pasta : ultimaPastaSalva()).filePath(nome));
    QString escolhido;
    if (simulacao().ligada) {
        simulacao().propostos.append(proposto);
        simulacao().escolhas.append({titulo, filtro});
        escolhido = ProximaResposta(simulacao().arquivos);
    } else {
        // The link itself comes back, not where it points, so that the export can refuse it.
        escolhido = QFileDialog::getSaveFileName(pai, titulo, proposto, filtro, nullptr,
                                                 QFileDialog::DontConfirmOverwrite | QFileDialog::DontResolveSymlinks);
    }
    // Any answer that is not empty, a simulated one included, becomes the next starting folder; a
    // cancel keeps the previous one.
    if (!escolhido.isEmpty()) ultimaPastaSalva() = QFileInfo(escolhido).absolutePath();
    return escolhido;
}

QString Dialogos::EscolherArquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& atual,
                                           const QString& filtro) {
    if (simulacao().ligada) return ProximaResposta(simulacao().arquivos);
    // A simulated answer comes back exactly as preloaded; only the real chooser's path is
    // converted to native separators.
    return QDir::toNativeSeparators(QFileDialog::getOpenFileName(pai, titulo, atual, filtro));
}

bool Dialogos::Confirmar(QWidget* pai, const QString& texto, const QString& titulo) {
    if (simulacao().ligada) {
        simulacao().mostradas.append({texto, titulo, Icone::Pergunta, {}, {}});
        // An empty queue answers false, the same as the default button Não.
        return !simulacao().confirmacoes.isEmpty() && simulacao().confirmacoes.takeFirst();
    }
    QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::Yes | QMessageBox::No, pai);
    caixa.setDefaultButton(QMessageBox::No);
    return caixa.exec() == QMessageBox::Yes;
}

void Dialogos::Simular(bool ligado) {
    // The reset comes before ligada is set, so Simular(false) also drops everything recorded and
    // preloaded.
    simulacao() = Simulacao{};
    ultimaPastaSalva().clear();
    simulacao().ligada = ligado;
}

QList<Dialogos::Mensagem>& Dialogos::Mostradas() { return simulacao().mostradas; }

void Dialogos::ProximaPasta(const QString& caminho) { simulacao().pastas.append(caminho); }

void Dialogos::ProximoArquivo(const QString& caminho) { simulacao().arquivos.append(caminho); }

const QStringList& Dialogos::ArquivosPropostos() { return simulacao().propostos; }

const QList<Dialogos::Escolha>& Dialogos::EscolhasDeArquivo() { return simulacao().escolhas; }

void Dialogos::ProximaConfirmacao(bool sim) { simulacao().confirmacoes.append(sim); }

void Dialogos::AbrirPasta(QWidget* pai, const QString& pasta) { ::AbrirPasta(pai, pasta); }

void Dialogos::ProximoAbrirPasta() { ++simulacao().abrirPasta; }

const QStringList& Dialogos::PastasAbertas() { return simulacao().pastasAbertas; }

void Mensagem(QWidget* pai, const QString& texto, Dialogos::Icone icone, const QString& titulo) {
    QString padrao;
    switch (icone) {
        case Dialogos::Icone::Aviso: padrao = QStringLiteral("Atenção"); break;
        case Dialogos::Icone::Erro: padrao = QStringLiteral("Erro"); break;
        case Dialogos::Icone::Informacao: padrao = QStringLiteral("Informação"); break;
        case Dialogos::Icone::Nenhum:
        case Dialogos::Icone::Pergunta: break;
    }
    Dialogos::Mostrar(pai, texto, Iif(titulo.isEmpty(), padrao, titulo), icone);
}

void Mensagem(QWidget* pai, const QString& texto, int tipo, const QString& titulo) {
    constexpr Dialogos::Icone PorTipo[] = {Dialogos::Icone::Aviso, Dialogos::Icone::Erro, Dialogos::Icone::Informacao};
    // The range check keeps the array index valid: tipo 1 gives Erro, while 3 or -1 give Nenhum.
    Mensagem(pai, texto, tipo >= 0 && tipo < 3 ? PorTipo[tipo] : Dialogos::Icone::Nenhum, titulo);
}

void MostrarErro(QWidget* pai, const QString& texto, const QString& detalhes) {
    QString mensagem = texto;
    // The last character is compared by its code with '.': "Falhou" ends in 'u', above it, and
    // gets the stop; "Falhou." is left alone, and so are "Falhou!" and "(x)", since '!' and ')'
    // sort below '.'.
    if (!mensagem.isEmpty() && mensagem.back() > QLatin1Char('.')) mensagem += QLatin1Char('.');
    // completeBaseName drops only the last suffix, so "/opt/app/exportador.exe" gives the caption
    // "exportador".
    const QString titulo = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (detalhes.isEmpty())
        Dialogos::Mostrar(pai, mensagem, titulo, Dialogos::Icone::Erro);
    else
        Dialogos::MostrarComPasta(pai, mensagem, titulo, Dialogos::Icone::Erro, detalhes, QString());
}

// Only Erro and std::exception are caught; any other exception leaves Protegido.
void Protegido(QWidget* pai, const std::function<void()>& acao) {
    try {
        acao();
    } catch (const Erro& e) {
        MostrarErro(pai, e.texto());
    } catch (const std::exception& e) {
        MostrarErro(pai, QString::fromUtf8(e.what()));
    }
}
