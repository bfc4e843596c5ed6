#include "cli/LocaleText.h"

#include "platform/file/CString.h"
#include "platform/file/CodePage.h"

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <langinfo.h>

namespace localetext {
namespace {

bool g_bUtf8 = true;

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

} // namespace

void Init() {
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    g_bUtf8 = codeset == nullptr || std::strcmp(codeset, "UTF-8") == 0 ||
              std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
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
    auto bytes = codepage::CredentialFromUnicode(chars, bad);
    SecureZero(chars.data(), chars.size() * sizeof(char32_t)); // it may hold a password
    return bytes;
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
            out += codepage::Utf8FromBytes(std::string_view(&ch, 1));
        } else {
            out += EncodeInLocale(codepage::ToUnicode(b));
        }
    }
    return out;
}

} // namespace localetext
