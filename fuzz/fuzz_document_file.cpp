// Feeds arbitrary bytes to the document file reader with an arbitrary
// password. Input: one byte n, then n password bytes (at most 40), then the
// file. Whatever the reader accepts must write back and read again to the
// same user name and text.
#include "format/qvn/Cipher.h"
#include "format/qvn/DocumentFile.h"
#include "fuzz/CFuzzInput.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput input(data, size);
    if (!input.IsWhole())
        return 0;

    CString user("previous");
    CTextBuffer view("previous text");
    try {
        CArchive ar(&input.File(), CArchive::load);
        std::int32_t checksum = ReadDocumentHeader(ar, user);
        (void)checksum;
        ReadDocumentBody(ar, input.Password().View(), view);
    } catch (const CException&) {
        if (view.m_text != "previous text")
            std::abort(); // a failed read must leave the text alone
        return 0;
    }
    if (view.m_text.size() > kMaxTextLength)
        std::abort();

    // Accepted: it must survive a write and a second read unchanged.
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        WriteDocumentFile(ar, user, input.Password().View(), view);
        ar.Close();
    }
    out.SeekToBegin();
    CArchive ar(&out, CArchive::load);
    CString user2;
    if (ReadDocumentHeader(ar, user2) != PasswordChecksum(input.Password().View()) ||
        !(user2 == user))
        std::abort();
    CTextBuffer view2;
    ReadDocumentBody(ar, input.Password().View(), view2);
    if (view2.m_text != view.m_text)
        std::abort();
    return 0;
}
