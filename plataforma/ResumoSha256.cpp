/*
 * Computes a SHA-256 digest through the platform's cryptography: CNG on Windows, libcrypto
 * elsewhere. Each build defines its own Estado holding the handles, which its destructor frees.
 * The constructor opens the algorithm and throws Erro on failure. After that, any number of
 * adicionar calls feed bytes, from a view or from a device read block by block, and resultado
 * finishes the digest once.
 */
#include "plataforma/ResumoSha256.h"

#include "plataforma/Erro.h"

#include <QIODevice>

#include <algorithm>

#ifdef Q_OS_WIN
// bcrypt.h takes its types (NTSTATUS among them) from windows.h, which has to come first.
#include <windows.h>

#include <bcrypt.h>
#else
#include <openssl/evp.h>
#endif

namespace {

constexpr qsizetype kTamanhoResumo = 32;
// The read block for devices and the largest slice given to BCryptHashData at once, so the ULONG
// length always fits: 2.5 MiB goes in as 1 MiB, 1 MiB and 0.5 MiB.
constexpr qsizetype kBlocoLeitura = 1024 * 1024;

[[noreturn]] void falhar() { throw Erro(QStringLiteral("O sistema não calculou o resumo SHA-256 do arquivo.")); }

}  // namespace

#ifdef Q_OS_WIN

struct ResumoSha256::Estado {
    BCRYPT_ALG_HANDLE algoritmo = nullptr;
    BCRYPT_HASH_HANDLE resumo = nullptr;
    // Either handle may still be null when the constructor failed partway. The hash is destroyed
    // before the provider it came from.
    ~Estado() {
        if (resumo) BCryptDestroyHash(resumo);
        if (algoritmo) BCryptCloseAlgorithmProvider(algoritmo, 0);
    }
};

ResumoSha256::ResumoSha256() : m_estado(std::make_unique<Estado>()) {
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&m_estado->algoritmo, BCRYPT_SHA256_ALGORITHM, nullptr, 0)) ||
        !BCRYPT_SUCCESS(BCryptCreateHash(m_estado->algoritmo, &m_estado->resumo, nullptr, 0, nullptr, 0, 0)))
        falhar();
}

void ResumoSha256::adicionar(QByteArrayView dados) {
    // The call takes a 32-bit length.
    for (qsizetype feito = 0; feito < dados.size();) {
        const ULONG parte = ULONG(std::min<qsizetype>(dados.size() - feito, kBlocoLeitura));
        auto* bytes = reinterpret_cast<PUCHAR>(const_cast<char*>(dados.data() + feito));
        if (!BCRYPT_SUCCESS(BCryptHashData(m_estado->resumo, bytes, parte, 0))) falhar();
        feito += parte;
    }
}

QByteArray ResumoSha256::resultado() {
    QByteArray saida(kTamanhoResumo, Qt::Uninitialized);
    if (!BCRYPT_SUCCESS(
            BCryptFinishHash(m_estado->resumo, reinterpret_cast<PUCHAR>(saida.data()), ULONG(saida.size()), 0)))
        falhar();
    return saida;
}

#else

struct ResumoSha256::Estado {
    EVP_MD_CTX* contexto = EVP_MD_CTX_new();
    ~Estado() { EVP_MD_CTX_free(contexto); }
};

ResumoSha256::ResumoSha256() : m_estado(std::make_unique<Estado>()) {
    // The context itself is null when EVP_MD_CTX_new failed.
    if (!m_estado->contexto || EVP_DigestInit_ex(m_estado->contexto, EVP_sha256(), nullptr) != 1) falhar();
}

void ResumoSha256::adicionar(QByteArrayView dados) {
    if (EVP_DigestUpdate(m_estado->contexto, dados.data(), size_t(dados.size())) != 1) falhar();
}

QByteArray ResumoSha256::resultado() {
    QByteArray saida(kTamanhoResumo, Qt::Uninitialized);
    unsigned int tamanho = 0;
    // Checking the length against 32 ensures no uninitialized bytes of saida are returned.
    if (EVP_DigestFinal_ex(m_estado->contexto, reinterpret_cast<unsigned char*>(saida.data()), &tamanho) != 1 ||
        tamanho != kTamanhoResumo)
        falhar();
    return saida;
}

#endif

ResumoSha256::~ResumoSha256() = default;

bool ResumoSha256::adicionar(QIODevice& dispositivo) {
    QByteArray bloco(kBlocoLeitura, Qt::Uninitialized);
    for (;;) {
        const qint64 lidos = dispositivo.read(bloco.data(), bloco.size());
        // Bytes added before the failed read stay in the digest.
        if (lidos < 0) return false;
        // Zero bytes read counts as success only when the device reports its end.
        if (lidos == 0) return dispositivo.atEnd();
        adicionar(QByteArrayView(bloco.constData(), lidos));
    }
}
