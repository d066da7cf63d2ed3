#pragma once

#include <QList>
#include <QPointer>

class Relatorio;
class TFPreviewRelatorio;
struct OpcoesPrevia;

// The open preview window of each report: a report shown again reuses its window with the new
// pages. The windows go with the registry, whose owner holds the reports as well.
class RegistroPrevias {
public:
    RegistroPrevias() = default;
    ~RegistroPrevias();
    RegistroPrevias(const RegistroPrevias&) = delete;
    RegistroPrevias& operator=(const RegistroPrevias&) = delete;

    // Shows the report's prepared pages in its window with these options, opening one when none
    // is open, in front of the others. With more than one open they are cascaded, so every title
    // shows. Raises Erro if nothing was prepared.
    TFPreviewRelatorio* Mostrar(const Relatorio& relatorio, const OpcoesPrevia& opcoes);
    // The report's open window, or null.
    TFPreviewRelatorio* janela(const Relatorio& relatorio) const;

private:
    struct Previa {
        const Relatorio* relatorio;
        QPointer<TFPreviewRelatorio> janela;
    };

    void Cascatear();

    // In the order they were last shown.
    QList<Previa> m_previas;
};
