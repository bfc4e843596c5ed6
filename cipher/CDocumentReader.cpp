/*
 * Forwards each step to the sealed reader or to the .qvn functions, by the format that ReadHeader
 * stored, so ReadHeader has to run before the other two.
 */
#include "cipher/CDocumentReader.h"

#include "cipher/Cipher.h"

void CDocumentReader::ReadHeader(CArchive& ar, CString& user) {
    m_header = ReadAnyDocumentHeader(ar, user, m_sealed);
}

bool CDocumentReader::TestPassword(const CString& password) {
    if (IsSealed())
        return m_sealed.Open(password);
    return PasswordChecksum(password) == m_header.m_nChecksum;
}

void CDocumentReader::ReadText(CArchive& ar, const CString& password, ITextPayload& view) {
    if (IsSealed())
        m_sealed.LoadText(view);
    else
        ReadDocumentBody(ar, password, view);
}
