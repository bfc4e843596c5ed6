/*
 * Converts a text's bytes to the UTF-16 a widget shows and back, by the model's one piece of
 * state, the alphabet. ShownFromBytes returns text plus marks; to get bytes back, unmarked
 * stretches go to AppendBytesOfShown and marked runs to AppendBytesOfMark, in text order, as both
 * append to the caller's string. The two length methods split the work the same way. Text coming
 * in takes BytesFromOutside or BytesFromAlphabet, where a control picture is an ordinary
 * character.
 */
#include "platform/file/CTextModel.h"

#include "platform/file/CodePage.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr char16_t kControlPictures = 0x2400;
constexpr char16_t kDeletePicture = 0x2421;
constexpr char32_t kReplacement = 0xFFFD;

bool IsControl(char32_t c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// DEL needs its own case: 0x2400 + 0x7F would be U+247F, outside the range IsPicture knows.
char16_t PictureOf(char32_t c) {
    return c == 0x7F ? kDeletePicture : static_cast<char16_t>(kControlPictures + c);
}

// Takes in U+2409 although TAB is shown as itself: unmarked, it would read back as byte 0x09, so a
// text that holds it needs a mark.
bool IsPicture(char32_t c) {
    return (c >= kControlPictures && c < kControlPictures + 0x20) || c == kDeletePicture;
}

char32_t ControlOfPicture(char32_t c) {
    return c == kDeletePicture ? 0x7F : c - kControlPictures;
}

bool IsShownBreak(char32_t c) {
    return c == 0x2029 || c == 0x2028;
}

std::size_t Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // U+1F600 leaves 0xF600: the top ten bits, 0x3D, give 0xD83D and the low ten, 0x200, give
        // 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// The character at text[i], moving i past it; a lone surrogate is U+FFFD.
char32_t NextUtf16Character(std::u16string_view text, std::size_t& i) {
    const char16_t u = text[i++];
    // Without a low half directly after it, a high half is consumed alone, and the next unit is
    // read on its own.
    if (u >= 0xD800 && u < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
        const char16_t low = text[i++];
        return 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00);
    }
    if (u >= 0xD800 && u < 0xE000)
        return kReplacement;
    return u;
}

} // namespace

bool CTextModel::IsMarked(char32_t c) {
    return IsPicture(c) || IsShownBreak(c) || c == 0xFDD0 || c == 0xFDD1;
}

char16_t CTextModel::ShownOfMarked(char32_t c) {
    return IsPicture(c) ? static_cast<char16_t>(c) : kStandIn;
}

CTextModel::CShown CTextModel::ShownFromBytes(std::string_view bytes) const {
    CShown shown;
    if (m_alphabet == ETextAlphabet::codePage) {
        // Every opened file's whole text comes through here: one table for
        // the 256 bytes, made once, and the characters written into place.
        static const std::array<char16_t, 256> kShown = [] {
            std::array<char16_t, 256> table{};
            for (int b = 0; b < 256; ++b)
                table[static_cast<std::size_t>(b)] =
                    IsControl(static_cast<char32_t>(b))
                        ? PictureOf(static_cast<char32_t>(b))
                        : static_cast<char16_t>(codepage::ToUnicode(static_cast<unsigned char>(b)));
            return table;
        }();
        // A byte gives at most one unit, so writing through the pointer stays inside; the units CR
        // LF pairs save are cut off at the end.
        shown.strText.resize(bytes.size());
        const auto* pIn = reinterpret_cast<const unsigned char*>(bytes.data());
        const unsigned char* const pEnd = pIn + bytes.size();
        char16_t* const pFirst = shown.strText.data();
        char16_t* pOut = pFirst;
        while (pIn != pEnd) {
            // Eight printable ASCII bytes (0x20 to 0x7E) at a time are their
            // own characters: tested together, no byte below 0x20 and none
            // above 0x7E, and widened as they stand.
            constexpr std::uint64_t kEach = 0x0101010101010101u;
            constexpr std::uint64_t kTops = 0x8080808080808080u;
            for (std::uint64_t word; pEnd - pIn >= 8; pIn += 8, pOut += 8) {
                std::memcpy(&word, pIn, sizeof word);
                // A byte below 0x20 wraps and sets its top bit (TAB: 0x09 - 0x20 is 0xE9). A
                // borrow into the next byte starts only at a byte truly below 0x20, so the answer
                // for the whole word stays right.
                const std::uint64_t below = (word - kEach * 0x20) & ~word & kTops;
                // Adding 1 lifts 0x7F to 0x80, and or-ing in the word catches 0x80 and up,
                // including 0xFF, which the sum turns to 0x00.
                const std::uint64_t above = ((word + kEach) | word) & kTops;
                if (below | above)
                    break;
                for (int k = 0; k < 8; ++k)
                    pOut[k] = pIn[k];
            }
            if (pIn == pEnd)
                break;
            const unsigned char b = *pIn++;
            if (b == '\r' && pIn != pEnd && *pIn == '\n') {
                *pOut++ = kLineBreak;
                ++pIn;
            } else {
                *pOut++ = kShown[b];
            }
        }
        shown.strText.resize(static_cast<std::size_t>(pOut - pFirst));
        return shown;
    }
    shown.strText.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            // The common case first: ASCII is its own UTF-16 unit.
            if (b == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                shown.strText += kLineBreak;
                i += 2;
            } else {
                shown.strText += IsControl(b) ? PictureOf(b) : static_cast<char16_t>(b);
                ++i;
            }
            continue;
        }
        char32_t c = codepage::NextUtf8Character(bytes, i);
        // E2 82 41 shows U+FFFD and then A, as the decoder leaves the byte that broke the sequence
        // unread. With no mark, this U+FFFD is written back as EF BF BD.
        if (c == codepage::kMalformedUtf8)
            c = kReplacement;
        if (IsMarked(c)) {
            const std::size_t nAt = shown.strText.size();
            shown.strText += ShownOfMarked(c);
            // Runs join only when the character is the same and nothing lies between: U+2400
            // U+2400 U+2401 at the start gives the marks {0, 2, U+2400} and {2, 1, U+2401}. Each
            // marked character is one unit, so nLength also counts characters.
            if (!shown.marks.empty() && shown.marks.back().cStandsFor == c &&
                shown.marks.back().nAt + shown.marks.back().nLength == nAt)
                ++shown.marks.back().nLength;
            else
                shown.marks.push_back({nAt, 1, c});
        } else {
            AppendUtf16(shown.strText, c);
        }
    }
    return shown;
}

