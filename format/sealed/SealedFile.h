#pragma once
// The sealed document file's writer (format/sealed/SealedFormat.h has the
// bytes, format/sealed/CSealedReader.h the reader). It writes version 2: the
// text payload in UTF-8, whatever alphabet the view holds.

#include "format/sealed/SealedFormat.h"
#include "platform/file/CArchive.h"
#include "platform/file/CString.h"
#include "platform/file/TextPayload.h"

#include <cstdint>
#include <string>
#include <string_view>

class CSecret;

// Writes the whole sealed file: the header with a fresh random salt and nonce,
// then the text payload from `view` enciphered under the key derived from
// `password` with `limits`. Throws CArchiveException(generic) for an empty
// password (a sealed file is never readable without one),
// CArchiveException(badIndex) for limits a reader would refuse, a user name
// of more than CArchive::kMaxStringLength bytes or a text above
// kMaxUtf8TextLength bytes of UTF-8, CMemoryException when the derivation
// gets no memory. Nothing reaches `ar` before the ciphertext is complete.
void WriteSealedFile(CArchive& ar, const CString& user, std::string_view password,
                     ITextPayload& view, const CSealedLimits& limits = {});

// WriteSealedFile with the given salt (kSealedSaltBytes) and nonce
// (kSealedNonceBytes) in place of fresh random ones: for known-answer tests
// only. A file must never reuse a nonce under the same key.
void WriteSealedFileWithSaltAndNonce(CArchive& ar, const CString& user, std::string_view password,
                                     ITextPayload& view, const CSealedLimits& limits,
                                     const unsigned char* salt, const unsigned char* nonce);

// Writes the whole sealed file as WriteSealedFile does, under `key`, which
// DeriveSealedKey made from the password with `salt` and `limits`, and with a
// fresh random nonce; the file stores that salt, so a reader derives the same
// key from the password. For a writer that saves often under one password,
// which derives once: a new salt needs a new key. Throws
// CArchiveException(generic) for a key that is not kSealedKeyBytes long, else
// what WriteSealedFile throws, without deriving anything.
void WriteSealedFileWithKey(CArchive& ar, const CString& user, const CSecret& key,
                            const unsigned char* salt, const CSealedLimits& limits,
                            ITextPayload& view);

// WriteSealedFileWithKey with the given nonce in place of a fresh one: for
// known-answer tests only.
void WriteSealedFileWithKeyAndNonce(CArchive& ar, const CString& user, const CSecret& key,
                                    const unsigned char* salt, const CSealedLimits& limits,
                                    ITextPayload& view, const unsigned char* nonce);

// The header bytes (signature to nonce) of `version`, which are the
// associated data of the ciphertext. Throws CArchiveException(badIndex) for a
// user name of more than CArchive::kMaxStringLength bytes.
std::string SealedHeaderBytes(const CString& user, const CSealedLimits& limits,
                              const unsigned char* salt, const unsigned char* nonce,
                              std::uint8_t version = kSealedVersion);
