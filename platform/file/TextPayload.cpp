/*
 * Moves text between memory and an archive as a length followed by that many bytes, and converts
 * it between the code page and UTF-8. Storing and loading share one check of length and encoding.
 * The two functions that take a holder let it serialize directly when its alphabet matches the
 * payload's, and otherwise stage the payload in a memory file and convert it on the way. Scope
 * guards wipe the strings of that staging, also when an exception leaves the scope.
 */
#include "platform/file/TextPayload.h"

#include "platform/file/CByteFile.h"
#include "platform/file/CodePage.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"

#include <cstdint>
#include <cstring>
#include <new>

bool IsStrictUtf8(std::string_view text) {
    // The well-formed byte sequences of UTF-8: no overlong form, no
    // surrogate, nothing past U+10FFFF. ASCII, the common case, goes eight
    // bytes at a time while none has its high bit set.
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    // The index test comes first, so a sequence cut off by the end of the text fails instead of
    // reading past it.
    const auto within = [&](std::size_t at, unsigned lo, unsigned hi) {
        return at < n && p[at] >= lo && p[at] <= hi;
    };
    while (i < n) {
        std::uint64_t word = 0;
        // Twenty ASCII bytes take two steps to i = 16, and the last four go singly below. The
        // memcpy reads a word at any alignment.
        while (i + sizeof word <= n &&
               (std::memcpy(&word, p + i, sizeof word), (word & 0x8080808080808080u) == 0))
            i += sizeof word;
        if (i == n)
            break;
        const unsigned lead = p[i];
        if (lead < 0x80) {
            ++i;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            if (!within(i + 1, 0x80, 0xBF))
                return false;
            i += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            // The second byte's range depends on the lead: E0 A0 80 is U+0800, the first character
            // that needs three bytes, and ED 9F BF is U+D7FF, the last before the surrogates.
            const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80;
            const unsigned hi = lead == 0xED ? 0x9F : 0xBF;
            if (!within(i + 1, lo, hi) || !within(i + 2, 0x80, 0xBF))
                return false;
            i += 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            // Likewise F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the
            // four-byte range.
            const unsigned lo = lead == 0xF0 ? 0x90 : 0x80;
            const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF;
            if (!within(i + 1, lo, hi) || !within(i + 2, 0x80, 0xBF) || !within(i + 3, 0x80, 0xBF))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

CCodePageFit CodePageFit(std::string_view utf8) {
    CCodePageFit fit;
    std::size_t line = 1;
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
            ++line;
        char32_t c = codepage::NextUtf8Character(utf8, i);
        if (c == codepage::kMalformedUtf8)
            c = 0xFFFD;
        if (fit.m_cLacking == 0 && !codepage::FromUnicode(c)) {
            fit.m_cLacking = c;
            fit.m_nLine = line;
        }
        ++fit.m_nLength;
    }
    return fit;
}

std::string Utf8FromCodePage(std::string_view bytes) {
    try {
        return codepage::Utf8FromBytes(bytes);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

bool CodePageFromUtf8(std::string_view utf8, std::string& out) {
    std::string bytes;
    try {
        // Each character takes at least one UTF-8 byte and gives one code-page byte, so the
        // appends below need no further allocation.
        bytes.reserve(utf8.size());
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t c = codepage::NextUtf8Character(utf8, i);
        const auto b = c == codepage::kMalformedUtf8 ? std::nullopt : codepage::FromUnicode(c);
        if (!b)
            return false;
        bytes += static_cast<char>(*b);
    }
    out = std::move(bytes);
    return true;
}

namespace {

// Throws CArchiveException(badIndex) for a text that a payload of `alphabet`
// cannot carry.
void CheckText(std::string_view text, ETextAlphabet alphabet) {
    // The length goes first, so an oversized text is refused without scanning it.
    if (text.size() > MaxTextLength(alphabet))
        AfxThrowArchiveException(CArchiveException::badIndex);
    if (alphabet == ETextAlphabet::utf8 && !IsStrictUtf8(text))
        AfxThrowArchiveException(CArchiveException::badIndex);
}

} // namespace

void StoreTextPayload(CArchive& ar, std::string_view text, ETextAlphabet alphabet) {
    CheckText(text, alphabet);
    // The check has bounded the size by 16777216, so the cast loses nothing.
    auto length = static_cast<std::uint32_t>(text.size());
    ar << length;
    ar.Write(text.data(), length);
}

std::string LoadTextPayload(CArchive& ar, ETextAlphabet alphabet) {
    std::uint32_t length = 0;
    ar >> length;
    // Tested before the resize, so a damaged length cannot ask for up to 4 GiB: a code-page T of
    // 43009 throws here.
    if (length > MaxTextLength(alphabet))
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::string text;
    try {
        text.resize(length);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    ar.ReadExact(text.data(), length);
    CheckText(text, alphabet);
    return text;
}

namespace {

// Wipes a string that held text, every byte of its block, as the scope ends
// by any way out.
class CWipeOnExit {
public:
    // Holds a reference, so declare the guard after its string: it is then destroyed first, and
    // wipes whatever the string holds at that moment.
    explicit CWipeOnExit(std::string& text) : m_text(text) {}
    ~CWipeOnExit() { CSecret::WipeString(m_text); }
    CWipeOnExit(const CWipeOnExit&) = delete;
    CWipeOnExit& operator=(const CWipeOnExit&) = delete;

private:
    std::string& m_text;
};

// `text` of `from` in `to`, or CArchiveException(badIndex).
std::string Converted(const std::string& text, ETextAlphabet from, ETextAlphabet to) {
    if (from == to)
        return text;
    if (to == ETextAlphabet::utf8)
        return Utf8FromCodePage(text);
    std::string bytes;
    CWipeOnExit wipeBytes(bytes);
    if (!CodePageFromUtf8(text, bytes))
        AfxThrowArchiveException(CArchiveException::badIndex);
    return std::string(std::move(bytes)); // a new string: the guard wipes what is left
}

} // namespace

void LoadTextPayloadInto(CArchive& ar, ETextAlphabet alphabet, ITextPayload& holder) {
    if (holder.GetTextAlphabet() == alphabet || holder.SetTextAlphabet(alphabet)) {
        holder.Serialize(ar);
        return;
    }
    // The text passes through two strings on its way, each wiped as it goes;
    // the stage wipes itself.
    const ETextAlphabet own = holder.GetTextAlphabet();
    CByteFile payload;
    {
        std::string loaded = LoadTextPayload(ar, alphabet);
        CWipeOnExit wipeLoaded(loaded);
        std::string text = Converted(loaded, alphabet, own);
        CWipeOnExit wipeText(text);
        CArchive store(&payload, CArchive::store);
        StoreTextPayload(store, text, own);
        // Closed before the rewind below, so that the whole payload is there to read. The holder
        // is handed data only after this block, so a failed load or conversion cannot touch its
        // text.
        store.Close();
    }
    payload.SeekToBegin();
    CArchive load(&payload, CArchive::load);
    holder.Serialize(load);
    load.Close();
}

void StoreTextPayloadFrom(CArchive& ar, ETextAlphabet alphabet, ITextPayload& holder) {
    const ETextAlphabet own = holder.GetTextAlphabet();
    if (own == alphabet) {
        holder.Serialize(ar);
        return;
    }
    std::string text;
    CWipeOnExit wipeText(text);
    {
        CByteFile payload;
        {
            CArchive store(&payload, CArchive::store);
            holder.Serialize(store);
            store.Close();
        }
        payload.SeekToBegin();
        CArchive load(&payload, CArchive::load);
        text = LoadTextPayload(load, own);
    }
    std::string converted = Converted(text, own, alphabet);
    CWipeOnExit wipeConverted(converted);
    // The conversion does not check the length, this call does: 50000 ASCII characters convert to
    // the code page but exceed 43008 and throw before anything reaches `ar`.
    StoreTextPayload(ar, converted, alphabet);
}
