// The plain text holder in both alphabets: what it writes and reads, and a
// change of alphabet that keeps every character or is refused whole.
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"
#include "tests/support/ByteStrings.h"

#include <gtest/gtest.h>

namespace {

using qvtest::Le32;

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

    CTextBuffer utf8(std::string("caf\xC3\xA9"), ETextAlphabet::utf8);
    EXPECT_EQ(Stored(utf8), Le32(5) + "caf\xC3\xA9");

    // The same payload: every byte is a code-page character, but not UTF-8.
    for (ETextAlphabet alphabet : {ETextAlphabet::codePage, ETextAlphabet::utf8}) {
        CTextBuffer reader("before", alphabet);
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
    EXPECT_EQ(buffer.m_text, "\xE2\x82\xAC \xC3\xA9\r\n\xC5\xB8");
    ASSERT_TRUE(buffer.SetTextAlphabet(ETextAlphabet::utf8)) << "no change is a success";
    ASSERT_TRUE(buffer.SetTextAlphabet(ETextAlphabet::codePage));
    EXPECT_EQ(buffer.m_text, std::string("\x80 \xE9\r\n\x9F", 6));
}

TEST(TextBuffer, RefusesTheCodePageForTextItCannotHold) {
    // The refusal gives the reason CodePageFit finds, and changes nothing.
    for (const std::string& utf8 :
         {std::string("ab\r\n\xCE\xB1"), std::string(kMaxTextLength + 1, 'x')}) {
        CTextBuffer buffer(utf8, ETextAlphabet::utf8);
        CCodePageFit fit;
        EXPECT_FALSE(buffer.SetTextAlphabet(ETextAlphabet::codePage, &fit)) << utf8.size();
        const CCodePageFit expected = CodePageFit(utf8);
        EXPECT_EQ(fit.m_cLacking, expected.m_cLacking);
        EXPECT_EQ(fit.m_nLine, expected.m_nLine);
        EXPECT_EQ(fit.m_nLength, expected.m_nLength);
        EXPECT_FALSE(expected.Fits());
        EXPECT_EQ(buffer.GetTextAlphabet(), ETextAlphabet::utf8);
        EXPECT_EQ(buffer.m_text, utf8);
    }
}

// A payload of either alphabet handed to a holder of either alphabet, and a
// holder written as a file asks: the same characters, or a refusal that
// leaves the holder alone.
struct CCodePageOnly : ITextPayload {
    std::string m_text = "old";
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            StoreTextPayload(ar, m_text);
        else
            m_text = LoadTextPayload(ar);
    }
};

ETextAlphabet LoadInto(ITextPayload& holder, const std::string& text, ETextAlphabet alphabet) {
    CByteFile in(Le32(static_cast<std::uint32_t>(text.size())) + text);
    CArchive ar(&in, CArchive::load);
    LoadTextPayloadInto(ar, alphabet, holder);
    return holder.GetTextAlphabet();
}

std::string StoreFrom(ITextPayload& holder, ETextAlphabet alphabet) {
    CByteFile out;
    CArchive ar(&out, CArchive::store);
    StoreTextPayloadFrom(ar, alphabet, holder);
    ar.Close();
    return out.Bytes();
}

TEST(TextBuffer, AHolderGetsAPayloadOfEitherAlphabetAsTheSameCharacters) {
    // A holder that takes the payload's alphabet holds it as it is.
    CTextBuffer any;
    EXPECT_EQ(LoadInto(any, "caf\xC3\xA9", ETextAlphabet::utf8), ETextAlphabet::utf8);
    EXPECT_EQ(any.m_text, "caf\xC3\xA9");
    EXPECT_EQ(LoadInto(any, "\x80", ETextAlphabet::codePage), ETextAlphabet::codePage)
        << "its text fitted the code page";
    EXPECT_EQ(any.m_text, "\x80");

    // A code-page holder gets UTF-8 text that the code page holds as bytes;
    // other text is refused and its own stays.
    CCodePageOnly codePage;
    EXPECT_EQ(LoadInto(codePage, "caf\xC3\xA9 \xE2\x82\xAC", ETextAlphabet::utf8),
              ETextAlphabet::codePage);
    EXPECT_EQ(codePage.m_text, "caf\xE9 \x80");
    codePage.m_text = "old";
    EXPECT_THROW(LoadInto(codePage, "\xCE\xB1", ETextAlphabet::utf8), CArchiveException);
    EXPECT_EQ(codePage.m_text, "old");

    // A UTF-8 holder whose text the code page cannot hold still takes a
    // code-page payload, in UTF-8.
    CTextBuffer greek("\xCE\xB1", ETextAlphabet::utf8);
    EXPECT_EQ(LoadInto(greek, "caf\xE9", ETextAlphabet::codePage), ETextAlphabet::utf8);
    EXPECT_EQ(greek.m_text, "caf\xC3\xA9");
}

TEST(TextBuffer, AHolderIsWrittenInTheAlphabetAFileAsksFor) {
    CCodePageOnly codePage;
    codePage.m_text = "caf\xE9 \x80";
    EXPECT_EQ(StoreFrom(codePage, ETextAlphabet::utf8), Le32(9) + "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(StoreFrom(codePage, ETextAlphabet::codePage), Le32(6) + "caf\xE9 \x80");
    EXPECT_EQ(codePage.m_text, "caf\xE9 \x80") << "the holder is left as it is";

    CTextBuffer utf8("caf\xC3\xA9", ETextAlphabet::utf8);
    EXPECT_EQ(StoreFrom(utf8, ETextAlphabet::codePage), Le32(4) + "caf\xE9");
    EXPECT_EQ(utf8.GetTextAlphabet(), ETextAlphabet::utf8);
    for (const std::string& refused : {std::string("\xCE\xB1"), std::string(43009, 'x')}) {
        utf8.m_text = refused;
        try {
            StoreFrom(utf8, ETextAlphabet::codePage);
            ADD_FAILURE() << refused.size();
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        }
    }
}

} // namespace
