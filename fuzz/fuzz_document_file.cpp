// Feeds arbitrary bytes to the document file reader with an arbitrary
// password. Input: one byte n, then n password bytes (at most 40), then the
// file. Whatever the reader accepts must write back and read again to the
// same user name and text.
#include "CArchive.h"
#include "CMemFile.h"
#include "Cipher.h"
#include "DocumentFile.h"
#include "Exceptions.h"
#include "TextBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class InputFile : public CFile {
public:
    InputFile(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint32_t Read(void* buf, std::uint32_t n) override {
        std::size_t take = n < m_size - m_pos ? n : m_size - m_pos;
        std::memcpy(buf, m_data + m_pos, take);
        m_pos += take;
        return static_cast<std::uint32_t>(take);
    }
    std::uint64_t GetLength() const override { return m_size; }
    std::uint64_t GetPosition() const override { return m_pos; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::size_t pwLen = data[0] % 41;
    if (size < 1 + pwLen)
        return 0;
    CString password(std::string(reinterpret_cast<const char*>(data + 1), pwLen));
    InputFile in(data + 1 + pwLen, size - 1 - pwLen);

    CString user("previous");
    CTextBuffer view("previous text");
    try {
        CArchive ar(&in, CArchive::load);
        std::int32_t checksum = ReadDocumentHeader(ar, user);
        (void)checksum;
        ReadDocumentBody(ar, password, view);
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
        WriteDocumentFile(ar, user, password, view);
        ar.Close();
    }
    out.SeekToBegin();
    CArchive ar(&out, CArchive::load);
    CString user2;
    if (ReadDocumentHeader(ar, user2) != PasswordChecksum(password) || !(user2 == user))
        std::abort();
    CTextBuffer view2;
    ReadDocumentBody(ar, password, view2);
    if (view2.m_text != view.m_text)
        std::abort();
    return 0;
}
