#pragma once

#include <QHash>
#include <QPointer>

class Relatorio;
class TFPreviewRelatorio;

// The open preview window of each report: a report shown again reuses its window with the new
// pages. The windows go with the registry, whose owner holds the reports as well.
class RegistroPrevias {
public:
    RegistroPrevias() = default;
    ~RegistroPrevias();
    RegistroPrevias(const RegistroPrevias&) = delete;
    RegistroPrevias& operator=(const RegistroPrevias&) = delete;

    // Shows the report's prepared pages in its window, opening one when none is open. Raises
    // Erro if nothing was prepared.
    TFPreviewRelatorio* Mostrar(const Relatorio& relatorio);
    // The report's open window, or null.
    TFPreviewRelatorio* janela(const Relatorio& relatorio) const;

private:
    QHash<const Relatorio*, QPointer<TFPreviewRelatorio>> m_janelas;
};
