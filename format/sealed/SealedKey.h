#pragma once
// The sealed format's key: Argon2id 1.3 (libsodium's crypto_pwhash) over the
// password's bytes, shared by the writer and the reader.

#include "format/sealed/SealedFormat.h"
#include "platform/file/CString.h"
#include "secret/CSecret.h"

#include <string_view>

// Starts libsodium once (safe to call from any thread, any number of times).
// A library that cannot start throws CArchiveException(generic).
void RequireSodium();

// Fills `key` (kSealedKeyBytes) from the password's bytes, `salt`
// (kSealedSaltBytes) and `limits`, which the caller has checked with
// IsAccepted. Throws CMemoryException when the derivation cannot get its
// memory.
void DeriveSealedKey(CSecret& key, std::string_view password, const unsigned char* salt,
                     const CSealedLimits& limits);
