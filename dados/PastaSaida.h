#pragma once

#include <QLockFile>
#include <QString>

// The output folder held by one generation from its first run to its last: two generations
// writing into one folder would leave files of both side by side with no word. A lock file in the
// folder keeps out a second one, from either program, on this machine or another one sharing the
// folder; a lock left by a process that died on this machine is taken over.
class PastaSaida {
public:
    // Takes the folder, or raises Erro at once, naming the computer and process that hold it.
    // With the folder held, any export file still being written in it belongs to a run that was
    // killed: it is removed.
    explicit PastaSaida(const QString& diretorio);
    PastaSaida(const PastaSaida&) = delete;
    PastaSaida& operator=(const PastaSaida&) = delete;

    static constexpr const char* NomeTrava = "ExportacaoQuelvar.lock";

private:
    void removerTemporariosAbandonados() const;

    QString m_diretorio;
    QLockFile m_trava;
};
