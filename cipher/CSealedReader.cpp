/*
 * Parses a sealed file into members and then decrypts it from memory, so Open can try one password
 * after another without touching the archive. ReadAfterSignature fills the limits, salt, nonce,
 * ciphertext and header; Open turns these and a password into m_pPayload; LoadText checks that
 * payload and feeds it to the view. m_bRead and m_pPayload keep the order: Open and LoadText throw
 * when the step before them has not succeeded.
 */
#include "cipher/CSealedReader.h"

#include "cipher/CLockedBuffer.h"
#include "cipher/DocumentFile.h"
#include "cipher/SealedFile.h"
#include "cipher/SealedKey.h"
#include "platform/file/Exceptions.h"

#include <sodium.h>

CSealedReader::CSealedReader() = default;

CSealedReader::~CSealedReader() = default;

void CSealedReader::Read(CArchive& ar, CString& user) {
    unsigned char signature[kSealedSignatureBytes];
    user.Empty();
    ar.ReadExact(signature, sizeof signature);
    for (std::uint32_t i = 0; i < sizeof signature; ++i)
        if (signature[i] != kSealedSignature[i])
            AfxThrowArchiveException(CArchiveException::badIndex);
    ReadAfterSignature(ar, user);
}

void CSealedReader::ReadAfterSignature(CArchive& ar, CString& user) {
    // Cleared first, so that after a read that throws midway Open and LoadText refuse, instead of
    // working on a mix of two files.
    m_bRead = false;
    m_pPayload.reset();
    user.Empty();

    std::uint8_t version = 0;
    ar >> version;
    if (version != kSealedVersion)
        AfxThrowArchiveException(CArchiveException::badIndex);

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
    // largest is a trailing byte.
    m_strCiphertext.assign(kSealedMaxCiphertextBytes + 1, '\0');
    std::uint32_t got = ar.Read(m_strCiphertext.data(), kSealedMaxCiphertextBytes + 1);
    if (got > kSealedMaxCiphertextBytes)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The smallest ciphertext seals an empty text: the 4 bytes of T plus the tag.
    if (got < 4 + kSealedTagBytes)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    m_strCiphertext.resize(got);

    // Rebuilt from the parsed fields, not kept from the archive. It must match the writer's
    // associated data byte for byte, or no password opens the file.
    m_strHeader = SealedHeaderBytes(user, m_limits, m_salt, m_nonce);
    m_bRead = true;
}

bool CSealedReader::Open(const CString& password) {
    if (!m_bRead)
        AfxThrowArchiveException(CArchiveException::generic);
    // Dropped before the attempt, so that after a wrong password LoadText throws rather than
    // handing out the text an earlier one opened.
    m_pPayload.reset();

    CLockedBuffer key(kSealedKeyBytes);
    DeriveSealedKey(key, password, m_salt, m_limits);

    auto payload = std::make_unique<CLockedFile>(kSealedMaxPayloadBytes);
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

void CSealedReader::LoadText(ITextPayload& view) {
    if (!m_pPayload)
        AfxThrowArchiveException(CArchiveException::generic);
    // The payload must be exactly T and the T bytes: checked before the view
    // sees anything, so a failure leaves its text alone.
    const auto length = static_cast<std::uint32_t>(m_pPayload->GetLength());
    if (length < 4)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    const unsigned char* p = m_pPayload->Data();
    // Little-endian: the bytes 05 01 00 00 give 5 + 1 * 256 = 261, which needs a payload of
    // exactly 265 bytes.
    const std::uint32_t textLength = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                     std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
    if (textLength > kMaxTextLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The length is at least 4 here, so the subtraction cannot wrap.
    if (textLength > length - 4)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    if (textLength < length - 4)
        AfxThrowArchiveException(CArchiveException::badIndex);

    // The view reads T again itself, and an earlier LoadText may have moved the position.
    m_pPayload->SeekToBegin();
    CArchive payloadAr(m_pPayload.get(), CArchive::load, kStageBufferSize);
    view.Serialize(payloadAr);
    payloadAr.Close();
}
