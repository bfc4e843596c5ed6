#pragma once
// CTextModel: the rules of the editor's text, apart from any widget. A text
// is bytes in one alphabet (TextPayload.h): the code page, every byte one
// character, or UTF-8. The model says how those bytes are shown, what text
// that comes in becomes, how many bytes shown text stands for, and whether
// a change fits the alphabet's capacity.
//
// Shown text is UTF-16 (what a text widget holds), and in both alphabets:
// - only CR LF is a line break, shown as one paragraph separator U+2029;
// - TAB is a tab;
// - every other control character of C0 (a lone CR or LF, NUL ...) is shown
//   as its control picture (U+2400 + code, U+2421 for DEL);
// - every other character as itself (code page: the byte's character).
// A UTF-8 text can hold characters that shown text cannot carry as plain
// characters: the control pictures themselves (U+2400..U+241F, U+2421), which
// would read back as controls, and U+2028, U+2029, U+FDD0 and U+FDD1, which a
// text widget takes for breaks. Such a character is shown *marked*: a mark
// records the character it stands for (a picture as itself, the others
// shown as U+FFFD), and a holder of shown text keeps the mark beside it, so
// the bytes read back are the bytes that came in. Code-page text never has
// marks: the code page has none of those characters.

#include "platform/file/TextPayload.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CTextModel {
public:
    // What a marked character is shown as when it is not shown as itself.
    static constexpr char16_t kStandIn = 0xFFFD;
    static constexpr char16_t kLineBreak = 0x2029;

    // A run of marked characters in shown text: nLength UTF-16 units from
    // nAt, each standing for cStandsFor.
    struct CMark {
        std::size_t nAt = 0;
        std::size_t nLength = 0;
        char32_t cStandsFor = 0;
        bool operator==(const CMark&) const = default;
    };
    struct CShown {
        std::u16string strText;
        std::vector<CMark> marks; // in order, not overlapping
    };

    explicit CTextModel(ETextAlphabet alphabet = ETextAlphabet::codePage) : m_alphabet(alphabet) {}

    ETextAlphabet GetAlphabet() const { return m_alphabet; }
    void SetAlphabet(ETextAlphabet alphabet) { m_alphabet = alphabet; }

    // The capacity in bytes (a line break counting 2).
    std::size_t GetCapacity() const { return MaxTextLength(m_alphabet); }
    // Whether a text that keeps nKept bytes and gains nAdded stays within it.
    bool Fits(std::size_t nKept, std::size_t nAdded) const {
        return nAdded <= GetCapacity() && nKept <= GetCapacity() - nAdded;
    }

    // The bytes (of this alphabet) as shown. UTF-8 that is not strict shows
    // U+FFFD for each malformed sequence.
    CShown ShownFromBytes(std::string_view bytes) const;

    // Appends the bytes that unmarked shown text stands for: U+2029 and
    // U+2028 a CR LF, a control picture its control, every other character
    // itself (code page: its byte, '?' for a character the code page lacks).
    void AppendBytesOfShown(std::u16string_view shown, std::string& out) const;
    // Appends the bytes of nCount marked characters standing for c.
    void AppendBytesOfMark(char32_t c, std::size_t nCount, std::string& out) const;

    // How many bytes unmarked shown text stands for, counted without
    // converting it.
    std::size_t ByteLengthOfShown(std::u16string_view shown) const;
    // How many bytes one marked character standing for c stands for.
    std::size_t ByteLengthOfMark(char32_t c) const;

    // Text from outside (typed, pasted, dropped, an input method) as the
    // bytes it becomes: every line break, LF, CR LF or CR (and U+2028,
    // U+2029), becomes one CR LF; code page: a character it lacks becomes
    // '?'; UTF-8: every other character is kept.
    std::string BytesFromOutside(std::u16string_view text) const;

    // Bytes of `from` (the other alphabet, or this one) as bytes of this
    // alphabet, the same characters; into the code page a character it lacks
    // becomes '?'.
    std::string BytesFromAlphabet(std::string_view bytes, ETextAlphabet from) const;

    // The bytes as plain text for other programs (UTF-8): CR LF becomes LF,
    // every other byte or character itself.
    std::string PlainUtf8FromBytes(std::string_view bytes) const;

    // Whether a character of UTF-8 text is shown marked, and as what.
    static bool IsMarked(char32_t c);
    static char16_t ShownOfMarked(char32_t c);

private:
    ETextAlphabet m_alphabet;
};
