#include "format/sealed/SealedKey.h"

#include "platform/file/Exceptions.h"
#include "platform/file/LongWork.h"

#include <sodium.h>

static_assert(kSealedSaltBytes == crypto_pwhash_argon2id_SALTBYTES);
static_assert(kSealedKeyBytes == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(kSealedMinOpsLimit == crypto_pwhash_argon2id_OPSLIMIT_MIN);
static_assert(kSealedMinMemLimitKiB * 1024 == crypto_pwhash_argon2id_MEMLIMIT_MIN);

void RequireSodium() {
    if (sodium_init() < 0)
        AfxThrowArchiveException(CArchiveException::generic);
}

void DeriveSealedKey(CSecret& key, std::string_view password, const unsigned char* salt,
                     const CSealedLimits& limits) {
    RequireSodium();
    if (key.Size() != kSealedKeyBytes || !limits.IsAccepted())
        AfxThrowArchiveException(CArchiveException::generic);
    // An empty view may have no address, which crypto_pwhash does not take.
    const char* bytes = password.empty() ? "" : password.data();
    // Up to seconds and a gigabyte: long work, which the editor runs off
    // its window's thread.
    int result = -1;
    RunLongWork([&] {
        result =
            crypto_pwhash(key.Data(), key.Size(), bytes, password.size(), salt, limits.m_nOpsLimit,
                          std::size_t{limits.m_nMemLimitKiB} * 1024, crypto_pwhash_ALG_ARGON2ID13);
    });
    if (result != 0)
        AfxThrowMemoryException(); // the only way it fails with accepted limits
}
