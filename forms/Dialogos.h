#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QWidget;

// Every modal dialog of the program goes through here, so tests can run the windows headless:
// with Dialogos::Simular(true) nothing is shown, every message is recorded, and the folder and
// file choosers answer what the test preloaded (empty = cancelled).
class Dialogos {
public:
    enum class Icone { Nenhum, Aviso, Erro, Informacao, Pergunta };

    struct Mensagem {
        QString texto;
        QString titulo;
        Icone icone;
        QString detalhes;  // behind "Mostrar detalhes"; empty when the box has none
        QString pasta;     // the folder its "Abrir pasta" button offers; empty when none
    };

    // A message box with a single OK button.
    static void Mostrar(QWidget* pai, const QString& texto, const QString& titulo, Icone icone);
    // A message box with OK, the detailed text behind "Mostrar detalhes" and an "Abrir pasta"
    // button that opens `pasta` in the system's file manager (no such button when `pasta` is
    // empty).
    static void MostrarComPasta(QWidget* pai, const QString& texto, const QString& titulo, Icone icone,
                                const QString& detalhes, const QString& pasta);
    // Opens the folder in the system's file manager; a folder that is gone is told in a box.
    static void AbrirPasta(QWidget* pai, const QString& pasta);
    // A folder chooser showing the instruction text; "" when cancelled.
    static QString EscolherPasta(QWidget* pai, const QString& instrucao);
    // A save-file chooser proposing `nome`; "" when cancelled. It opens in the folder of the last
    // file chosen with it in this run of the program, or in `pasta` the first time. It does not
    // ask before replacing a file: the caller asks with Confirmar once the name is final.
    static QString EscolherArquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& pasta,
                                             const QString& nome, const QString& filtro);
    // An open-file chooser starting at `atual` (a file or a folder); "" when cancelled. In a test
    // it answers what ProximoArquivo preloaded.
    static QString EscolherArquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& atual,
                                            const QString& filtro);
    // A question with the buttons Sim and Não, Não the default; true for Sim.
    static bool Confirmar(QWidget* pai, const QString& texto, const QString& titulo);

    // --- test hooks ---
    // Also forgets the folder the save chooser remembers.
    static void Simular(bool ligado);
    static QList<Mensagem>& Mostradas();
    static void ProximaPasta(const QString& caminho);
    static void ProximoArquivo(const QString& caminho);
    // The path (folder and name) each save chooser was opened on, in order.
    static const QStringList& ArquivosPropostos();
    // The caption and the file type filter of each save chooser, in the same order.
    struct Escolha {
        QString titulo;
        QString filtro;
    };
    static const QList<Escolha>& EscolhasDeArquivo();
    // The next answer to Confirmar; with none preloaded the answer is Não. Questions are
    // recorded in Mostradas with the Pergunta icon.
    static void ProximaConfirmacao(bool sim);
    // The next message with a folder is answered with "Abrir pasta" instead of OK.
    static void ProximoAbrirPasta();
    // The folders that would have opened, in order.
    static const QStringList& PastasAbertas();
};

// The windows' message box. Aviso, Erro and Informacao come with the captions "Atenção", "Erro"
// and "Informação", which a non-empty `titulo` replaces; any other icon shows `titulo` as given.
void Mensagem(QWidget* pai, const QString& texto, Dialogos::Icone icone, const QString& titulo = QString());
// The same with the kind as a number, as both windows' field checks call it: 0 Aviso, 1 Erro,
// 2 Informacao, any other Nenhum.
void Mensagem(QWidget* pai, const QString& texto, int tipo = 0, const QString& titulo = QString());

// The general error display: the error's text (with a full stop appended when its last character
// sorts above "."), the executable's base name as caption, the error icon; `detalhes`, when
// given, behind "Mostrar detalhes".
void MostrarErro(QWidget* pai, const QString& texto, const QString& detalhes = QString());

// Runs one user action (click, key, showing of a window); an error escaping it is shown by
// MostrarErro and the action ends there.
void Protegido(QWidget* pai, const std::function<void()>& acao);
