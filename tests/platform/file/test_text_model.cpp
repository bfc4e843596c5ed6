// The text model without a widget: how bytes of either alphabet are shown,
// that shown text (with its marks) reads back as the very bytes, how many
// bytes it stands for, what text from outside becomes, and the capacity.

#include "platform/file/CTextModel.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

namespace {

// The bytes that shown text with its marks stands for, as a holder of the
// text reads it back.
std::string BytesOf(const CTextModel& model, const CTextModel::CShown& shown) {
    std::string out;
    std::size_t nAt = 0;
    const std::u16string_view all = shown.strText;
    for (const CTextModel::CMark& mark : shown.marks) {
        model.AppendBytesOfShown(all.substr(nAt, mark.nAt - nAt), out);
        model.AppendBytesOfMark(mark.cStandsFor, mark.nLength, out);
        nAt = mark.nAt + mark.nLength;
    }
    model.AppendBytesOfShown(all.substr(nAt), out);
    return out;
}

std::size_t LengthOf(const CTextModel& model, const CTextModel::CShown& shown) {
    std::size_t n = 0;
    std::size_t nAt = 0;
    const std::u16string_view all = shown.strText;
    for (const CTextModel::CMark& mark : shown.marks) {
        n += model.ByteLengthOfShown(all.substr(nAt, mark.nAt - nAt));
        n += mark.nLength * model.ByteLengthOfMark(mark.cStandsFor);
        nAt = mark.nAt + mark.nLength;
    }
    return n + model.ByteLengthOfShown(all.substr(nAt));
}

const CTextModel kCodePage(ETextAlphabet::codePage);
const CTextModel kUtf8(ETextAlphabet::utf8);

} // namespace

TEST(TextModel, BytesAreShownByOneRuleInBothAlphabets) {
    struct Case {
        const CTextModel& model;
        std::string bytes;
        std::u16string shown;
        std::vector<CTextModel::CMark> marks;
    } cases[] = {
        // Only CR LF breaks a line; TAB is a tab; other controls are pictures.
        {kCodePage, "a\r\nb\tc", u"a\u2029b\tc", {}},
        {kUtf8, "a\r\nb\tc", u"a\u2029b\tc", {}},
        {kCodePage, "\n\r"s + '\0' + "\x7F", u"\u240A\u240D\u2400\u2421", {}},
        {kUtf8, "\n\r"s + '\0' + "\x7F", u"\u240A\u240D\u2400\u2421", {}},
        // Code page: every byte its character, the unassigned ones included.
        {kCodePage, "\x80\x81\xA0\xE9", u"\u20AC\u0081\u00A0\u00E9", {}},
        // UTF-8: any script and emoji as themselves.
        {kUtf8,
         "\xD0\x96\xCE\xA9\xC5\x82\xC4\x8D\xE4\xB8\xAD\xF0\x9F\x98\x80",
         u"\u0416\u03A9\u0142\u010D\u4E2D\U0001F600",
         {}},
        // A real control picture is marked, so it never reads back as the
        // control it looks like; a NUL beside it is not.
        {kUtf8, "\xE2\x90\x80"s + '\0', u"\u2400\u2400", {{0, 1, 0x2400}}},
        // What a text widget would take for a break is shown as U+FFFD,
        // marked with the character it stands for.
        {kUtf8,
         "x\xE2\x80\xA9\xE2\x80\xA9\xE2\x80\xA8\xEF\xB7\x90",
         u"x\uFFFD\uFFFD\uFFFD\uFFFD",
         {{1, 2, 0x2029}, {3, 1, 0x2028}, {4, 1, 0xFDD0}}},
        // Malformed UTF-8 (never in a loaded text) shows U+FFFD.
        {kUtf8,
         "a\xC0\xAF"
         "b",
         u"a\uFFFDb",
         {}},
    };
    for (const Case& c : cases) {
        const CTextModel::CShown shown = c.model.ShownFromBytes(c.bytes);
        EXPECT_EQ(shown.strText, c.shown) << c.bytes;
        EXPECT_EQ(shown.marks, c.marks) << c.bytes;
    }
}

TEST(TextModel, LongCodePageTextIsShownByteByByte) {
    // Long texts go through eight bytes at a time where all eight are
    // printable ASCII: shown as each byte alone (and each CR LF) would be,
    // whatever stands where in the eight.
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    std::string lines;
    for (int n = 0; n < 40; ++n)
        lines += std::string(static_cast<std::size_t>(n % 11), static_cast<char>('a' + n % 26)) +
                 "\r\n" + (n % 3 ? "\t" : "") + (n % 5 ? "" : "\x7F\x80\x1F ~");
    std::vector<std::string> texts;
    for (std::size_t shift = 0; shift < 9; ++shift) {
        texts.push_back(std::string(shift, 'x') + everyByte + everyByte);
        texts.push_back(std::string(shift, ' ') + lines + "\r");
    }
    for (const std::string& text : texts) {
        std::u16string expected;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                expected += u'\u2029';
                ++i;
            } else {
                expected += kCodePage.ShownFromBytes(text.substr(i, 1)).strText;
            }
        }
        const CTextModel::CShown shown = kCodePage.ShownFromBytes(text);
        EXPECT_EQ(shown.strText, expected) << text.size() << " bytes";
        EXPECT_TRUE(shown.marks.empty());
    }
}

