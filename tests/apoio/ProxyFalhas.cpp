/*
 * Runs a MySQL-protocol relay on a thread of its own: ProxyFalhas owns the thread and passes each
 * request to the ReleFalhas living there through blocking queued calls, so every change is in
 * force when the call returns. ReleFalhas pairs each accepted loopback socket with a new socket to
 * the real server, copies bytes both ways and watches the program's bytes for an armed piece of
 * text; once that has been seen the chosen number of times, the server's answer is cut, measured
 * or held. Counters are atomics the test reads from its own thread, and the program's bytes are
 * gathered under a mutex.
 */
#include "ProxyFalhas.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <stdexcept>
#include <utility>

// Lives on the relay's thread; everything below runs there.
class ReleFalhas : public QObject {
public:
    // What happens once the armed piece of a statement is seen.
    enum class Acao { Cortar, Medir, Segurar };

    ReleFalhas(QString host, int porta, std::atomic<int>& cortes, std::atomic<int>& conexoes,
               std::atomic<qint64>& medidos, std::atomic<bool>& segurando, std::function<void(QByteArray)> enviado)
        : m_enviado(std::move(enviado)),
          m_host(std::move(host)),
          m_portaServidor(porta),
          m_cortes(cortes),
          m_conexoes(conexoes),
          m_medidos(medidos),
          m_segurando(segurando) {}

    // Port 0 lets the system choose a free port; 0 is returned on failure, which the constructor
    // checks for.
    int escutar() {
        m_servidor = new QTcpServer(this);
        if (!m_servidor->listen(QHostAddress::LocalHost, 0)) return 0;
        connect(m_servidor, &QTcpServer::newConnection, this, [this] { aceitar(); });
        return m_servidor->serverPort();
    }

    // Rearming forgets any earlier count, window and measure, but leaves segurarTudo's state and
    // anything already held alone.
    void armar(const QByteArray& pedido, Acao acao, qint64 bytes, int vez) {
        m_medidos = 0;
        m_pedido = pedido;
        m_acao = acao;
        m_vez = vez;
        m_vistos = 0;
        m_bytes = bytes;
        m_disparado = false;
        m_ultimos.clear();
    }

    void segurarTudo() {
        m_segurarTudo = true;
        m_segurando = true;
    }

    // Held data is written before closing the programs whose server closed meanwhile, so they read
    // the whole answer before the close.
    void soltar() {
        m_segurarTudo = false;
        m_segurando = false;
        m_disparado = false;
        m_pedido.clear();
        const auto retidos = std::exchange(m_retidos, {});
        for (auto r = retidos.cbegin(); r != retidos.cend(); ++r) r.key()->write(r.value());
        for (QTcpSocket* programa : std::exchange(m_fechados, {})) programa->disconnectFromHost();
    }

    // The pairs are taken and cleared first, so a second call finds none and counts no cut; one
    // cut is counted per call, however many pairs it aborts.
    void cortarTudo() {
        const auto pares = m_pares;
        m_pares.clear();
        // Counted first: the program may notice the cut before this thread goes on.
        if (!pares.isEmpty()) ++m_cortes;
        for (const Par& par : pares) {
            if (par.programa) par.programa->abort();
            if (par.servidor) par.servidor->abort();
        }
        m_disparado = false;
        m_pedido.clear();
        m_retidos.clear();
        m_fechados.clear();
        m_segurarTudo = false;
        m_segurando = false;
    }

    bool recusar = false;
    bool saudacaoSemTls = false;
    QByteArray pluginNaSaudacao;

private:
    struct Par {
        QPointer<QTcpSocket> programa;
        QPointer<QTcpSocket> servidor;
    };

    // A refused connection is counted nowhere; an accepted one gets a fresh server socket, and
    // both sockets are parented to the relay so they are destroyed with it on its thread.
    void aceitar() {
        while (QTcpSocket* programa = m_servidor->nextPendingConnection()) {
            if (recusar) {
                programa->abort();
                programa->deleteLater();
                continue;
            }
            ++m_conexoes;
            auto* servidor = new QTcpSocket(this);
            programa->setParent(this);
            m_pares.append(Par{programa, servidor});
            connect(programa, &QTcpSocket::readyRead, this,
                    [this, programa, servidor] { doPrograma(programa, servidor); });
            connect(servidor, &QTcpSocket::readyRead, this,
                    [this, programa, servidor] { doServidor(programa, servidor); });
            connect(programa, &QTcpSocket::disconnected, servidor, &QTcpSocket::disconnectFromHost);
            // A server whose answers are held is one that went silent: its close is held too.
            connect(servidor, &QTcpSocket::disconnected, this, [this, programa] {
                if (m_segurarTudo || m_retidos.contains(programa))
                    m_fechados.insert(programa);
                else
                    programa->disconnectFromHost();
            });
            servidor->connectToHost(m_host, quint16(m_portaServidor));
        }
    }

