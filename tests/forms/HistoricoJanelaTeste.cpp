// The Histórico window on an output folder of three generations (two of one file, one of another
// company): the list newest first, the filters, the comparison with the entry before and the
// export of its list, driven through the window system.
#include "dados/HistoricoGeracoes.h"
#include "dados/Registros.h"
#include "forms/Dialogos.h"
#include "forms/UFHistorico.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kPromed = QStringLiteral("PROMED - COM RECEITA_012024.TXT");
const QString kProfarm = QStringLiteral("PROFARM - SEM RECEITA_022024.TXT");

// An export file of `documentos` coupons of R$ 10,00 with one item each, generated at `hora`.
QByteArray arquivo(const QList<int>& documentos, int hora) {
    QByteArray b = RegistroHeader("12345678000195", "Matriz", QDateTime(QDate(2024, 2, 5), QTime(hora, 30))) + "\r\n";
    const Money dez = Money::deTexto(u"10.00");
    Money total;
    for (int d : documentos) {
        b += RegistroCupom("0001", true, "123", d, QDateTime(QDate(2024, 1, 19), QTime(9, 0)), dez) + "\r\n";
        b += RegistroItem("M", 1, "789", "Dipirona", 1, dez, "1234") + "\r\n";
        total += dez;
    }
    return b + RegistroTrailer(documentos.size(), documentos.size(), total, total) + "\r\n";
}

// What a generation leaves: its file in the output folder (the older one moved to the history
// folder) and its entry.
void gerar(const QString& pasta, const QString& nome, const QByteArray& bytes, int empresa, int hora) {
    const QString caminho = QDir(pasta).filePath(nome);
    EntradaHistorico e;
    e.momento = QDateTime(QDate(2024, 2, 5), QTime(hora, 30));
    e.empresa = empresa;
    e.nomeEmpresa = empresa == 1 ? QStringLiteral("Drogaria Um") : QStringLiteral("Drogaria Dois");
    e.comReceita = nome.startsWith(QStringLiteral("PROMED"));
    e.de = nome.contains(QStringLiteral("012024")) ? QDate(2024, 1, 1) : QDate(2024, 2, 1);
    e.ate = e.de.addMonths(1).addDays(-1);
    e.arquivo = nome;
    if (QFile::exists(caminho)) e.substituido = GuardarNoHistorico(caminho, pasta);
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    AcrescentarAoHistorico(pasta, {e});
}

class JanelaHistorico : public ::testing::Test {
protected:
    void SetUp() override {
        Dialogos::Simular(true);
        gerar(saida.path(), kPromed, arquivo({1, 2, 3}, 10), 1, 10);
        gerar(saida.path(), kProfarm, arquivo({7}, 11), 2, 11);
        gerar(saida.path(), kPromed, arquivo({1, 3, 4, 5}, 12), 1, 12);
        janela = std::make_unique<TFHistorico>(nullptr, saida.path());
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }
    void TearDown() override {
        janela.reset();
        Dialogos::Simular(false);
    }

    template <typename T>
    T* controle(const char* nome) const {
        T* c = janela->findChild<T*>(QString::fromLatin1(nome));
        EXPECT_TRUE(c) << nome;
        return c;
    }
    QStringList coluna(const char* tabela, int c) const {
        QStringList valores;
        auto* t = controle<QTableWidget>(tabela);
        for (int l = 0; l < t->rowCount(); ++l) valores << t->item(l, c)->text();
        return valores;
    }
    // A click where the button is, through the window.
    void clicar(const char* botao) const {
        QWidget* b = controle<QWidget>(botao);
        QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          b->mapTo(janela.get(), b->rect().center()));
    }

    QTemporaryDir saida;
    std::unique_ptr<TFHistorico> janela;
};

TEST_F(JanelaHistorico, ListsNewestFirstAndFiltersByCompanyAndMonth) {
    EXPECT_EQ(coluna("tblGeracoes", 0),
              (QStringList{QStringLiteral("05/02/2024 12:30"), QStringLiteral("05/02/2024 11:30"),
                           QStringLiteral("05/02/2024 10:30")}));
    EXPECT_EQ(coluna("tblGeracoes", 1), (QStringList{kPromed, kProfarm, kPromed}));
    auto* empresa = controle<QComboBox>("cmbEmpresa");
    empresa->setFocus();
    QTest::keyClick(janela->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(empresa->currentText(), QStringLiteral("1 - Drogaria Um"));
    EXPECT_EQ(coluna("tblGeracoes", 1), (QStringList{kPromed, kPromed}));
    QTest::keyClick(janela->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(coluna("tblGeracoes", 1), QStringList{kProfarm});
    EXPECT_FALSE(controle<QPushButton>("btnComparar")->isEnabled()) << "its only generation has none before it";

    empresa->setCurrentIndex(0);
    auto* mes = controle<QComboBox>("cmbMes");
    mes->setFocus();
    QTest::keyClick(janela->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(mes->currentText(), QStringLiteral("01/2024"));
    EXPECT_EQ(coluna("tblGeracoes", 1), (QStringList{kPromed, kPromed}));
}

// The newest PROMED against the one it replaced, kept in the history folder: two coupons new,
// one removed; the list exported through the report engine.
TEST_F(JanelaHistorico, ComparesTheChosenEntryWithTheOneBeforeAndExportsTheList) {
    clicar("btnComparar");
    EXPECT_EQ(controle<QLabel>("lblComparacao")->text(),
              kPromed + QStringLiteral(
                            ": gerado em 05/02/2024 12:30 comparado com o gerado em 05/02/2024 10:30: 2 cupons novos, "
                            "1 removido, 0 alterados; itens +1; total +R$ 10,00."));
    EXPECT_EQ(coluna("tblDiferencas", 0),
              (QStringList{QStringLiteral("novo"), QStringLiteral("novo"), QStringLiteral("removido")}));
    EXPECT_EQ(coluna("tblDiferencas", 2), (QStringList{QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("2")}));

    QTemporaryDir destino;
    const QString caminho = destino.filePath(QStringLiteral("lista.txt"));
    Dialogos::ProximoArquivo(caminho);
    clicar("btnExportar");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("Cupons alterados"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("removido"))) << texto.toStdString();
    ASSERT_FALSE(Dialogos::Mostradas().isEmpty());
    EXPECT_TRUE(Dialogos::Mostradas().last().texto.contains(QDir::toNativeSeparators(caminho)));

    clicar("btnAbrirPasta");
    EXPECT_EQ(Dialogos::PastasAbertas(), QStringList{QDir::toNativeSeparators(saida.path())});
}

// A kept file that is gone (removed by hand) is said, not a crash nor a wrong comparison.
TEST_F(JanelaHistorico, AKeptFileThatIsGoneIsSaid) {
    const QStringList guardados =
        QDir(PastaHistorico(saida.path())).entryList({QStringLiteral("PROMED*")}, QDir::Files);
    ASSERT_EQ(guardados.size(), 1);
    QFile::remove(QDir(PastaHistorico(saida.path())).filePath(guardados.first()));
    // Enter anywhere in the window compares, as the button does.
    QTest::keyClick(janela->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(controle<QLabel>("lblComparacao")->text().contains(QStringLiteral("Não foi possível ler o arquivo")))
        << controle<QLabel>("lblComparacao")->text().toStdString();
    EXPECT_EQ(controle<QTableWidget>("tblDiferencas")->rowCount(), 0);
    EXPECT_FALSE(controle<QPushButton>("btnExportar")->isEnabled());
}

}  // namespace
