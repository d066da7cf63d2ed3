#include "plataforma/Arquivos.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#endif

namespace {

constexpr QFileDevice::Permissions kSoDoDono =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

#ifndef Q_OS_WIN
// umask() can only be read by setting it, which would change it for a moment under every other
// thread; Linux tells it in the process's status instead ("Umask:\t0022").
std::optional<unsigned> mascaraDoProcesso() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
    for (const QByteArray& linha : status.readAll().split('\n')) {
        if (!linha.startsWith("Umask:")) continue;
        bool ok = false;
        const unsigned mascara = linha.mid(6).trimmed().toUInt(&ok, 8);
        if (ok) return mascara;
    }
    return std::nullopt;
}
#endif

}  // namespace

QFileDevice::Permissions PermissoesDeArquivoNovo() {
#ifdef Q_OS_WIN
    return kSoDoDono | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
           QFileDevice::WriteOther;
#else
    const std::optional<unsigned> mascara = mascaraDoProcesso();
    if (!mascara) return kSoDoDono;
    const unsigned modo = 0666u & ~*mascara;
    QFileDevice::Permissions permissoes;
    // The mode's owner, group and other bits, as Qt spells them (the user's are the owner's).
    if (modo & 0400u) permissoes |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (modo & 0200u) permissoes |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (modo & 0040u) permissoes |= QFileDevice::ReadGroup;
    if (modo & 0020u) permissoes |= QFileDevice::WriteGroup;
    if (modo & 0004u) permissoes |= QFileDevice::ReadOther;
    if (modo & 0002u) permissoes |= QFileDevice::WriteOther;
    return permissoes;
#endif
}

std::error_code GravarNoDisco(const QString& caminho) {
#ifdef Q_OS_WIN
    // FlushFileBuffers asks for a handle that may write.
    const HANDLE arquivo = CreateFileW(reinterpret_cast<const wchar_t*>(caminho.utf16()), GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    if (arquivo == INVALID_HANDLE_VALUE) return std::error_code(int(GetLastError()), std::system_category());
    const bool gravado = FlushFileBuffers(arquivo);
    const std::error_code erro =
        gravado ? std::error_code() : std::error_code(int(GetLastError()), std::system_category());
    CloseHandle(arquivo);
    return erro;
#else
    // Linux writes out a file's pages through any descriptor of it, a read-only one included.
    const int descritor = open(QFile::encodeName(caminho).constData(), O_RDONLY | O_CLOEXEC);
    if (descritor < 0) return std::error_code(errno, std::generic_category());
    const std::error_code erro =
        fsync(descritor) == 0 ? std::error_code() : std::error_code(errno, std::generic_category());
    close(descritor);
    return erro;
#endif
}

bool LegivelPorOutros(const QString& caminho) {
#ifdef Q_OS_WIN
    Q_UNUSED(caminho);
    return false;
#else
    const QFileInfo info(caminho);
    return info.exists() && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
#endif
}
