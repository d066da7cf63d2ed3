#pragma once

#include "plataforma/relatorio/Relatorio.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// The text as a search compares it: letters without their accents and in one case, every blank
// or line break a plain blank ("Márcia\nSimões" -> "marcia simoes"), so a search ignores
// accents as it ignores case.
QString DobrarParaBusca(QStringView texto);

// The texts of a prepared report as its pages show them, folded, in one block: a big month's
// few hundred thousand texts are laid out and folded once, which takes a while (build it off the
// window's thread), and then each search runs through them in milliseconds.
class IndiceBusca {
public:
    explicit IndiceBusca(std::shared_ptr<const RelatorioPreparado> relatorio);

    struct Achado {
        int pagina;
        QRectF caixa;
    };
    // Every text holding the searched one (folded as above, outer blanks ignored), in page order;
    // none for an empty search.
    QList<Achado> procurar(const QString& texto) const;

    const RelatorioPreparado* relatorio() const { return m_relatorio.get(); }

private:
    struct Entrada {
        QRectF caixa;
        int pagina;
        qsizetype fim;  // of its text in m_textos, where the separator after it is
    };

    std::shared_ptr<const RelatorioPreparado> m_relatorio;
    QString m_textos;  // each text followed by a line break, which no folded search holds
    std::vector<Entrada> m_entradas;
};
