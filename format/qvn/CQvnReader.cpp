#include "format/qvn/CQvnReader.h"

#include "format/qvn/Cipher.h"
#include "format/qvn/DocumentFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/Exceptions.h"

void CQvnReader::ReadHeader(CArchive& ar, CString& user) {
    m_nChecksum = ReadDocumentHeader(ar, user);
}

bool CQvnReader::TestPassword(const CSecret& password) {
    return PasswordChecksum(password.View()) == m_nChecksum;
}

void CQvnReader::ReadText(CArchive& ar, const CSecret& password, ITextPayload& view) {
    // The cipher keys on the secret's own bytes: no copy of them is made.
    ReadDocumentBody(ar, password.View(), view);
}

std::vector<FormatFact> CQvnReader::ReadFacts(CArchive& ar) {
    CMemFile stage(kStageGrowBytes);
    const std::uint32_t bodyLength = ReadDocumentStage(ar, stage);
    if (bodyLength < sizeof(std::uint32_t)) // no room for the text length
        AfxThrowArchiveException(CArchiveException::endOfFile);
    return {{"checksum", std::to_string(m_nChecksum)}, {"body length", std::to_string(bodyLength)}};
}
