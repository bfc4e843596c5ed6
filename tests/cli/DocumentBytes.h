#pragma once
// .qvn files made and read by the library's own writer and reader, the same
// WriteDocumentFile / ReadDocumentHeader / ReadDocumentBody the editor uses,
// to hold qvn's files against.

#include "cipher/Cipher.h"
#include "cipher/DocumentFile.h"
#include "cipher/TextBuffer.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CodePage.h"
#include "platform/file/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace qvtest {

inline std::string Le32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// The file the editor writes for this user name, password and text (all
// Windows-1252 bytes).
inline std::string MakeDocument(const std::string& user, const std::string& password,
                                const std::string& text) {
    CMemFile out;
    CTextBuffer view(text);
    CArchive ar(&out, CArchive::store);
    WriteDocumentFile(ar, CString(user), CString(password), view);
    ar.Close();
    return std::string(reinterpret_cast<const char*>(out.Data()),
                       static_cast<std::size_t>(out.GetLength()));
}

struct ReadBack {
    std::string user;
    std::int32_t checksum = 0;
    std::string text;
    std::string failure; // the open path's message when reading failed
};

// Reads a file the way the editor's document does, with `password`.
inline ReadBack ReadDocument(const std::string& bytes, const std::string& password) {
    ReadBack r;
    try {
        CByteFile in(bytes);
        CArchive ar(&in, CArchive::load);
        CString user;
        r.checksum = ReadDocumentHeader(ar, user);
        r.user = user.Str();
        CTextBuffer view;
        ReadDocumentBody(ar, CString(password), view);
        r.text = view.m_text;
    } catch (const CException& e) {
        r.failure = e.ReportText(CException::Operation::open);
    }
    return r;
}

inline std::int32_t Checksum(const std::string& password) {
    return PasswordChecksum(CString(password));
}

// Windows-1252 bytes of UTF-8 text that the code page holds.
inline std::string Cp1252(const std::string& utf8) {
    return *codepage::BytesFromUtf8(utf8);
}

} // namespace qvtest
