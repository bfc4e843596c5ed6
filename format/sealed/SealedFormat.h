#pragma once
// The sealed document file: the bytes beside the .qvn format, for documents
// that need real protection. Integers are little-endian.
//
//   FF FF FF        a .qvn user-name length of 0xFFFF, which every .qvn
//                   reader refuses, so none mistakes a sealed file for its own
//   'Q' 'V' 'S'     the signature
//   version         one byte: 2 (kSealedVersion), whose text is UTF-8 of at
//                   most kMaxUtf8TextLength bytes; or 1, the first version,
//                   whose text is Windows-1252 of at most kMaxTextLength bytes
//   user name       16-bit length, then its Windows-1252 bytes, in plain so the
//                   default pair can be matched before anything is derived
//   ops limit       32-bit, Argon2id passes
//   memory limit    32-bit, KiB
//   salt            kSealedSaltBytes
//   nonce           kSealedNonceBytes
//   ciphertext      XChaCha20-Poly1305 (IETF) of the text payload (32-bit T,
//                   then the T text bytes) with its kSealedTagBytes tag; every
//                   byte before it is the associated data. It runs to the end
//                   of the file.
//
// The key is kSealedKeyBytes of Argon2id 1.3 over the password's bytes, that
// salt and those limits.

#include "platform/file/TextPayload.h"

#include <cstdint>

inline constexpr unsigned char kSealedSignature[] = {0xFF, 0xFF, 0xFF, 'Q', 'V', 'S'};
inline constexpr std::uint32_t kSealedSignatureBytes = sizeof kSealedSignature;
// The version every writer writes, and the first one, which is still read.
inline constexpr std::uint8_t kSealedVersion = 2;
inline constexpr std::uint8_t kSealedFirstVersion = 1;

inline constexpr std::uint32_t kSealedSaltBytes = 16;  // crypto_pwhash_SALTBYTES
inline constexpr std::uint32_t kSealedNonceBytes = 24; // XChaCha20-Poly1305 IETF
inline constexpr std::uint32_t kSealedTagBytes = 16;
inline constexpr std::uint32_t kSealedKeyBytes = 32;

// What a writer uses unless told otherwise.
inline constexpr std::uint32_t kSealedDefaultOpsLimit = 3;
inline constexpr std::uint32_t kSealedDefaultMemLimitKiB = 65536;
// What a reader accepts; anything outside is refused before any derivation.
// The minimums are libsodium's for Argon2id (1 pass, 8192 bytes).
inline constexpr std::uint32_t kSealedMinOpsLimit = 1;
inline constexpr std::uint32_t kSealedMaxOpsLimit = 10;
inline constexpr std::uint32_t kSealedMinMemLimitKiB = 8;
inline constexpr std::uint32_t kSealedMaxMemLimitKiB = 1048576;

// The text payload and its ciphertext at their largest (version 2).
inline constexpr std::uint32_t kSealedMaxPayloadBytes = 4 + kMaxUtf8TextLength;
inline constexpr std::uint32_t kSealedMaxCiphertextBytes = kSealedMaxPayloadBytes + kSealedTagBytes;

// The archive buffer over the staged payload.
inline constexpr std::uint32_t kSealedStageBufferSize = 512;

// The key derivation's cost, stored in the file.
struct CSealedLimits {
    std::uint32_t m_nOpsLimit = kSealedDefaultOpsLimit;
    std::uint32_t m_nMemLimitKiB = kSealedDefaultMemLimitKiB;

    bool IsAccepted() const {
        return m_nOpsLimit >= kSealedMinOpsLimit && m_nOpsLimit <= kSealedMaxOpsLimit &&
               m_nMemLimitKiB >= kSealedMinMemLimitKiB && m_nMemLimitKiB <= kSealedMaxMemLimitKiB;
    }
    friend bool operator==(const CSealedLimits&, const CSealedLimits&) = default;
};
