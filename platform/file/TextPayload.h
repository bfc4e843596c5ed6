#pragma once
// The text payload: how a holder of the editor's text (the edit view, or a
// plain buffer) serializes it through an archive. It is the text length T
// (unsigned 32-bit, little-endian) and the T text bytes. A document file
// carries it as its body; this part knows nothing of files or passwords.
//
// The text bytes are in one of two alphabets: the code page (Windows-1252,
// every byte one character, at most kMaxTextLength bytes), which .qvn files
// hold, or UTF-8 (at most kMaxUtf8TextLength bytes), which sealed files hold.
// A line break is CR LF in both.

#include "platform/file/CArchive.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class ETextAlphabet { codePage, utf8 };

// The editor's text capacity in bytes for code-page text; a reader rejects a
// larger T.
inline constexpr std::uint32_t kMaxTextLength = 43008;
// The capacity in bytes for UTF-8 text.
inline constexpr std::uint32_t kMaxUtf8TextLength = 16777216;

// The capacity of `alphabet` in bytes.
constexpr std::uint32_t MaxTextLength(ETextAlphabet alphabet) {
    return alphabet == ETextAlphabet::utf8 ? kMaxUtf8TextLength : kMaxTextLength;
}

// Whether `bytes` are UTF-8 in the strict sense: no overlong forms, no
// surrogates, no code points past U+10FFFF, no cut sequence. NUL and other
// control characters are text.
bool IsStrictUtf8(std::string_view bytes);

// What a UTF-8 text would be in the code page: the first character the code
// page lacks and its line (from 1; only CR LF ends a line), and the text's
// length in code-page bytes (one per character, CR LF counting 2). A text
// that is not strict UTF-8 has U+FFFD as its first lacking character at the
// first malformed byte.
struct CCodePageFit {
    char32_t m_cLacking = 0; // 0: every character has its byte
    std::size_t m_nLine = 0; // the line of m_cLacking
    std::uint64_t m_nLength = 0;

    bool HasAllCharacters() const { return m_cLacking == 0; }
    bool Fits() const { return HasAllCharacters() && m_nLength <= kMaxTextLength; }
};
CCodePageFit CodePageFit(std::string_view utf8);

// Converts text between the alphabets, the same characters. Into UTF-8 is
// always possible. Into the code page returns false and leaves `out` alone
// unless every character exists there (the length is not checked).
std::string Utf8FromCodePage(std::string_view bytes);
bool CodePageFromUtf8(std::string_view utf8, std::string& out);

// A holder of the text: it writes the payload into a storing archive and
// reads it from a loading one, with StoreTextPayload / LoadTextPayload in its
// own alphabet.
class ITextPayload {
public:
    virtual ~ITextPayload() = default;
    virtual void Serialize(CArchive& ar) = 0;

    // The alphabet of the held text, which Serialize writes and reads.
    virtual ETextAlphabet GetTextAlphabet() const { return ETextAlphabet::codePage; }

    // At least the length in bytes of the text that Serialize would write
    // now, for a writer that stages it in memory of a fixed size. The default
    // is the alphabet's capacity.
    virtual std::size_t GetTextLengthBound() const { return MaxTextLength(GetTextAlphabet()); }

    // Turns the held text into `alphabet`, keeping its characters; later
    // payloads are written and read in it. Into UTF-8 always succeeds for a
    // holder that can hold UTF-8. Into the code page succeeds only when the
    // text fits there (CodePageFit(text).Fits()); otherwise it returns false,
    // puts the reason into *pFit when given, and changes nothing. The default
    // is a holder of code-page text only: it accepts codePage and refuses
    // utf8 (with *pFit left alone).
    virtual bool SetTextAlphabet(ETextAlphabet alphabet, CCodePageFit* pFit = nullptr) {
        (void)pFit;
        return alphabet == ETextAlphabet::codePage;
    }
};

// Writes T and the text. Text longer than the alphabet's capacity, or UTF-8
// that is not strict, throws CArchiveException(badIndex): such a file could
// not be opened again.
void StoreTextPayload(CArchive& ar, std::string_view text,
                      ETextAlphabet alphabet = ETextAlphabet::codePage);

// Reads T and exactly T bytes and returns them. T above the alphabet's
// capacity, or UTF-8 text that is not strict, throws CArchiveException(badIndex)
// (shown as "Unexpected file format."); fewer than T bytes, endOfFile; no
// memory, CMemoryException. The caller replaces its text only with the
// result, so a failed read leaves its text as it was.
std::string LoadTextPayload(CArchive& ar, ETextAlphabet alphabet = ETextAlphabet::codePage);

// Reads a payload of `alphabet` into `holder`, replacing its text: in that
// alphabet when the holder has it or takes it (SetTextAlphabet), else
// converted into the holder's own. A code-page text always converts; a UTF-8
// text that the code page cannot hold throws CArchiveException(badIndex).
// Throws what LoadTextPayload throws; a failure leaves the holder's text as
// it was (its alphabet may have changed, the characters not).
void LoadTextPayloadInto(CArchive& ar, ETextAlphabet alphabet, ITextPayload& holder);

// Writes the holder's text as a payload of `alphabet`, converted from the
// holder's own where they differ; the holder is left as it is. A UTF-8 text
// that the code page cannot hold throws CArchiveException(badIndex), as does
// one past the alphabet's capacity.
void StoreTextPayloadFrom(CArchive& ar, ETextAlphabet alphabet, ITextPayload& holder);
