// The main of every test program: the Qt application its tests need, then GoogleTest. A program
// that prepares something for all its tests (a database, a settings folder) registers a
// ::testing::Environment from a global of its own, which runs inside this main.
#include <gtest/gtest.h>
#include <QThreadPool>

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
#if defined(QUELVAR_TESTE_JANELAS) || defined(QUELVAR_TESTE_GUI)
    // QtGui hands parts of big image conversions to the global thread pool. Two of its threads
    // starting at once write Qt's own data in an order ThreadSanitizer cannot see (Qt is not
    // built with it); one thread does the same work, in the same result.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
