// The text payload on its own: T then the text, the capacity enforced both
// ways, and a short payload failing rather than yielding part of a text.
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CodePage.h"
#include "platform/file/Exceptions.h"
#include "platform/file/TextPayload.h"
#include "tests/support/ByteStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qvtest::Le32;

// Gives the file's bytes only after a full store and Close. A refused text throws out of
// StoreTextPayload, so a caller that expects a refusal never gets bytes to compare.
std::string Store(std::string_view text, ETextAlphabet alphabet = ETextAlphabet::codePage) {
    CByteFile out;
    CArchive ar(&out, CArchive::store);
    StoreTextPayload(ar, text, alphabet);
    ar.Close();
    return out.Bytes();
}

// Returns the text alone: bytes left over after the payload go unnoticed here, which the
// round-trip test relies on when it adds trailing ones.
std::string Load(const std::string& bytes, ETextAlphabet alphabet = ETextAlphabet::codePage) {
    CByteFile in(bytes);
    CArchive ar(&in, CArchive::load);
    return LoadTextPayload(ar, alphabet);
}

// UTF-8 byte sequences a strict reader must refuse, each with its reason, and
// the edges it must take.
struct Utf8Case {
    const char* why;
    std::string bytes;
    bool bStrict;
};
// Texts with a NUL inside need the explicit length, or the string would end at the NUL. The
// literal "a\x80" "b" is in two pieces because a hex escape takes in every hex digit that follows,
// and b is one. The bad sequences sit just past a limit: F4 90 80 80 would decode to U+110000, one
// above the last code point, and E0 80 AF to U+002F, which has a one-byte form.
const Utf8Case kUtf8Cases[] = {
    {"empty", "", true},
    {"NUL and controls are text", std::string("\0\x01\t\x1B\x7F\r\n", 7), true},
    {"two-byte, three-byte and four-byte forms", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
    {"U+0080, the first two-byte character", "\xC2\x80", true},
    {"U+FFFF", "\xEF\xBF\xBF", true},
    {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF", true},
    {"overlong NUL", "\xC0\x80", false},
    {"overlong slash in three bytes", "\xE0\x80\xAF", false},
    {"overlong U+FFFF in four bytes", "\xF0\x8F\xBF\xBF", false},
    {"first surrogate", "\xED\xA0\x80", false},
    {"last surrogate", "\xED\xBF\xBF", false},
    {"U+110000, past the last code point", "\xF4\x90\x80\x80", false},
    {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
    {"lone continuation byte",
     "a\x80"
     "b",
     false},
    {"sequence cut at the end", "ok\xE2\x82", false},
    {"sequence cut by ASCII", "\xE2\x82z", false},
    {"Windows-1252 e acute", "caf\xE9", false},
    {"FF byte", "\xFF", false},
};

TEST(TextPayload, RoundTripsEveryByteUpToTheCapacity) {
    std::string max;
    // Since 7 is odd, any 256 consecutive values of i give all 256 byte values, starting 00 07 0E,
    // so the largest text also holds NUL, CR, LF and bytes above 7F.
    for (std::uint32_t i = 0; i < kMaxTextLength; ++i)
        max += static_cast<char>(i * 7);
    for (const std::string& text : {std::string(), std::string("\0\r\n\xFF", 4), max}) {
        const std::string bytes = Store(text);
        EXPECT_EQ(bytes, Le32(static_cast<std::uint32_t>(text.size())) + text);
        EXPECT_EQ(Load(bytes + "trailing"), text) << "T says where the text ends";
    }
}

TEST(TextPayload, RefusesWhatCouldNotBeOpenedAgain) {
    // Exactly the capacity is stored in the test above, so one byte more pins the limit from the
    // other side.
    try {
        Store(std::string(kMaxTextLength + 1, 'x'));
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }

    struct Case {
        const char* why;
        std::string bytes;
        CArchiveException::Cause cause;
    };
    // The first case claims too much and also has only one byte of text. It must fail with
    // badIndex, not endOfFile, so T is judged before the shortage of bytes is. The top-bit case
    // would pass as a negative number if T were compared as signed.
    const Case cases[] = {
        {"T one above the capacity", Le32(kMaxTextLength + 1) + "x", CArchiveException::badIndex},
        {"T with its top bit set", Le32(0x80000000u), CArchiveException::badIndex},
        {"fewer than T bytes", Le32(5) + "abcd", CArchiveException::endOfFile},
        {"ends inside T", std::string("\x02\x00", 2), CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        try {
            Load(c.bytes);
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at the
            // first one.
            ADD_FAILURE() << c.why << ": no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.why;
        }
    }
}

} // namespace

namespace {

TEST(TextPayload, Utf8IsStrict) {
    for (const auto& c : kUtf8Cases) {
        EXPECT_EQ(IsStrictUtf8(c.bytes), c.bStrict) << c.why;
        // T is the true length and far below the capacity, so a refusal can only come from the
        // bytes themselves.
        const std::string payload = Le32(static_cast<std::uint32_t>(c.bytes.size())) + c.bytes;
        // The code page takes every byte; UTF-8 only strict text, both ways.
        EXPECT_EQ(Load(payload), c.bytes) << c.why;
        if (c.bStrict) {
            EXPECT_EQ(Load(payload, ETextAlphabet::utf8), c.bytes) << c.why;
            EXPECT_EQ(Store(c.bytes, ETextAlphabet::utf8), payload) << c.why;
            continue;
        }
        for (bool bStore : {false, true}) {
            try {
                if (bStore)
                    Store(c.bytes, ETextAlphabet::utf8);
                else
                    Load(payload, ETextAlphabet::utf8);
                ADD_FAILURE() << c.why << (bStore ? " stored" : " loaded");
            } catch (const CArchiveException& e) {
                EXPECT_EQ(e.m_cause, CArchiveException::badIndex) << c.why;
                EXPECT_EQ(e.ReportText(CException::Operation::open), "Unexpected file format.");
            }
        }
    }
}

// The check reads ASCII a word at a time and each sequence by its lead
// byte's ranges: it must say what a character-by-character decoder says of
// every lead byte with edge continuation bytes, wherever in a word the
// sequence starts and whether it is cut.
TEST(TextPayload, Utf8CheckAgreesWithTheDecoder) {
    // The loop has no step of its own: NextUtf8Character moves i past each character it reads. The
    // first malformed one ends the check.
    const auto decoderTakes = [](std::string_view s) {
        for (std::size_t i = 0; i < s.size();)
            if (codepage::NextUtf8Character(s, i) == codepage::kMalformedUtf8)
                return false;
        return true;
    };
    // The values stand on both sides of the limits for a second byte: 7F/80 and BF/C0 for any
    // continuation byte, 9F/A0 for leads E0 and ED, 8F/90 for leads F0 and F4.
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                                   0x9F, 0xA0, 0xBF, 0xC0, 0xF4, 0xFF};
    std::size_t disagreements = 0;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead)
        for (unsigned char b1 : edges)
            for (unsigned char b2 : edges)
                for (unsigned char b3 : edges)
                    for (std::size_t before : {0, 7, 8})
                        for (std::size_t cut : {0, 1, 2, 3}) {
                            // With eight-byte words, 0 and 8 put the lead byte first in a word,
                            // and 7 puts it last, with its continuation bytes in the next word.
                            std::string s(before, 'a');
                            s += {static_cast<char>(lead), static_cast<char>(b1),
                                  static_cast<char>(b2), static_cast<char>(b3)};
                            // The cut takes bytes from the end but never the lead: 7 before and a
                            // cut of 2 leave nine bytes, the lead and b1 last.
                            s.resize(s.size() - cut);
                            // Only an uncut sequence is followed by ASCII, enough for a whole
                            // word; a cut one must stay at the very end of the string.
                            s += std::string(cut == 0 ? 9 : 0, 'z');
                            // The count goes up only on a disagreement, and the first ten are
                            // spelled out, so a broken check does not flood the log. The plus
                            // before b1, b2 and b3 prints them as numbers, not characters.
                            if (IsStrictUtf8(s) != decoderTakes(s) && ++disagreements <= 10)
                                ADD_FAILURE() << "lead " << std::hex << lead << " then " << +b1
                                              << " " << +b2 << " " << +b3 << std::dec << " after "
                                              << before << " bytes, cut by " << cut;
                        }
    EXPECT_EQ(disagreements, 0u);
}

TEST(TextPayload, EachAlphabetHasItsCapacity) {
    struct Case {
        ETextAlphabet alphabet;
        std::uint32_t capacity;
    };
    // The capacities are written out as numbers, so a changed constant fails here instead of
    // moving the test along with it.
    for (const Case& c :
         {Case{ETextAlphabet::codePage, 43008}, Case{ETextAlphabet::utf8, 16777216}}) {
        EXPECT_EQ(MaxTextLength(c.alphabet), c.capacity);
        const std::string full(c.capacity, 'x');
        EXPECT_EQ(Load(Store(full, c.alphabet), c.alphabet), full);
        for (bool bStore : {false, true}) {
            try {
                // The loaded payload really has all the bytes its T claims, so the refusal is for
                // the capacity and not for a short file.
                if (bStore)
                    Store(full + "x", c.alphabet);
                else
                    Load(Le32(c.capacity + 1) + full + "x", c.alphabet);
                ADD_FAILURE() << c.capacity << " + 1 " << (bStore ? "stored" : "loaded");
            } catch (const CArchiveException& e) {
                EXPECT_EQ(e.m_cause, CArchiveException::badIndex) << c.capacity;
            }
        }
    }
}

TEST(TextPayload, CodePageFitNamesTheFirstLackingCharacterAndItsLine) {
    struct Case {
        const char* why;
        std::string utf8;
        char32_t lacking;
        std::size_t line;
        std::uint64_t length;
    };
    // The line counts from 1 and is 0 when nothing is lacking. The length is in code-page bytes,
    // one for each character, and goes on past a lacking one: a, CR, LF, b, CR, LF, the emoji and
    // the exclamation mark make 8.
    const Case cases[] = {
        {"empty", "", 0, 0, 0},
        {"Windows-1252 only, CR LF counts 2", "caf\xC3\xA9 \xE2\x82\xAC\r\n\xC5\xB8", 0, 0, 9},
        {"Cyrillic on line 1", "\xD0\x96", 0x0416, 1, 1},
        {"emoji on line 3 after two CR LF", "a\r\nb\r\n\xF0\x9F\x98\x80!", 0x1F600, 3, 8},
        {"a lone LF is no line break", "a\nb\n\xCE\xA9", 0x03A9, 1, 5},
        {"the first of two is named", "\xCE\xA9\r\n\xD0\x96", 0x03A9, 1, 4},
        {"a C1 control the code page keeps", "\xC2\x81", 0, 0, 1},
        {"U+0080 is not the euro sign", "\xC2\x80", 0x0080, 1, 1},
        {"malformed bytes as U+FFFD", "ok\xFF", 0xFFFD, 1, 3},
    };
    for (const auto& c : cases) {
        const CCodePageFit fit = CodePageFit(c.utf8);
        EXPECT_EQ(fit.m_cLacking, c.lacking) << c.why;
        EXPECT_EQ(fit.m_nLine, c.line) << c.why;
        EXPECT_EQ(fit.m_nLength, c.length) << c.why;
        EXPECT_EQ(fit.Fits(), c.lacking == 0) << c.why;
        // The marker shows that a refusal leaves the output alone. It also catches a success that
        // writes nothing: for the empty text the marker would come back instead of "".
        std::string bytes = "unchanged";
        EXPECT_EQ(CodePageFromUtf8(c.utf8, bytes), c.lacking == 0) << c.why;
        if (c.lacking == 0)
            EXPECT_EQ(Utf8FromCodePage(bytes), c.utf8) << c.why;
        else
            EXPECT_EQ(bytes, "unchanged") << c.why;
    }
    // Length against the capacity: every character a byte, multi-byte ones too.
    std::string full;
    // This text is twice the capacity in UTF-8 bytes yet fits, as each é becomes the single byte
    // E9.
    for (std::uint32_t i = 0; i < kMaxTextLength; ++i)
        full += "\xC3\xA9";
    EXPECT_TRUE(CodePageFit(full).Fits());
    EXPECT_EQ(CodePageFit(full + "x").m_nLength, kMaxTextLength + 1);
    EXPECT_FALSE(CodePageFit(full + "x").Fits());
    // Fits needs both the characters and the length; here only the length fails, so the two
    // answers differ.
    EXPECT_TRUE(CodePageFit(full + "x").HasAllCharacters());
}

TEST(TextPayload, EveryCodePageByteSurvivesTheTripThroughUtf8) {
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    const std::string utf8 = Utf8FromCodePage(every);
    EXPECT_TRUE(IsStrictUtf8(utf8));
    // The 128 ASCII bytes before it take one byte each in UTF-8, so the form of byte 80 starts at
    // offset 0x80.
    EXPECT_EQ(utf8.substr(0x80, 3), "\xE2\x82\xAC") << "0x80 is the euro sign";
    std::string back;
    ASSERT_TRUE(CodePageFromUtf8(utf8, back));
    EXPECT_EQ(back, every);
}

} // namespace
