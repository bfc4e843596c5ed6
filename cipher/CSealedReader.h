#pragma once
// CSealedReader: reads a sealed document file (cipher/SealedFormat.h) in the
// editor's order: the header and the ciphertext first, with no derivation;
// then the password test, which is that the ciphertext opens; and only then
// the text. The opened payload waits in locked memory, wiped when the reader
// goes.

#include "cipher/CLockedFile.h"
#include "cipher/SealedFormat.h"
#include "platform/file/CArchive.h"
#include "platform/file/CString.h"
#include "platform/file/TextPayload.h"

#include <cstdint>
#include <memory>
#include <string>

class CSealedReader {
public:
    CSealedReader();
    ~CSealedReader();
    CSealedReader(const CSealedReader&) = delete;
    CSealedReader& operator=(const CSealedReader&) = delete;

    // Reads a whole sealed file. A file that does not begin with the
    // signature throws CArchiveException(badIndex); otherwise as
    // ReadAfterSignature.
    void Read(CArchive& ar, CString& user);

    // Reads what follows the signature: the version, the user name into
    // `user` (emptied first, so a file that ends inside the name leaves it
    // empty), the limits, salt and nonce, and the ciphertext to the end of the
    // file. Derives nothing. Throws CArchiveException(badIndex) for another
    // version, a name length of 0x8000 or more, limits outside
    // CSealedLimits::IsAccepted or a ciphertext longer than
    // kSealedMaxCiphertextBytes (a trailing byte); CArchiveException(endOfFile)
    // for a file that ends before the ciphertext and its tag could be whole.
    void ReadAfterSignature(CArchive& ar, CString& user);

    const CSealedLimits& GetLimits() const { return m_limits; }
    // The ciphertext's length, tag included (T + 4 + kSealedTagBytes in a
    // file this system wrote).
    std::uint32_t GetCiphertextLength() const {
        return static_cast<std::uint32_t>(m_strCiphertext.size());
    }

    // The password test: derives the key from `password` and opens the
    // ciphertext with the header as associated data. True keeps the payload
    // for LoadText; false is a wrong password or a changed byte (no two
    // passwords pass). Throws CMemoryException when the derivation gets no
    // memory, CArchiveException(generic) before a successful Read.
    bool Open(const CString& password);

    // After Open returned true: hands the payload to `view`, whose text it
    // replaces. Throws CArchiveException(badIndex) for a T above
    // kMaxTextLength or bytes after the text, CArchiveException(endOfFile) for
    // fewer than T, CArchiveException(generic) before a successful Open. A
    // failure leaves the view's text as it was.
    void LoadText(ITextPayload& view);

private:
    bool m_bRead = false;
    CSealedLimits m_limits;
    std::string m_strHeader; // the associated data
    unsigned char m_salt[kSealedSaltBytes] = {};
    unsigned char m_nonce[kSealedNonceBytes] = {};
    std::string m_strCiphertext;
    std::unique_ptr<CLockedFile> m_pPayload; // set once the ciphertext opened
};
