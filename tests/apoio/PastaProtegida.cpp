/*
 * Makes a folder refuse new files by dropping the owner's write right and, when a probe shows that
 * is not enough, setting the immutable flag; the destructor undoes both.
 */
#include "PastaProtegida.h"

#include <QFile>
#include <QProcess>

bool PodeCriarEm(const QString& pasta) {
    QFile sonda(pasta + QStringLiteral("/sonda"));
    const bool criou = sonda.open(QIODevice::WriteOnly);
    sonda.remove();
    return criou;
}

PastaProtegida::PastaProtegida(const QString& pasta) : m_pasta(pasta) {
    QFile::setPermissions(m_pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    m_imutavel =
        PodeCriarEm(m_pasta) && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_pasta}) == 0;
}

// The flag is cleared first, since an immutable folder also refuses the change of rights;
// owner-only rwx is what gets restored.
PastaProtegida::~PastaProtegida() {
    if (m_imutavel) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_pasta});
    QFile::setPermissions(m_pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
