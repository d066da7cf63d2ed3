#pragma once

#include <QFileDevice>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>

// The process's file-creation mask (umask) set while the object lives, then given back. Only
// Unix has one: the tests that use it are for Unix alone.
class MascaraDeCriacao {
public:
    explicit MascaraDeCriacao(mode_t mascara) : m_anterior(umask(mascara)) {}
    ~MascaraDeCriacao() { umask(m_anterior); }
    MascaraDeCriacao(const MascaraDeCriacao&) = delete;
    MascaraDeCriacao& operator=(const MascaraDeCriacao&) = delete;

private:
    mode_t m_anterior;
};

// The masks a user's folders are seen with, and what a new file then lets the group and the
// others do (the owner's bits are the program's own matter).
struct CasoMascara {
    mode_t mascara;
    QFileDevice::Permissions esperadas;
};
inline const CasoMascara kCasosMascara[] = {
    {0022, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther},
    {0027, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup},
    {0077, QFileDevice::ReadOwner | QFileDevice::WriteOwner},
    {0002, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup |
               QFileDevice::ReadOther},
};
// The bits the comparisons leave out.
inline constexpr QFileDevice::Permissions kBitsDoUsuario =
    QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
#endif
