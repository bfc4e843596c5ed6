// The plain text holder in both alphabets: what it writes and reads, and a
// change of alphabet that keeps every character or is refused whole.
#include "cipher/TextBuffer.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/Exceptions.h"
#include "tests/support/ByteStrings.h"

#include <gtest/gtest.h>

namespace {

using qvtest::Le32;

// Checks a text holder against the bytes it stores and loads through an archive, and against its
// switch between a one-byte code page and UTF-8. Stored turns a buffer into those bytes: a
// four-byte length, then the text. It closes the archive before it takes the bytes, so that
// nothing is still held back in the archive. The tests then look at the text, the alphabet and the
// reported reason after both success and refusal.
std::string Stored(CTextBuffer& buffer) {
    CByteFile out;
    CArchive ar(&out, CArchive::store);
    buffer.Serialize(ar);
    ar.Close();
    return out.Bytes();
}

TEST(TextBuffer, WritesAndReadsInItsAlphabet) {
    CTextBuffer codePage(std::string("caf\xE9\r\n", 6));
    EXPECT_EQ(codePage.GetTextAlphabet(), ETextAlphabet::codePage);
    EXPECT_EQ(Stored(codePage), Le32(6) + "caf\xE9\r\n");

    // The length counts bytes, not characters: four characters, the last taking two bytes, give 5.
    CTextBuffer utf8(std::string("caf\xC3\xA9"), ETextAlphabet::utf8);
    EXPECT_EQ(Stored(utf8), Le32(5) + "caf\xC3\xA9");

    // The same payload: every byte is a code-page character, but not UTF-8.
    for (ETextAlphabet alphabet : {ETextAlphabet::codePage, ETextAlphabet::utf8}) {
        CTextBuffer reader("before", alphabet);
        // In UTF-8, E9 opens a three-byte sequence, and here nothing follows it.
        CByteFile in(Le32(4) + "caf\xE9");
        CArchive ar(&in, CArchive::load);
        if (alphabet == ETextAlphabet::codePage) {
            reader.Serialize(ar);
            EXPECT_EQ(reader.m_text, "caf\xE9");
        } else {
            EXPECT_THROW(reader.Serialize(ar), CArchiveException);
            EXPECT_EQ(reader.m_text, "before") << "a failed read leaves the text alone";
        }
    }
}

TEST(TextBuffer, ChangesAlphabetKeepingTheCharacters) {
    CTextBuffer buffer(std::string("\x80 \xE9\r\n\x9F", 6));
    ASSERT_TRUE(buffer.SetTextAlphabet(ETextAlphabet::utf8));
    EXPECT_EQ(buffer.GetTextAlphabet(), ETextAlphabet::utf8);
    // Six bytes become ten: 80 grows to three bytes, E9 and 9F to two each.
    EXPECT_EQ(buffer.m_text, "\xE2\x82\xAC \xC3\xA9\r\n\xC5\xB8");
    ASSERT_TRUE(buffer.SetTextAlphabet(ETextAlphabet::utf8)) << "no change is a success";
    ASSERT_TRUE(buffer.SetTextAlphabet(ETextAlphabet::codePage));
    EXPECT_EQ(buffer.m_text, std::string("\x80 \xE9\r\n\x9F", 6));
}

TEST(TextBuffer, RefusesTheCodePageForTextItCannotHold) {
    struct Case {
        const char* why;
        std::string utf8;
        char32_t lacking;
        std::size_t line;
        std::uint64_t length;
    };
    // The length counts characters: a, b, CR, LF and the Greek letter make 5, though they take 6
    // bytes. In the second case every character fits, so no lacking character or line is reported,
    // just the length.
    const Case cases[] = {
        {"Greek on line 2", "ab\r\n\xCE\xB1", 0x03B1, 2, 5},
        {"one character past the capacity", std::string(kMaxTextLength + 1, 'x'), 0, 0,
         kMaxTextLength + 1},
    };
    for (const Case& c : cases) {
        CTextBuffer buffer(c.utf8, ETextAlphabet::utf8);
        CCodePageFit fit;
        EXPECT_FALSE(buffer.SetTextAlphabet(ETextAlphabet::codePage, &fit)) << c.why;
        EXPECT_EQ(fit.m_cLacking, c.lacking) << c.why;
        EXPECT_EQ(fit.m_nLine, c.line) << c.why;
        EXPECT_EQ(fit.m_nLength, c.length) << c.why;
        EXPECT_EQ(buffer.GetTextAlphabet(), ETextAlphabet::utf8) << c.why;
        EXPECT_EQ(buffer.m_text, c.utf8) << c.why;
    }
}

} // namespace