TEST(TextModel, ShownTextReadsBackAsTheBytesThatCameIn) {
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += static_cast<char>(b);
    everyByte += "a\rb\nc\r\nd\n\re\r\r\n"s;
    const std::string scripts =
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "                    // Cyrillic
        "\xCE\xB3\xCE\xB5\xCE\xB9\xCE\xAC \xC5\xBC\xC3\xB3\xC5\x82"            // Greek, Polish
        "\xC4\x87 \xC5\x99\xC3\xAD \xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x8E\x89"; // Czech, Chinese,
                                                                               // emoji
    struct Case {
        const CTextModel& model;
        std::string bytes;
    } cases[] = {
        {kCodePage, everyByte},
        {kUtf8, everyByte.substr(0, 128) + "a\rb\nc\r\nd\n\re\r\r\n"},
        {kUtf8, scripts + "\r\n" + scripts},
        // Every marked character, alone, repeated and beside its look-alike.
        {kUtf8, "\xE2\x90\x80\xE2\x90\x80"s + '\0' + "\xE2\x90\x9F\x1F\xE2\x90\xA1\x7F"},
        {kUtf8, "\xE2\x80\xA8\xE2\x80\xA9\r\n\xEF\xB7\x90\xEF\xB7\x91\xEF\xBF\xBD"},
        {kUtf8, ""},
    };
    for (const Case& c : cases) {
        const CTextModel::CShown shown = c.model.ShownFromBytes(c.bytes);
        EXPECT_EQ(BytesOf(c.model, shown), c.bytes);
        EXPECT_EQ(LengthOf(c.model, shown), c.bytes.size()) << c.bytes;
    }
}

TEST(TextModel, TextFromOutsideBecomesTheAlphabetsBytes) {
    struct Case {
        const CTextModel& model;
        std::u16string text;
        std::string bytes;
    } cases[] = {
        // Every line break that comes in is one CR LF, in both.
        {kCodePage, u"a\nb\r\nc\rd\u2028e\u2029f", "a\r\nb\r\nc\r\nd\r\ne\r\nf"},
        {kUtf8, u"a\nb\r\nc\rd\u2028e\u2029f", "a\r\nb\r\nc\r\nd\r\ne\r\nf"},
        // The code page keeps its own, '?' for the rest; UTF-8 keeps all.
        {kCodePage, u"\u20AC\u0416\u00A0\U0001F600", "\x80?\xA0?"},
        {kUtf8, u"\u20AC\u0416\u00A0\U0001F600", "\xE2\x82\xAC\xD0\x96\xC2\xA0\xF0\x9F\x98\x80"},
        // Controls and a real control picture are kept as what they are.
        {kUtf8, u"\u0000\u2400\t"s, "\0\xE2\x90\x80\t"s},
        // A lone surrogate is no character.
        {kUtf8, std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
        {kCodePage, std::u16string(1, char16_t(0xD800)), "?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.model.BytesFromOutside(c.text), c.bytes);
}

TEST(TextModel, CapacityOfEachAlphabet) {
    EXPECT_EQ(kCodePage.GetCapacity(), 43008u);
    EXPECT_EQ(kUtf8.GetCapacity(), 16777216u);
    struct Case {
        const CTextModel& model;
        std::size_t nKept;
        std::size_t nAdded;
        bool bFits;
    } cases[] = {
        {kCodePage, 43006, 2, true},  {kCodePage, 43007, 2, false},
        {kCodePage, 0, 43009, false}, {kUtf8, 16777215, 1, true},
        {kUtf8, 16777216, 1, false},  {kUtf8, 1, SIZE_MAX, false}, // no wrap-around
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.model.Fits(c.nKept, c.nAdded), c.bFits) << c.nKept << " + " << c.nAdded;
}

TEST(TextModel, TextOfTheOtherAlphabetKeepsItsCharacters) {
    EXPECT_EQ(kUtf8.BytesFromAlphabet("\x80\r\n\xE9", ETextAlphabet::codePage),
              "\xE2\x82\xAC\r\n\xC3\xA9");
    EXPECT_EQ(kCodePage.BytesFromAlphabet("\xE2\x82\xAC\r\n\xD0\x96", ETextAlphabet::utf8),
              "\x80\r\n?");
    // Plain text for other programs: LF line breaks, UTF-8.
    EXPECT_EQ(kCodePage.PlainUtf8FromBytes("\x80\r\n\r"), "\xE2\x82\xAC\n\r");
    EXPECT_EQ(kUtf8.PlainUtf8FromBytes("\xD0\x96\r\nx"), "\xD0\x96\nx");
}
