#include "format/sealed/SealedFile.h"

#include "format/sealed/SealedKey.h"
#include "platform/file/CodePage.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"
#include "secret/file/CLockedFile.h"

#include <sodium.h>

#include <algorithm>
#include <memory>

static_assert(kSealedNonceBytes == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(kSealedTagBytes == crypto_aead_xchacha20poly1305_ietf_ABYTES);

namespace {

void PutLE(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetLE32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

// The view's text as a version-2 payload in locked memory, with room behind
// it for the tag, as Seal enciphers it in place. A view of UTF-8 text writes
// it as it is; a code-page view's payload is turned into UTF-8 there, so no
// unlocked copy of the text is made.
std::unique_ptr<CLockedFile> StageUtf8Payload(ITextPayload& view) {
    const bool bUtf8 = view.GetTextAlphabet() == ETextAlphabet::utf8;
    // Staged in locked memory of a fixed size, so the stage never reallocates
    // and leaves no copy behind; a text longer than its capacity is refused
    // by the payload writer before the stage fills.
    const std::size_t bound =
        std::min<std::size_t>(view.GetTextLengthBound(), MaxTextLength(view.GetTextAlphabet()));
    auto stage =
        std::make_unique<CLockedFile>(static_cast<std::uint32_t>(4 + bound + kSealedTagBytes));
    {
        CArchive stageAr(stage.get(), CArchive::store, kSealedStageBufferSize);
        view.Serialize(stageAr);
        stageAr.Close();
    }
    if (bUtf8)
        return stage;
    const std::uint32_t length = GetLE32(stage->Data());
    if (stage->GetLength() != 4 + std::uint64_t{length})
        AfxThrowArchiveException(CArchiveException::badIndex);
    // Every code-page character takes at most 3 bytes of UTF-8.
    auto utf8 = std::make_unique<CLockedFile>(4 + 3 * length + kSealedTagBytes);
    unsigned char* out = utf8->Data() + 4;
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < length; ++i)
        n += static_cast<std::uint32_t>(codepage::PutUtf8(codepage::ToUnicode(stage->Data()[4 + i]),
                                                          reinterpret_cast<char*>(out + n)));
    for (int i = 0; i < 4; ++i)
        utf8->Data()[i] = static_cast<unsigned char>((n >> (8 * i)) & 0xFF);
    if (n > kMaxUtf8TextLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    utf8->SetLength(4 + n);
    return utf8;
}

// Enciphers the staged payload in place under `key` with `header` as the
// associated data, the tag behind it, and only then writes the header and
// the ciphertext: the stage is the one buffer of the text's length.
void Seal(CArchive& ar, const std::string& header, CLockedFile& payload, const CSecret& key,
          const unsigned char* nonce) {
    const auto payloadBytes = static_cast<std::uint32_t>(payload.GetLength());
    if (std::uint64_t{payloadBytes} + kSealedTagBytes > payload.Capacity())
        AfxThrowArchiveException(CArchiveException::badIndex);
    unsigned char* bytes = payload.Data();
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(
        bytes, bytes + payloadBytes, nullptr, bytes, payloadBytes,
        reinterpret_cast<const unsigned char*>(header.data()), header.size(), nullptr, nonce,
        key.Data());

    ar.Write(header.data(), static_cast<std::uint32_t>(header.size()));
    ar.Write(bytes, payloadBytes + kSealedTagBytes);
}

} // namespace

std::string SealedHeaderBytes(const CString& user, const CSealedLimits& limits,
                              const unsigned char* salt, const unsigned char* nonce,
                              std::uint8_t version) {
    const std::string& name = user.Str();
    if (name.size() > CArchive::kMaxStringLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::string out(reinterpret_cast<const char*>(kSealedSignature), kSealedSignatureBytes);
    out += static_cast<char>(version);
    PutLE(out, static_cast<std::uint32_t>(name.size()), 2);
    out += name;
    PutLE(out, limits.m_nOpsLimit, 4);
    PutLE(out, limits.m_nMemLimitKiB, 4);
    out.append(reinterpret_cast<const char*>(salt), kSealedSaltBytes);
    out.append(reinterpret_cast<const char*>(nonce), kSealedNonceBytes);
    return out;
}

void WriteSealedFile(CArchive& ar, const CString& user, std::string_view password,
                     ITextPayload& view, const CSealedLimits& limits) {
    RequireSodium();
    unsigned char salt[kSealedSaltBytes];
    unsigned char nonce[kSealedNonceBytes];
    randombytes_buf(salt, sizeof salt);
    randombytes_buf(nonce, sizeof nonce);
    WriteSealedFileWithSaltAndNonce(ar, user, password, view, limits, salt, nonce);
}

void WriteSealedFileWithSaltAndNonce(CArchive& ar, const CString& user, std::string_view password,
                                     ITextPayload& view, const CSealedLimits& limits,
                                     const unsigned char* salt, const unsigned char* nonce) {
    RequireSodium();
    if (password.empty())
        AfxThrowArchiveException(CArchiveException::generic);
    if (!limits.IsAccepted())
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The header and the text are checked before the costly derivation.
    const std::string header = SealedHeaderBytes(user, limits, salt, nonce);
    const std::unique_ptr<CLockedFile> payload = StageUtf8Payload(view);
    CSecret key = CSecret::Zeroed(kSealedKeyBytes);
    DeriveSealedKey(key, password, salt, limits);
    Seal(ar, header, *payload, key, nonce);
}

void WriteSealedFileWithKey(CArchive& ar, const CString& user, const CSecret& key,
                            const unsigned char* salt, const CSealedLimits& limits,
                            ITextPayload& view) {
    RequireSodium();
    unsigned char nonce[kSealedNonceBytes];
    randombytes_buf(nonce, sizeof nonce);
    WriteSealedFileWithKeyAndNonce(ar, user, key, salt, limits, view, nonce);
}

void WriteSealedFileWithKeyAndNonce(CArchive& ar, const CString& user, const CSecret& key,
                                    const unsigned char* salt, const CSealedLimits& limits,
                                    ITextPayload& view, const unsigned char* nonce) {
    RequireSodium();
    if (key.Size() != kSealedKeyBytes)
        AfxThrowArchiveException(CArchiveException::generic);
    if (!limits.IsAccepted())
        AfxThrowArchiveException(CArchiveException::badIndex);
    const std::string header = SealedHeaderBytes(user, limits, salt, nonce);
    const std::unique_ptr<CLockedFile> payload = StageUtf8Payload(view);
    Seal(ar, header, *payload, key, nonce);
}
