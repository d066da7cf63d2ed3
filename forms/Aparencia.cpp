/*
 * Shared look of the windows: font builders with fallback families, a one-role palette change, and
 * the classic Windows style for group boxes. It also installs one application-wide event filter
 * that waits for each QFileDialog's Show event. The filter wraps the dialog's model in a proxy
 * that rewrites the size and date columns with the default QLocale.
 */
#include "forms/Aparencia.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

// The chooser's list of files with the size and date columns written in the default locale; the
// chooser's model gives them in the system's.
class ColunasNoIdioma : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& indice, int papel) const override {
        const auto* arquivos = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (papel == Qt::DisplayRole && arquivos) {
            const QModelIndex origem = mapToSource(indice);
            // Folders keep the source model's text in the size column; only files get a formatted
            // size.
            if (indice.column() == kColunaTamanho && !arquivos->isDir(origem))
                return QLocale().formattedDataSize(arquivos->size(origem));
            if (indice.column() == kColunaData)
                return QLocale().toString(arquivos->lastModified(origem), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(indice, papel);
    }

private:
    // Column numbers of QFileSystemModel: 0 name, 1 size, 2 type, 3 date modified.
    static constexpr int kColunaTamanho = 1;
    static constexpr int kColunaData = 3;
};

// Each file chooser of Qt's own, as it is shown, gets the columns above over its model.
class SeletoresNoIdioma : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Show) {
            auto* seletor = qobject_cast<QFileDialog*>(objeto);
            // The check keeps a dialog that is shown again from stacking a second proxy over the
            // first.
            if (seletor && !qobject_cast<ColunasNoIdioma*>(seletor->proxyModel()))
                seletor->setProxyModel(new ColunasNoIdioma(seletor));  // ignored by a system's chooser
        }
        // Returning false lets every event, Show included, reach the dialog as usual.
        return false;
    }
};

}  // namespace

QFont FontePadrao() {
    QFont fonte;
    // QFont falls back along the list, taking the first family the system has.
    fonte.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    fonte.setPointSize(8);
    return fonte;
}

QFont FonteArial(int pontos, bool negrito) {
    QFont fonte;
    fonte.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    fonte.setPointSize(pontos);
    fonte.setBold(negrito);
    return fonte;
}

QFont FonteTahoma(int pontos) {
    QFont fonte;
    fonte.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    fonte.setPointSize(pontos);
    return fonte;
}

void Colorir(QWidget* controle, QPalette::ColorRole papel, const QColor& cor) {
    QPalette paleta = controle->palette();
    paleta.setColor(papel, cor);
    controle->setPalette(paleta);
}

void EstiloWindowsNosGrupos(QWidget* janela) {
    if (QStyle* estilo = QStyleFactory::create(QStringLiteral("Windows"))) {
        // Parented to the window, the style is deleted with it; if no "Windows" style is
        // available, nothing changes.
        estilo->setParent(janela);
        for (auto* grupo : janela->findChildren<QGroupBox*>()) grupo->setStyle(estilo);
    }
}

void DatasEmPortuguesNosSeletoresDeArquivo() {
    // Once per application, however often called.
    if (!qApp->findChild<SeletoresNoIdioma*>(QString(), Qt::FindDirectChildrenOnly))
        qApp->installEventFilter(new SeletoresNoIdioma(qApp));
}

#include "Aparencia.moc"