    // The piece may arrive split over two reads: the last bytes of the previous read are kept.
    void doPrograma(QTcpSocket* programa, QTcpSocket* servidor) {
        // Every read is recorded and forwarded before any matching, so the armed statement still
        // reaches the server.
        const QByteArray dados = programa->readAll();
        m_enviado(dados);
        servidor->write(dados);
        if (m_pedido.isEmpty() || m_disparado) return;
        const QByteArray janela = m_ultimos + dados;
        // Searching again from i + 1 counts overlapping occurrences, each raising m_vistos; with
        // vez 2, the second occurrence fires even when both arrive in a single read.
        for (qsizetype i = janela.indexOf(m_pedido); i >= 0; i = janela.indexOf(m_pedido, i + 1)) {
            if (++m_vistos == m_vez) {
                m_disparado = true;
                if (m_acao == Acao::Segurar) {
                    m_retidos.insert(programa, {});
                    m_segurando = true;
                } else if (m_acao == Acao::Cortar && m_bytes == 0) {
                    servidor->flush();
                    cortarTudo();
                }
                return;
            }
        }
        // Keeping pedido.size() - 1 bytes finds a piece split across reads yet can never hold a
        // whole match already counted; for a 6-byte piece the last 5 bytes are kept.
        m_ultimos = janela.right(m_pedido.size() - 1);
    }

    void doServidor(QTcpSocket* programa, QTcpSocket* servidor) {
        QByteArray dados = servidor->readAll();
        // Only the first read from each connection's server is treated as the greeting.
        if (!m_saudados.contains(programa)) {
            m_saudados.insert(programa);
            dados = alterada(dados);
        }
        if (m_segurarTudo || m_retidos.contains(programa)) {
            m_retidos[programa] += dados;
            return;
        }
        if (!m_disparado || m_acao == Acao::Segurar) {
            programa->write(dados);
            return;
        }
        if (m_acao == Acao::Medir) {
            m_medidos += dados.size();
            programa->write(dados);
            return;
        }
        // m_bytes counts down across reads: with 100 armed and reads of 60 and 70, the first
        // passes whole, the second passes 40, and then everything is cut.
        const qint64 passam = qMin<qint64>(m_bytes, dados.size());
        programa->write(dados.left(passam));
        m_bytes -= passam;
        if (m_bytes == 0) {
            programa->flush();
            cortarTudo();
        }
    }

    // The server's first packet, the greeting (protocol 10), with the changes asked for: the
    // capability CLIENT_SSL (0x0800) cleared, the authentication plugin named at its end replaced.
    QByteArray alterada(QByteArray saudacao) const {
        if (!saudacaoSemTls && pluginNaSaudacao.isEmpty()) return saudacao;
        // The greeting starts with 4 header bytes and the protocol byte, so the server version's
        // terminating zero is searched from 5; after it come a 4-byte connection id, 8 bytes of
        // scramble and one filler byte, then the capability flags.
        const qsizetype versaoFim = saudacao.indexOf('\0', 5);
        const qsizetype capacidades = versaoFim + 1 + 4 + 8 + 1;
        if (versaoFim < 0 || saudacao.size() < capacidades + 2) throw std::runtime_error("greeting not understood");
        // The flags are little-endian, so 0x0800 is bit 0x08 of their second byte.
        if (saudacaoSemTls) saudacao[capacidades + 1] = char(saudacao[capacidades + 1] & ~0x08);
        if (!pluginNaSaudacao.isEmpty()) {
            // The plugin name is the last zero-terminated string: it runs from after the previous
            // zero up to the final one, which is kept.
            const qsizetype fim = saudacao.size() - 1;
            const qsizetype inicio = saudacao.lastIndexOf('\0', fim - 1) + 1;
            saudacao.replace(inicio, fim - inicio, pluginNaSaudacao);
            // Replacing the name changes the payload length, so the 3-byte little-endian length in
            // the header, which leaves out the 4 header bytes, is rewritten.
            const qsizetype tamanho = saudacao.size() - 4;
            saudacao[0] = char(tamanho & 0xFF);
            saudacao[1] = char((tamanho >> 8) & 0xFF);
            saudacao[2] = char((tamanho >> 16) & 0xFF);
        }
        return saudacao;
    }