// Must not be handed a marked run: a marked U+2400 would come out as a NUL byte, and a marked
// U+2028, shown as U+FFFD, would lose its identity.
void CTextModel::AppendBytesOfShown(std::u16string_view shown, std::string& out) const {
    for (std::size_t i = 0; i < shown.size();) {
        const char32_t c = NextUtf16Character(shown, i);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (IsShownBreak(c)) {
            out += "\r\n";
        } else if (IsPicture(c)) {
            out += static_cast<char>(ControlOfPicture(c));
        } else if (m_alphabet == ETextAlphabet::utf8) {
            codepage::AppendUtf8(out, c);
        } else {
            const auto b = codepage::FromUnicode(c);
            out += b ? static_cast<char>(*b) : '?';
        }
    }
}

void CTextModel::AppendBytesOfMark(char32_t c, std::size_t nCount, std::string& out) const {
    std::string one;
    if (m_alphabet == ETextAlphabet::utf8) {
        codepage::AppendUtf8(one, c);
    } else {
        const auto b = codepage::FromUnicode(c);
        one = b ? static_cast<char>(*b) : '?';
    }
    for (std::size_t n = 0; n < nCount; ++n)
        out += one;
}

std::size_t CTextModel::ByteLengthOfShown(std::u16string_view shown) const {
    std::size_t n = 0;
    if (m_alphabet == ETextAlphabet::codePage) {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const char16_t u = shown[i];
            n += IsShownBreak(u) ? 2 : 1;
            if (u >= 0xD800 && u < 0xDC00 && i + 1 < shown.size() && shown[i + 1] >= 0xDC00 &&
                shown[i + 1] < 0xE000)
                ++i; // one character, one '?'
        }
        return n;
    }
    // Counts unit by unit: the halves of a surrogate pair add 2 each, together the 4 bytes of its
    // character. Pictures and breaks are tested before the last branch, as U+240D stands for 1
    // byte and U+2029 for 2, not 3.
    for (const char16_t u : shown) {
        if (u < 0x80)
            n += 1;
        else if (u < 0x800)
            n += 2;
        else if (u >= 0xD800 && u < 0xDC00)
            n += 2; // with its low half: 4 (alone, U+FFFD: 3)
        else if (u >= 0xDC00 && u < 0xE000)
            n += 2;
        else if (IsPicture(u))
            n += 1;
        else if (IsShownBreak(u))
            n += 2;
        else
            n += 3;
    }
    return n;
}

std::size_t CTextModel::ByteLengthOfMark(char32_t c) const {
    return m_alphabet == ETextAlphabet::utf8 ? Utf8Length(c) : 1;
}

std::string CTextModel::BytesFromOutside(std::u16string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = NextUtf16Character(text, i);
        if (c == '\r') {
            // The LF is swallowed with its CR so that the pair gives one break: CR CR LF becomes
            // two CR LF, not three.
            if (i < text.size() && text[i] == '\n')
                ++i;
            out += "\r\n";
        } else if (c == '\n' || IsShownBreak(c)) {
            out += "\r\n";
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (m_alphabet == ETextAlphabet::utf8) {
            codepage::AppendUtf8(out, c);
        } else {
            const auto b = codepage::FromUnicode(c);
            out += b ? static_cast<char>(*b) : '?';
        }
    }
    return out;
}

std::string CTextModel::BytesFromAlphabet(std::string_view bytes, ETextAlphabet from) const {
    if (from == m_alphabet)
        return std::string(bytes);
    if (m_alphabet == ETextAlphabet::utf8)
        return Utf8FromCodePage(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const char32_t c = codepage::NextUtf8Character(bytes, i);
        // A malformed sequence counts as one lacking character and becomes one '?'; the euro sign
        // E2 82 AC becomes byte 0x80.
        const auto b = c == codepage::kMalformedUtf8 ? std::nullopt : codepage::FromUnicode(c);
        out += b ? static_cast<char>(*b) : '?';
    }
    return out;
}

std::string CTextModel::PlainUtf8FromBytes(std::string_view bytes) const {
    std::string plain;
    plain.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Looking at single bytes is right in UTF-8 too, as 0x0D and 0x0A never occur inside a
        // longer sequence. Only the CR directly before an LF is skipped, so CR CR LF gives CR LF.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        plain += bytes[i];
    }
    return m_alphabet == ETextAlphabet::utf8 ? plain : codepage::Utf8FromBytes(plain);
}
