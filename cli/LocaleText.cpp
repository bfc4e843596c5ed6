/*
 * Converts between the locale's text, Windows-1252 bytes and text fit for the terminal. Init sets
 * two flags that the other functions read, so it must run before them. While g_bUtf8 is set, text
 * is handled as UTF-8 without the C library's converters; otherwise it goes through mbrtowc and
 * wcrtomb in the locale Init chose. The credential functions refuse a whole text at its first bad
 * character, while the display functions escape or replace what they cannot show and carry on.
 */
#include "cli/LocaleText.h"

#include "platform/file/CString.h"
#include "platform/file/CodePage.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <langinfo.h>

namespace localetext {
namespace {

bool g_bUtf8 = true;
bool g_bCodesetUtf8 = false;

// Judges the byte by its character in the code page: 0x80 is the euro sign there, not a C1
// control.
bool IsControl(unsigned char b) {
    char32_t c = codepage::ToUnicode(b);
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// One character in the locale's multibyte encoding; "?" where it has none.
std::string EncodeInLocale(char32_t c) {
    char buf[MB_LEN_MAX];
    std::mbstate_t state{};
    std::size_t n = std::wcrtomb(buf, static_cast<wchar_t>(c), &state);
    if (n == static_cast<std::size_t>(-1))
        return "?";
    return std::string(buf, n);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (char ch : bytes) {
        char buf[8];
        // The cast keeps a byte such as 0xE9 from being sign-extended and printed as FFFFFFE9.
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned char>(ch));
        out += buf;
    }
}

bool IsControlCharacter(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

// The length of the valid UTF-8 character at the start of `s` and its code
// point, or 0 when it does not start with one (a stray byte, an overlong
// form, a surrogate, a value past U+10FFFF, a cut sequence).
std::size_t DecodeUtf8(std::string_view s, char32_t* pc) {
    // Reads the first byte unchecked, so `s` must not be empty; the loop in DisplayPath sees to
    // that.
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t n = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        *pc = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        // `min` is the smallest code point that needs this length. C0 80 decodes to 0, below 0x80,
        // and is refused as overlong.
        n = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < n)
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *pc = c;
    return n;
}

} // namespace

void Init() {
    // If the environment names a locale that is not installed, this changes nothing and the C
    // locale stays in force.
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    g_bCodesetUtf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
    // The C locale's ASCII counts as UTF-8 here but leaves g_bCodesetUtf8 false, so the two flags
    // can differ.
    g_bUtf8 = codeset == nullptr || g_bCodesetUtf8 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}

bool CodesetIsUtf8() {
    return g_bCodesetUtf8;
}

bool IsUtf8() {
    return g_bUtf8;
}

std::optional<std::string> CredentialFromLocale(std::string_view text, char32_t* bad) {
    if (g_bUtf8)
        return codepage::BytesFromUtf8(text, bad);

    // wchar_t holds Unicode code points on this platform (__STDC_ISO_10646__).
    std::u32string chars;
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc = 0;
        std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        // An invalid sequence (-1) or one cut off by the end of the text (-2). Both must be caught
        // before `n` is added to `i`, as they are huge unsigned values.
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            if (bad)
                *bad = 0xFFFD;
            return std::nullopt;
        }
        if (n == 0)
            n = 1; // an embedded NUL is the character U+0000
        chars += static_cast<char32_t>(wc);
        i += n;
    }
    return codepage::CredentialFromUnicode(chars, bad);
}

std::optional<CSecret> PasswordFromLocale(std::string_view text) {
    if (g_bUtf8)
        return codepage::PasswordFromUtf8(text);
    // wchar_t holds Unicode code points on this platform (__STDC_ISO_10646__).
    CSecret password;
    password.Reserve(text.size());
    std::mbstate_t state{};
    std::size_t i = 0;
    while (i < text.size()) {
        wchar_t wc = 0;
        std::size_t n = std::mbrtowc(&wc, text.data() + i, text.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2))
            return std::nullopt;
        if (n == 0)
            n = 1; // an embedded NUL is the character U+0000
        // On a refusal the part converted so far goes with the local secret; no partial password
        // is returned.
        if (!codepage::AppendPasswordCharacter(password, static_cast<char32_t>(wc)))
            return std::nullopt;
        i += n;
    }
    return password;
}

std::string DisplayFromBytes(std::string_view bytes) {
    std::string out;
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (IsControl(b)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        } else if (g_bUtf8) {
            // One byte is a whole character in Windows-1252, so each converts alone: 0xE9 becomes
            // C3 A9.
            out += codepage::Utf8FromBytes(std::string_view(&ch, 1));
        } else {
            out += EncodeInLocale(codepage::ToUnicode(b));
        }
    }
    return out;
}

std::string DisplayPath(std::string_view path) {
    std::string out;
    std::mbstate_t state{};
    while (!path.empty()) {
        std::size_t n = 0;
        bool bShown = false;
        if (g_bUtf8) {
            char32_t c = 0;
            n = DecodeUtf8(path, &c);
            bShown = n > 0 && !IsControlCharacter(c);
        } else {
            wchar_t wc = 0;
            n = std::mbrtowc(&wc, path.data(), path.size(), &state);
            if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
                n = 0;
                // The failed call may have left half a character in the state; cleared, decoding
                // starts afresh at the next byte.
                state = std::mbstate_t{};
            } else {
                bShown = n > 0 && !std::iswcntrl(static_cast<wint_t>(wc));
            }
        }
        // Moving on by at least one byte ends the loop and finds the next good character: a, 0xFF,
        // b is shown as a\xFFb.
        if (n == 0)
            n = 1; // one byte that is no character, or a NUL
        if (bShown)
            out.append(path.substr(0, n));
        else
            AppendEscaped(out, path.substr(0, n));
        path.remove_prefix(n);
    }
    return out;
}

} // namespace localetext
