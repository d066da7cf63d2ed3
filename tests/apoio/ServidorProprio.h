#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A MariaDB server of one test program's own, for what must not touch the shared private
// server (its global settings): a fresh data directory, a free loopback port, no grant checks.
// Started by the constructor (throws std::runtime_error when it does not answer), stopped by
// the destructor. `argumentos` go to mariadbd as they are (TLS files, say).
class ServidorProprio {
public:
    explicit ServidorProprio(const QStringList& argumentos = {});
    ~ServidorProprio();
    ServidorProprio(const ServidorProprio&) = delete;
    ServidorProprio& operator=(const ServidorProprio&) = delete;

    int porta() const { return m_porta; }

private:
    QTemporaryDir m_dir;
    QProcess m_processo;
    int m_porta = 0;
};