    std::function<void(QByteArray)> m_enviado;
    QSet<QTcpSocket*> m_saudados;
    const QString m_host;
    const int m_portaServidor;
    // References to ProxyFalhas's atomics, written here and read from the test's thread.
    std::atomic<int>& m_cortes;
    std::atomic<int>& m_conexoes;
    std::atomic<qint64>& m_medidos;
    std::atomic<bool>& m_segurando;
    QTcpServer* m_servidor = nullptr;
    QList<Par> m_pares;
    // The server's answers kept back, per program's socket.
    QHash<QTcpSocket*, QByteArray> m_retidos;
    QSet<QTcpSocket*> m_fechados;  // the server closed while its answers were held
    bool m_segurarTudo = false;

    QByteArray m_pedido;
    Acao m_acao = Acao::Cortar;
    int m_vez = 1;
    int m_vistos = 0;
    qint64 m_bytes = 0;
    bool m_disparado = false;
    QByteArray m_ultimos;
};

// The callback runs on the relay's thread, hence the mutex shared with enviadoPeloPrograma.
ProxyFalhas::ProxyFalhas(const QString& host, int porta) {
    m_rele = new ReleFalhas(host, porta, m_cortes, m_conexoes, m_medidos, m_segurando, [this](const QByteArray& dados) {
        const std::lock_guard trava(m_mutexEnviado);
        m_enviado += dados;
    });
    // The relay moves before the thread starts, and escutar runs there so the listening server and
    // its sockets belong to that thread; the blocking call makes the port known before the
    // constructor returns.
    m_rele->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_rele, [this] { m_porta = m_rele->escutar(); }, Qt::BlockingQueuedConnection);
    if (m_porta == 0) throw std::runtime_error("the relay cannot listen on loopback");
}

// Cutting and deleting happen on the relay's thread, where its sockets live; only then is the
// thread stopped and joined.
ProxyFalhas::~ProxyFalhas() {
    QMetaObject::invokeMethod(
        m_rele,
        [this] {
            m_rele->cortarTudo();
            delete m_rele;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString ProxyFalhas::endereco() const { return QStringLiteral("127.0.0.1:%1").arg(m_porta); }

// The blocking call returns only once the relay is armed, so a statement the test sends afterwards
// is matched.
void ProxyFalhas::cortarNaResposta(const QByteArray& pedido, qint64 bytes, int vez) {
    QMetaObject::invokeMethod(
        m_rele, [=, this] { m_rele->armar(pedido, ReleFalhas::Acao::Cortar, bytes, vez); },
        Qt::BlockingQueuedConnection);
}

void ProxyFalhas::medirResposta(const QByteArray& pedido) {
    QMetaObject::invokeMethod(
        m_rele, [=, this] { m_rele->armar(pedido, ReleFalhas::Acao::Medir, 0, 1); }, Qt::BlockingQueuedConnection);
}

void ProxyFalhas::segurarResposta(const QByteArray& pedido, int vez) {
    QMetaObject::invokeMethod(
        m_rele, [=, this] { m_rele->armar(pedido, ReleFalhas::Acao::Segurar, 0, vez); }, Qt::BlockingQueuedConnection);
}

void ProxyFalhas::segurarTudo() {
    QMetaObject::invokeMethod(
        m_rele, [this] { m_rele->segurarTudo(); }, Qt::BlockingQueuedConnection);
}

// Polls every 10 ms; with ms 0 the deadline has already passed, so it just reads the current
// state.
bool ProxyFalhas::segurando(int ms) const {
    QDeadlineTimer prazo(ms);
    while (!m_segurando.load() && !prazo.hasExpired()) QThread::msleep(10);
    return m_segurando.load();
}

void ProxyFalhas::soltar() {
    QMetaObject::invokeMethod(
        m_rele, [this] { m_rele->soltar(); }, Qt::BlockingQueuedConnection);
}

void ProxyFalhas::cortarAgora() {
    QMetaObject::invokeMethod(
        m_rele, [this] { m_rele->cortarTudo(); }, Qt::BlockingQueuedConnection);
}

void ProxyFalhas::alterarSaudacao(bool semTls, const QByteArray& plugin) {
    QMetaObject::invokeMethod(
        m_rele,
        [=, this] {
            m_rele->saudacaoSemTls = semTls;
            m_rele->pluginNaSaudacao = plugin;
        },
        Qt::BlockingQueuedConnection);
}

QByteArray ProxyFalhas::enviadoPeloPrograma() const {
    const std::lock_guard trava(m_mutexEnviado);
    return m_enviado;
}

void ProxyFalhas::recusarConexoes(bool recusar) {
    QMetaObject::invokeMethod(
        m_rele, [=, this] { m_rele->recusar = recusar; }, Qt::BlockingQueuedConnection);
}
