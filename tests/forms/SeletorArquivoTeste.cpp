// The save chooser the exports open, Qt's own.
#include "forms/Aparencia.h"
#include "forms/Dialogos.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

// Qt's own save chooser, as the export opens it, writes the files' dates and sizes in Portuguese
// even where the system speaks English (as this test's does, LANG=C).
TEST(SeletorDeArquivo, DatasETamanhosEmPortugues) {
    const QLocale anterior;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));  // as the program's start does
    DatasEmPortuguesNosSeletoresDeArquivo();
    QTemporaryDir pasta;
    QFile arquivo(pasta.filePath(QStringLiteral("relatorio.pdf")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(QByteArray(1536, 'x'));
    arquivo.close();
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    ASSERT_TRUE(arquivo.setFileTime(QDateTime(QDate(2024, 12, 12), QTime(10, 30)), QFileDevice::FileModificationTime));
    arquivo.close();

    // Read from the chooser's list once it shows the file, then closed with Esc.
    QString data, tamanho;
    QTimer::singleShot(0, [&] {
        QFileDialog* seletor = nullptr;
        if (!QTest::qWaitFor([&] { return (seletor = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())); }))
            return;
        if (const auto* lista = seletor->findChild<QTreeView*>(QStringLiteral("treeView"))) {
            const QAbstractItemModel* modelo = lista->model();
            QModelIndex linha;
            const bool achou = QTest::qWaitFor([&] {
                for (int i = 0; i < modelo->rowCount(lista->rootIndex()) && !linha.isValid(); ++i) {
                    if (modelo->index(i, 0, lista->rootIndex()).data().toString() == QStringLiteral("relatorio.pdf"))
                        linha = modelo->index(i, 0, lista->rootIndex());
                }
                return linha.isValid();
            });
            if (achou) {
                data = linha.siblingAtColumn(3).data().toString();
                tamanho = linha.siblingAtColumn(1).data().toString();
            }
        }
        QTest::keyClick(seletor->windowHandle(), Qt::Key_Escape);
    });
    Dialogos::EscolherArquivoParaSalvar(nullptr, QStringLiteral("Exportar para PDF"), pasta.path(),
                                        QStringLiteral("x.pdf"), QStringLiteral("Arquivo PDF (*.pdf)"));
    QLocale::setDefault(anterior);
    EXPECT_EQ(data, QStringLiteral("12/12/2024 10:30"));
    EXPECT_EQ(tamanho, QStringLiteral("1,50 KiB"));
}
