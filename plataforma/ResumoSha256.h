#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class QIODevice;

// SHA-256 through the system's own cryptography (libcrypto here, CNG on Windows), which uses the
// processor's SHA instructions where it has them: on a month's export file several times as
// fast as Qt's portable code, whose time came straight after the last row of a generation.
class ResumoSha256 {
public:
    ResumoSha256();
    ~ResumoSha256();
    ResumoSha256(const ResumoSha256&) = delete;
    ResumoSha256& operator=(const ResumoSha256&) = delete;

    void adicionar(QByteArrayView dados);
    // What is left to read on the device; false when it fails to read.
    bool adicionar(QIODevice& dispositivo);
    // The 32 bytes of the digest; the object takes no more data after it.
    QByteArray resultado();

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};
