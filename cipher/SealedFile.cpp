/*
 * Builds sealed files and tells the two formats apart on reading. The writers are layers that end
 * in WriteSealedFileWithKeyAndNonce: the outer ones draw the random values or derive the key, and
 * it encrypts the staged payload with the header as associated data. The archive gets its first
 * byte only after the encryption, so a failure before that writes nothing. ReadAnyDocumentHeader
 * starts as if reading a .qvn name length and passes the archive to the sealed reader when the
 * signature shows.
 */
#include "cipher/SealedFile.h"

#include "cipher/CLockedBuffer.h"
#include "cipher/CLockedFile.h"
#include "cipher/CSealedReader.h"
#include "cipher/DocumentFile.h"
#include "cipher/SealedKey.h"
#include "platform/file/Exceptions.h"

#include <sodium.h>

// libsodium reads the nonce and writes the tag through bare pointers, so a size that disagrees has
// to stop the build.
static_assert(kSealedNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kSealedTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);

namespace {

void PutLE(std::string& out, std::uint32_t v, int bytes) {
    // Lowest byte first: 300 in 2 bytes is 2C 01. Higher bits are dropped, so the caller has to
    // check the range.
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

// The writer and CSealedReader both call this, so they authenticate the same bytes. The field
// order is also the file's, so a change here needs the same change in ReadAfterSignature.
std::string SealedHeaderBytes(const CString& user, const CSealedLimits& limits,
                              const unsigned char* salt, const unsigned char* nonce) {
    const std::string& name = user.Str();
    if (name.size() > CArchive::kMaxStringLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::string out(reinterpret_cast<const char*>(kSealedSignature), kSealedSignatureBytes);
    out += static_cast<char>(kSealedVersion);
    PutLE(out, static_cast<std::uint32_t>(name.size()), 2);
    out += name;
    PutLE(out, limits.m_nOpsLimit, 4);
    PutLE(out, limits.m_nMemLimitKiB, 4);
    out.append(reinterpret_cast<const char*>(salt), kSealedSaltBytes);
    out.append(reinterpret_cast<const char*>(nonce), kSealedNonceBytes);
    return out;
}

void WriteSealedFile(CArchive& ar, const CString& user, const CString& password, ITextPayload& view,
                     const CSealedLimits& limits) {
    RequireSodium();
    unsigned char salt[kSealedSaltBytes];
    unsigned char nonce[kSealedNonceBytes];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(nonce, sizeof nonce);
    WriteSealedFileWithSaltAndNonce(ar, user, password, view, limits, salt, nonce);
}

void WriteSealedFileWithSaltAndNonce(CArchive& ar, const CString& user, const CString& password,
                                     ITextPayload& view, const CSealedLimits& limits,
                                     const unsigned char* salt, const unsigned char* nonce) {
    RequireSodium();
    if (password.IsEmpty())
        AfxThrowArchiveException(CArchiveException::generic);
    if (!limits.IsAccepted())
        AfxThrowArchiveException(CArchiveException::badIndex);
    CLockedBuffer key(kSealedKeyBytes);
    DeriveSealedKey(key, password, salt, limits);
    WriteSealedFileWithKeyAndNonce(ar, user, key, salt, limits, view, nonce);
}

// Skips the derivation for a caller that already holds the key. The salt and limits must be those
// the key was derived from: they go into the header, a reader derives from them, and with others
// the password would not open the file.
void WriteSealedFileWithKey(CArchive& ar, const CString& user, const CLockedBuffer& key,
                            const unsigned char* salt, const CSealedLimits& limits,
                            ITextPayload& view) {
    RequireSodium();
    unsigned char nonce[kSealedNonceBytes];
    // A nonce must not repeat under one key, and the same key may come here for many writes, so
    // each draws a new one.
    randombytes_buf(nonce, sizeof nonce);
    WriteSealedFileWithKeyAndNonce(ar, user, key, salt, limits, view, nonce);
}

void WriteSealedFileWithKeyAndNonce(CArchive& ar, const CString& user, const CLockedBuffer& key,
                                    const unsigned char* salt, const CSealedLimits& limits,
                                    ITextPayload& view, const unsigned char* nonce) {
    RequireSodium();
    if (key.Size() != kSealedKeyBytes)
        AfxThrowArchiveException(CArchiveException::generic);
    // ReadAfterSignature refuses such limits, so the file could not be opened again.
    if (!limits.IsAccepted())
        AfxThrowArchiveException(CArchiveException::badIndex);
    const std::string header = SealedHeaderBytes(user, limits, salt, nonce);

    // The payload is staged in locked memory of its largest size, so the
    // stage never reallocates and leaves no copy of the text behind.
    CLockedFile payload(kSealedMaxPayloadBytes);
    {
        CArchive payloadAr(&payload, CArchive::store, kStageBufferSize);
        view.Serialize(payloadAr);
        payloadAr.Close();
    }

    const auto payloadBytes = static_cast<std::uint32_t>(payload.GetLength());
    // The tag follows the enciphered payload: a text of 10 bytes makes a payload of 14 and, with
    // the 16-byte tag, a ciphertext of 30.
    std::string ciphertext(payloadBytes + kSealedTagBytes, '\0');
    unsigned long long written = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(ciphertext.data()), &written, payload.Data(), payloadBytes,
        reinterpret_cast<const unsigned char*>(header.data()), header.size(), nullptr, nonce,
        key.Data());

    ar.Write(header.data(), static_cast<std::uint32_t>(header.size()));
    ar.Write(ciphertext.data(), static_cast<std::uint32_t>(written));
}

CAnyDocumentHeader ReadAnyDocumentHeader(CArchive& ar, CString& user, CSealedReader& sealed) {
    // The counted string of a .qvn user name, read by hand so that its
    // length of 0xFFFF can lead into the sealed format instead of failing.
    user.Empty();
    std::uint8_t first = 0;
    ar >> first;
    std::uint32_t length = first;
    // A first byte below 0xFF is the length itself, and 0xFF announces a 2-byte one: 05 means 5,
    // FF 2C 01 means 300, and FF FF FF can only begin a sealed file.
    if (first == 0xFF) {
        std::uint16_t longLength = 0;
        ar >> longLength;
        if (longLength == 0xFFFF) {
            // The signature's first 3 bytes are already consumed as the length, so the comparison
            // goes on at index 3.
            unsigned char rest[kSealedSignatureBytes - 3];
            ar.ReadExact(rest, sizeof rest);
            for (std::uint32_t i = 0; i < sizeof rest; ++i)
                if (rest[i] != kSealedSignature[3 + i])
                    AfxThrowArchiveException(CArchiveException::badIndex);
            sealed.ReadAfterSignature(ar, user);
            return {EDocumentFormat::sealed, 0};
        }
        length = longLength;
    }
    if (length > CArchive::kMaxStringLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::string name(length, '\0');
    ar.ReadExact(name.data(), length);
    user = CString(std::move(name));
    CAnyDocumentHeader header;
    ar >> header.m_nChecksum;
    return header;
}
