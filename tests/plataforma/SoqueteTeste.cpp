// The socket layer beneath the database connections, on real loopback TCP sockets.
#include "plataforma/Soquete.h"

#include <gtest/gtest.h>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <memory>

namespace {

// A connection blocked reading on a thread of its own, as a statement waits for a silent server:
// shutting its socket from this thread wakes it, and the server sees the connection close.
TEST(Soquete, InterromperWakesABlockedReadAndClosesTheConnection) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    std::atomic<qintptr> soquete{-1};
    std::atomic<bool> acordou{false};
    std::unique_ptr<QThread> leitor(QThread::create([&] {
        QTcpSocket cliente;
        cliente.connectToHost(QHostAddress::LocalHost, servidor.serverPort());
        if (!cliente.waitForConnected(10000)) return;
        soquete = cliente.socketDescriptor();
        acordou = !cliente.waitForReadyRead(60000) && cliente.state() != QAbstractSocket::ConnectedState;
    }));
    leitor->start();
    ASSERT_TRUE(servidor.waitForNewConnection(10000));
    QTcpSocket* aceito = servidor.nextPendingConnection();
    while (soquete == -1 && !leitor->isFinished()) QThread::msleep(5);
    ASSERT_NE(soquete, -1);
    QThread::msleep(50);  // the reader is in its wait by now
    EXPECT_FALSE(leitor->isFinished());

    InterromperSoquete(soquete);
    EXPECT_TRUE(leitor->wait(30000));
    EXPECT_TRUE(acordou);
    EXPECT_TRUE(aceito->waitForDisconnected(10000) || aceito->state() == QAbstractSocket::UnconnectedState);
}

TEST(Soquete, ManterConexaoVivaTurnsKeepAliveOn) {
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    QTcpSocket cliente;
    cliente.connectToHost(QHostAddress::LocalHost, servidor.serverPort());
    ASSERT_TRUE(cliente.waitForConnected(10000));
    EXPECT_EQ(cliente.socketOption(QAbstractSocket::KeepAliveOption).toInt(), 0);
    ManterConexaoViva(cliente.socketDescriptor(), 60, 10, 6);
    EXPECT_EQ(cliente.socketOption(QAbstractSocket::KeepAliveOption).toInt(), 1);
    // A handle that is no socket (or no longer one) is left alone, quietly.
    ManterConexaoViva(-1, 60, 10, 6);
    InterromperSoquete(-1);
}

}  // namespace
