#include "format/sealed/CSealedReader.h"

#include "format/sealed/SealedFile.h"
#include "format/sealed/SealedKey.h"
#include "platform/file/CFile.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"

#include <sodium.h>

#include <algorithm>
#include <string_view>

namespace {

// The text alphabet of a version's payload.
ETextAlphabet VersionAlphabet(std::uint8_t version) {
    return version == kSealedFirstVersion ? ETextAlphabet::codePage : ETextAlphabet::utf8;
}

} // namespace

CSealedReader::CSealedReader(const IDocumentFormat& format) : m_format(format) {}

CSealedReader::~CSealedReader() = default;

void CSealedReader::ReadHeader(CArchive& ar, CString& user) {
    m_bRead = false;
    m_pPayload.reset();
    user.Empty();

    unsigned char signature[kSealedSignatureBytes];
    ar.ReadExact(signature, sizeof signature);
    for (std::uint32_t i = 0; i < sizeof signature; ++i)
        if (signature[i] != kSealedSignature[i])
            AfxThrowArchiveException(CArchiveException::badIndex);

    std::uint8_t version = 0;
    ar >> version;
    if (version != kSealedVersion && version != kSealedFirstVersion)
        AfxThrowArchiveException(CArchiveException::badIndex);
    m_nVersion = version;

    std::uint16_t nameLength = 0;
    ar >> nameLength;
    if (nameLength > CArchive::kMaxStringLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::string name(nameLength, '\0');
    ar.ReadExact(name.data(), nameLength);
    user = CString(std::move(name));

    // Refused here, before any password is asked for or anything derived.
    ar >> m_limits.m_nOpsLimit;
    ar >> m_limits.m_nMemLimitKiB;
    if (!m_limits.IsAccepted())
        AfxThrowArchiveException(CArchiveException::badIndex);

    ar.ReadExact(m_salt, sizeof m_salt);
    ar.ReadExact(m_nonce, sizeof m_nonce);

    // The ciphertext runs to the end of the file: one byte more than the
    // version's largest is a trailing byte. Read in blocks, so a small file
    // takes little memory.
    const std::uint32_t largest = 4 + MaxTextLength(VersionAlphabet(version)) + kSealedTagBytes;
    m_strCiphertext.clear();
    // The file's length bounds what is left of it: reserved at once, the
    // buffer holds a long text once instead of doubling past it.
    if (const CFile* pFile = ar.GetFile())
        m_strCiphertext.reserve(
            static_cast<std::size_t>(std::min<std::uint64_t>(pFile->GetLength(), largest + 1)));
    char block[65536];
    for (;;) {
        const std::uint32_t got = ar.Read(block, sizeof block);
        if (m_strCiphertext.size() + got > largest)
            AfxThrowArchiveException(CArchiveException::badIndex);
        m_strCiphertext.append(block, got);
        if (got < sizeof block)
            break;
    }
    if (m_strCiphertext.size() < 4 + kSealedTagBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);

    m_strHeader = SealedHeaderBytes(user, m_limits, m_salt, m_nonce, version);
    m_bRead = true;
}

std::string CSealedReader::GetDescription() const {
    return m_format.GetName() + " version " + std::to_string(m_nVersion) +
           " (Argon2id, XChaCha20-Poly1305)";
}

std::vector<FormatFact> CSealedReader::ReadFacts(CArchive&) {
    return {{"passes", std::to_string(m_limits.m_nOpsLimit)},
            {"memory", std::to_string(m_limits.m_nMemLimitKiB) + " KiB"},
            {"ciphertext length", std::to_string(GetCiphertextLength())}};
}

bool CSealedReader::TestPassword(const CSecret& password) {
    if (!m_bRead)
        AfxThrowArchiveException(CArchiveException::generic);
    m_pPayload.reset();

    CSecret key = CSecret::Zeroed(kSealedKeyBytes);
    DeriveSealedKey(key, password.View(), m_salt, m_limits);

    auto payload = std::make_unique<CLockedFile>(
        static_cast<std::uint32_t>(m_strCiphertext.size() - kSealedTagBytes));
    unsigned long long opened = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            payload->Data(), &opened, nullptr,
            reinterpret_cast<const unsigned char*>(m_strCiphertext.data()), m_strCiphertext.size(),
            reinterpret_cast<const unsigned char*>(m_strHeader.data()), m_strHeader.size(), m_nonce,
            key.Data()) != 0)
        return false;
    payload->SetLength(static_cast<std::uint32_t>(opened));
    m_pPayload = std::move(payload);
    return true;
}

void CSealedReader::ReadText(CArchive&, const CSecret&, ITextPayload& view) {
    if (!m_pPayload)
        AfxThrowArchiveException(CArchiveException::generic);
    // The payload must be exactly T and the T bytes, and version 2's text
    // strict UTF-8: checked before the view sees anything, so a failure
    // leaves its text alone.
    const ETextAlphabet alphabet = VersionAlphabet(m_nVersion);
    const auto length = static_cast<std::uint32_t>(m_pPayload->GetLength());
    if (length < 4)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    const unsigned char* p = m_pPayload->Data();
    const std::uint32_t textLength = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                     std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    if (textLength > MaxTextLength(alphabet))
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (textLength > length - 4)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (textLength < length - 4)
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (alphabet == ETextAlphabet::utf8 &&
        !IsStrictUtf8(std::string_view(reinterpret_cast<const char*>(p) + 4, textLength)))
        AfxThrowArchiveException(CArchiveException::badIndex);

    m_pPayload->SeekToBegin();
    CArchive payloadAr(m_pPayload.get(), CArchive::load, kSealedStageBufferSize);
    LoadTextPayloadInto(payloadAr, alphabet, view);
    payloadAr.Close();
    // A first-version text is held as what a sealed document holds now.
    view.SetTextAlphabet(m_format.GetTextAlphabet());
}
