// The main of every test program: the Qt application its tests need, then GoogleTest. A program
// that prepares something for all its tests (a database, a settings folder) registers a
// ::testing::Environment from a global of its own, which runs inside this main.
#include <gtest/gtest.h>

#if defined(QUELVAR_TESTE_JANELAS)
#include <QApplication>
using Aplicacao = QApplication;
#elif defined(QUELVAR_TESTE_GUI)
#include <QGuiApplication>
using Aplicacao = QGuiApplication;
#else
#include <QCoreApplication>
using Aplicacao = QCoreApplication;
#endif

int main(int argc, char** argv) {
    Aplicacao aplicacao(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
