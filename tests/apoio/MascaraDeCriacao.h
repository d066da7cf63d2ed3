#pragma once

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
#endif
