#include "RegistroPrevias.h"

#include "Erro.h"
#include "Relatorio.h"
#include "TFPreviewRelatorio.h"

RegistroPrevias::~RegistroPrevias() {
    for (const QPointer<TFPreviewRelatorio>& janela : std::as_const(m_janelas)) delete janela.data();
}

TFPreviewRelatorio* RegistroPrevias::Mostrar(const Relatorio& relatorio) {
    std::shared_ptr<const RelatorioPreparado> preparado = relatorio.preparado();
    if (!preparado)
        throw Erro(QStringLiteral("O relatório \"%1\" não foi preparado.").arg(relatorio.modelo().titulo));
    QPointer<TFPreviewRelatorio>& janela = m_janelas[&relatorio];
    if (!janela) janela = new TFPreviewRelatorio();
    janela->Mostrar(std::move(preparado), relatorio.modelo().previa);
    return janela;
}

TFPreviewRelatorio* RegistroPrevias::janela(const Relatorio& relatorio) const {
    return m_janelas.value(&relatorio);
}
