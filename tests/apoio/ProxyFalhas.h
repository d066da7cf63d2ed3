#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <atomic>
#include <mutex>

class ReleFalhas;

// A loopback TCP relay between the program and a database server that breaks the connection
// where a test wants it: after a given number of bytes of the server's answer to a statement,
// or at once; or that holds the server's answers back, as a server that went silent. The program reaches it through
// sistema_zuv.ini's local=127.0.0.1:<porta()>. The relay runs on a thread of its own, so the program may block on its
// socket meanwhile.
class ProxyFalhas {
public:
    ProxyFalhas(const QString& host, int porta);
    ~ProxyFalhas();
    ProxyFalhas(const ProxyFalhas&) = delete;
    ProxyFalhas& operator=(const ProxyFalhas&) = delete;

    int porta() const { return m_porta; }
    QString endereco() const;

    // Once the program has sent `pedido` (a piece of a statement's text) for the `vez`-th time,
    // lets `bytes` bytes of the server's answer through and then cuts every connection. Armed
    // until it fires.
    void cortarNaResposta(const QByteArray& pedido, qint64 bytes, int vez = 1);
    // Counts the server's bytes after the program's next `pedido`, cutting nothing: the size of
    // the answers to it and to what follows it.
    void medirResposta(const QByteArray& pedido);
    qint64 respostaMedida() const { return m_medidos.load(); }
    // Once the program has sent `pedido` for the `vez`-th time, the server's answers on that
    // connection are held back (the statement still reaches the server) until released or cut.
    void segurarResposta(const QByteArray& pedido, int vez = 1);
    // Holds back every answer of the server from now on, on every connection, new ones included
    // (they get no greeting): a server that is paused.
    void segurarTudo();
    // Whether an answer is being held back; waits up to `ms` for one to be.
    bool segurando(int ms = 0) const;
    // Lets everything held go through, and holds nothing more.
    void soltar();
    // Cuts every open connection now.
    void cortarAgora();
    // While on, a new connection is accepted and dropped at once, as a server that went away.
    void recusarConexoes(bool recusar);
    // From now on, every new connection's greeting from the server is rewritten: without the
    // TLS capability (as an attacker who strips it would), and, when `plugin` is given, asking
    // for that authentication plugin instead of the server's.
    void alterarSaudacao(bool semTls, const QByteArray& plugin = {});
    // Everything the program has sent through the relay so far, over all its connections.
    QByteArray enviadoPeloPrograma() const;
    // Connections cut so far.
    int cortes() const { return m_cortes.load(); }
    // Connections the program opened through the relay so far.
    int conexoes() const { return m_conexoes.load(); }

private:
    QThread m_thread;
    ReleFalhas* m_rele = nullptr;
    int m_porta = 0;
    std::atomic<int> m_cortes{0};
    std::atomic<int> m_conexoes{0};
    std::atomic<qint64> m_medidos{0};
    std::atomic<bool> m_segurando{false};
    mutable std::mutex m_mutexEnviado;
    QByteArray m_enviado;
};
