// The code page: one character per byte and back, for all 256 bytes.
#include "platform/file/CodePage.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(CodePage, EveryByteHasOneCharacterAndBack) {
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        char32_t c = codepage::ToUnicode(static_cast<unsigned char>(b));
        EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " shares its character";
        auto back = codepage::FromUnicode(c);
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
}

TEST(CodePage, KnownCharacters) {
    const std::pair<int, char32_t> rows[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0x96, 0x2013}, {0x00, 0x0000},
    };
    for (auto [b, c] : rows)
        EXPECT_EQ(codepage::ToUnicode(static_cast<unsigned char>(b)), c) << b;
    EXPECT_FALSE(codepage::FromUnicode(0x0100).has_value());
    EXPECT_FALSE(codepage::FromUnicode(0x1F600).has_value());
}

TEST(CodePage, Utf8BothWays) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    auto back = codepage::BytesFromUtf8(codepage::Utf8FromBytes(all));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);

    EXPECT_EQ(codepage::Utf8FromBytes("\x80"), "\xE2\x82\xAC");
    char32_t bad = 0;
    EXPECT_FALSE(codepage::BytesFromUtf8("a\xC4\x80z", &bad).has_value()); // U+0100
    EXPECT_EQ(bad, 0x0100u);
    EXPECT_EQ(codepage::CharacterName(bad), "U+0100");
    EXPECT_FALSE(codepage::BytesFromUtf8("\xC3", &bad).has_value()); // cut short
    EXPECT_EQ(bad, 0xFFFDu);
    EXPECT_FALSE(codepage::BytesFromUtf8("\xC0\x80", &bad).has_value()); // overlong NUL
}

TEST(CodePage, Utf8OfBytesIsEachByteCharacterInTurn) {
    // ASCII goes out in runs, scanned and counted eight bytes at a time, and
    // the rest through a table: texts that start, end and change between the
    // two anywhere, inside and across the eight-byte steps.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string texts[] = {
        "",
        "plain text only",
        "\x80",
        "\xFF\xFE\x9F",
        "a\x80",
        "\x80"
        "a",
        "ab\x9D\x81"
        "cd\xE9",
        all,
        all + all,
        std::string(5000, '\x85') + "z",
        std::string(17, 'a') + "\xE9" + std::string(9, 'b') + "\x80",
    };
    for (const std::string& text : texts) {
        std::string expected;
        for (char ch : text)
            codepage::AppendUtf8(expected, codepage::ToUnicode(static_cast<unsigned char>(ch)));
        EXPECT_EQ(codepage::Utf8FromBytes(text), expected) << "text of " << text.size() << " bytes";
    }
}

TEST(CodePage, Utf8RefusalNamesWhatComesFirst) {
    char32_t bad = 0;
    EXPECT_FALSE(codepage::BytesFromUtf8("\xC4\x80 \xC3", &bad).has_value());
    EXPECT_EQ(bad, 0x0100u) << "the lacking character stands before the cut sequence";
    EXPECT_FALSE(codepage::BytesFromUtf8("\xC3 \xC4\x80", &bad).has_value());
    EXPECT_EQ(bad, 0xFFFDu) << "the bad sequence stands before the lacking character";
    EXPECT_EQ(codepage::BytesFromUtf8("\xE2\x82\xAC\xC3\xBF"), std::string("\x80\xFF"));
}

TEST(CodePage, CredentialsAreRefusedWholeOnAMissingCharacter) {
    char32_t bad = 0;
    EXPECT_EQ(codepage::CredentialFromUnicode(U"Gr\u00FC\u00DFe \u20AC", &bad),
              std::string("Gr\xFC\xDF"
                          "e \x80"));
    EXPECT_FALSE(codepage::CredentialFromUnicode(U"\u0141ukasz", &bad).has_value());
    EXPECT_EQ(bad, 0x0141u);
}

// A typed password goes straight into locked memory and is taken or refused
// exactly as BytesFromUtf8 takes or refuses the same text.
TEST(CodePage, PasswordFromUtf8AgreesWithBytesFromUtf8) {
    const char* cases[] = {
        "plain",
        "\xE2\x82\xAC\xC3\xBF", // U+20AC U+00FF: both in the code page
        "a\xC4\x80z",           // U+0100 lacking
        "\xC3",                 // cut short
        "\xC0\x80",             // overlong NUL
        "\xC4\x80 \xC3",        // lacking before cut
        "\xC3 \xC4\x80",        // cut before lacking
        "",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        char32_t badBytes = 0, badPassword = 0;
        const auto bytes = codepage::BytesFromUtf8(text, &badBytes);
        const auto password = codepage::PasswordFromUtf8(text, &badPassword);
        ASSERT_EQ(password.has_value(), bytes.has_value());
        if (bytes)
            EXPECT_EQ(password->View(), *bytes);
        else
            EXPECT_EQ(badPassword, badBytes);
    }
}

// The one conversion from characters to bytes, both ways it treats a
// character the code page lacks: '?' in its place, or the whole text refused
// naming the first such character.
TEST(CodePage, CharactersToBytesLossyOrExact) {
    struct Case {
        const char* why;
        std::u32string text;
        std::string lossy;
        char32_t firstLacking; // 0: every character has its byte
    };
    const Case cases[] = {
        {"empty", U"", "", 0},
        {"ASCII, NUL and Latin-1 are their own bytes", std::u32string(U"a\0\u00FF", 3),
         std::string("a\0\xFF", 3), 0},
        {"the 0x80 row maps back", U"\u20AC\u0081\u0178", "\x80\x81\x9F", 0},
        {"one lacking character in the middle", U"a\u0416b", "a?b", 0x0416},
        {"the first of several is named", U"\U0001F600\u0100", "??", 0x1F600},
        {"a literal '?' stays '?'", U"?\u0100", "??", 0x0100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codepage::BytesFromUnicodeLossy(c.text), c.lossy) << c.why;
        char32_t bad = 0;
        auto exact = codepage::BytesFromUnicode(c.text, &bad);
        if (c.firstLacking) {
            EXPECT_FALSE(exact.has_value()) << c.why;
            EXPECT_EQ(bad, c.firstLacking) << c.why;
        } else {
            EXPECT_EQ(exact, c.lossy) << c.why;
        }
    }
}

} // namespace
