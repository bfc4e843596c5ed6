#pragma once
// CDocumentReader: reads a document file of either format, .qvn or sealed,
// in the editor's order: the header first, then the format's own password
// test as often as the caller asks, and only then the text. What differs
// between the formats stays here; the caller settles the password the same
// way for both.

#include "cipher/CSealedReader.h"
#include "cipher/DocumentFile.h"
#include "cipher/SealedFile.h"
#include "platform/file/CArchive.h"
#include "platform/file/CString.h"

#include <cstdint>

class CDocumentReader {
public:
    // Reads the header of either format (ReadAnyDocumentHeader): for a .qvn
    // file the user name and checksum, for a sealed file everything up to the
    // end, ciphertext included. Throws what ReadAnyDocumentHeader throws.
    void ReadHeader(CArchive& ar, CString& user);

    EDocumentFormat GetFormat() const { return m_header.m_format; }
    bool IsSealed() const { return m_header.m_format == EDocumentFormat::sealed; }
    // .qvn: the stored checksum.
    std::int32_t GetChecksum() const { return m_header.m_nChecksum; }
    // Sealed: the key derivation's limits.
    const CSealedLimits& GetLimits() const { return m_sealed.GetLimits(); }
    std::uint32_t GetCiphertextLength() const { return m_sealed.GetCiphertextLength(); }

    // The format's password test. .qvn: the password's checksum is the
    // stored one (so another password of that checksum passes too). Sealed:
    // the ciphertext opens with it (no other password does); this derives a
    // key, and the opened text is kept for ReadText. Throws CMemoryException
    // when a derivation gets no memory.
    bool TestPassword(const CString& password);

    // Reads the text into `view`, replacing its text. .qvn: the body from
    // `ar`, deciphered with `password` (ReadDocumentBody). Sealed: the text
    // that the last TestPassword opened; `password` must be that one (a last
    // test that failed throws CArchiveException(generic)). Throws what
    // ReadDocumentBody or CSealedReader::LoadText throw.
    void ReadText(CArchive& ar, const CString& password, ITextPayload& view);

private:
    CAnyDocumentHeader m_header;
    CSealedReader m_sealed;
};
