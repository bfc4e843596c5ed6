#include "format/qvn/CQvnReader.h"

#include "format/qvn/Cipher.h"
#include "format/qvn/DocumentFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/Exceptions.h"

void CQvnReader::ReadHeader(CArchive& ar, CString& user) {
    m_nChecksum = ReadDocumentHeader(ar, user);
}

bool CQvnReader::TestPassword(const CSecret& password) {
    // PasswordChecksum wipes the copy it takes.
    return PasswordChecksum(CString(password.View())) == m_nChecksum;
}

void CQvnReader::ReadText(CArchive& ar, const CSecret& password, ITextPayload& view) {
    // The cipher's key is the password's bytes in a string, wiped when done.
    CString key(password.View());
    try {
        ReadDocumentBody(ar, key, view);
    } catch (...) {
        key.Wipe();
        throw;
    }
    key.Wipe();
}

std::vector<FormatFact> CQvnReader::ReadFacts(CArchive& ar) {
    CMemFile stage(kStageGrowBytes);
    const std::uint32_t bodyLength = ReadDocumentStage(ar, stage);
    if (bodyLength < sizeof(std::uint32_t)) // no room for the text length
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return {{"checksum", std::to_string(m_nChecksum)}, {"body length", std::to_string(bodyLength)}};
}
