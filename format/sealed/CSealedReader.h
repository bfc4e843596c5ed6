#pragma once
// CSealedReader: reads a sealed document file (format/sealed/SealedFormat.h)
// in the editor's order: the header and the ciphertext first, with no
// derivation; then the password test, which is that the ciphertext opens;
// and only then the text. The opened payload waits in locked memory, wiped
// when the reader goes. Both versions are read: version 2's UTF-8 text and
// version 1's Windows-1252 text, the latter handed over as the same
// characters in UTF-8 when the view holds UTF-8.

#include "format/IDocumentFormat.h"
#include "format/sealed/SealedFormat.h"
#include "platform/file/CArchive.h"
#include "platform/file/CString.h"
#include "platform/file/TextPayload.h"
#include "secret/file/CLockedFile.h"

#include <cstdint>
#include <memory>
#include <string>

class CSealedReader : public IFormatReader {
public:
    explicit CSealedReader(const IDocumentFormat& format);
    ~CSealedReader() override;
    CSealedReader(const CSealedReader&) = delete;
    CSealedReader& operator=(const CSealedReader&) = delete;

    const IDocumentFormat& GetFormat() const override { return m_format; }

    // Reads the whole file up to its end: the signature, the version, the
    // user name into `user` (emptied first, so a file that ends inside the
    // name leaves it empty), the limits, salt and nonce, and the ciphertext.
    // Derives nothing. Throws CArchiveException(badIndex) for a file that
    // does not begin with the signature, a version other than 1 and 2, a name
    // length of 0x8000 or more, limits outside CSealedLimits::IsAccepted or a
    // ciphertext longer than the version's largest (a trailing byte);
    // CArchiveException(endOfFile) for a file that ends before the
    // ciphertext and its tag could be whole.
    void ReadHeader(CArchive& ar, CString& user) override;

    int GetVersion() const override { return m_nVersion; }
    std::string GetDescription() const override;
    // The passes, the memory and the ciphertext's length.
    std::vector<FormatFact> ReadFacts(CArchive& ar) override;

    const CSealedLimits& GetLimits() const { return m_limits; }
    // The ciphertext's length, tag included (T + 4 + kSealedTagBytes in a
    // file this system wrote).
    std::uint32_t GetCiphertextLength() const {
        return static_cast<std::uint32_t>(m_strCiphertext.size());
    }

    // The password test: derives the key from `password` and opens the
    // ciphertext with the header as associated data. True keeps the payload
    // for ReadText; false is a wrong password or a changed byte (no two
    // passwords pass). Throws CMemoryException when the derivation gets no
    // memory, CArchiveException(generic) before a successful ReadHeader.
    bool TestPassword(const CSecret& password) override;

    // After TestPassword returned true: hands the payload to `view`, whose
    // text it replaces (`ar` and `password` are not needed again). The view
    // is given UTF-8 when it can hold it. Throws CArchiveException(badIndex)
    // for a T above the version's capacity, bytes after the text or, in
    // version 2, text that is not strict UTF-8; CArchiveException(endOfFile)
    // for fewer than T; CArchiveException(generic) before a successful
    // TestPassword. A failure leaves the view's text as it was.
    void ReadText(CArchive& ar, const CSecret& password, ITextPayload& view) override;

private:
    const IDocumentFormat& m_format;
    bool m_bRead = false;
    std::uint8_t m_nVersion = 0;
    CSealedLimits m_limits;
    std::string m_strHeader; // the associated data
    unsigned char m_salt[kSealedSaltBytes] = {};
    unsigned char m_nonce[kSealedNonceBytes] = {};
    std::string m_strCiphertext;
    std::unique_ptr<CLockedFile> m_pPayload; // set once the ciphertext opened
};
