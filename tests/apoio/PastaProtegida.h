#pragma once

#include <QString>

// True when this user can create a file in the folder (the probe is removed again).
bool PodeCriarEm(const QString& pasta);

// A folder that refuses new files while the object lives: read-only rights for ordinary users,
// and the immutable flag for root, whom rights do not stop. Where neither works, recusa() is
// false and the test should skip.
class PastaProtegida {
public:
    explicit PastaProtegida(const QString& pasta);
    ~PastaProtegida();
    PastaProtegida(const PastaProtegida&) = delete;
    PastaProtegida& operator=(const PastaProtegida&) = delete;

    bool recusa() const { return !PodeCriarEm(m_pasta); }

private:
    QString m_pasta;
    bool m_imutavel = false;
};
