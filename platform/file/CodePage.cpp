#include "platform/file/CodePage.h"

#include "platform/file/CString.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace codepage {
namespace {

// 0x80..0x9F; the rest of the byte values are their own Unicode code points.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char32_t kBad = kMalformedUtf8;

} // namespace

void AppendUtf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, PutUtf8(c, bytes));
}

std::size_t PutUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

char32_t NextUtf8Character(std::string_view s, std::size_t& i) {
    auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80)
        return b0;
    int extra;
    char32_t c;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        c = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        c = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        c = b0 & 0x07;
        min = 0x10000;
    } else
        return kBad;
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size())
            return kBad;
        auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return kBad;
        ++i;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return kBad;
    return c;
}

char32_t ToUnicode(unsigned char b) {
    return (b >= 0x80 && b <= 0x9F) ? kHigh[b - 0x80] : char32_t{b};
}

std::optional<unsigned char> FromUnicode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<unsigned char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

std::string Utf8FromBytes(std::string_view bytes) {
    // The UTF-8 form of every byte from 0x80 up and its length, made once:
    // two or three bytes, as every character of the code page lies below
    // U+10000. The bytes below 0x80 are their own form and go out in runs.
    struct CForms {
        std::array<std::array<char, 4>, 128> utf8{};
        std::array<std::uint8_t, 128> length{};
    };
    static const CForms kForms = [] {
        CForms forms;
        for (std::size_t b = 0; b < 128; ++b)
            forms.length[b] = static_cast<std::uint8_t>(
                PutUtf8(ToUnicode(static_cast<unsigned char>(0x80 + b)), forms.utf8[b].data()));
        return forms;
    }();
    // The bytes from 0x80 up, counted eight at a time by their top bits: each
    // bit moved to the bottom of its byte, and the eight bytes summed into
    // the top one by one multiplication (the build targets processors
    // without a population-count instruction, where std::popcount is a call).
    std::size_t nHigh = 0;
    std::size_t nCounted = 0;
    for (std::uint64_t word; nCounted + sizeof word <= bytes.size(); nCounted += sizeof word) {
        std::memcpy(&word, bytes.data() + nCounted, sizeof word);
        const std::uint64_t tops = (word & 0x8080808080808080u) >> 7;
        nHigh += static_cast<std::size_t>((tops * 0x0101010101010101u) >> 56);
    }
    for (; nCounted < bytes.size(); ++nCounted)
        nHigh += static_cast<unsigned char>(bytes[nCounted]) >> 7;
    std::string out;
    out.reserve(bytes.size() + 2 * nHigh);
    for (std::size_t i = 0; i < bytes.size();) {
        // Eight bytes at a time while none of them has its top bit set.
        std::size_t nRun = i;
        for (std::uint64_t word; nRun + sizeof word <= bytes.size(); nRun += sizeof word) {
            std::memcpy(&word, bytes.data() + nRun, sizeof word);
            if (word & 0x8080808080808080u)
                break;
        }
        while (nRun < bytes.size() && static_cast<unsigned char>(bytes[nRun]) < 0x80)
            ++nRun;
        out.append(bytes.data() + i, nRun - i);
        if (nRun == bytes.size())
            break;
        const std::size_t b = static_cast<unsigned char>(bytes[nRun]) - 0x80u;
        out.append(kForms.utf8[b].data(), kForms.length[b]);
        i = nRun + 1;
    }
    return out;
}

std::optional<std::string> BytesFromUtf8(std::string_view utf8, char32_t* bad) {
    // Decoded up to the first malformed sequence; a character the code page
    // lacks before it is named first, as it comes first in the text.
    std::u32string chars;
    chars.reserve(utf8.size());
    bool bMalformed = false;
    for (std::size_t i = 0; i < utf8.size() && !bMalformed;) {
        char32_t c = NextUtf8Character(utf8, i);
        if (c == kBad)
            bMalformed = true;
        else
            chars += c;
    }
    std::optional<std::string> bytes = BytesFromUnicode(chars, bad);
    if (bytes && bMalformed) {
        if (bad)
            *bad = 0xFFFD;
        return std::nullopt;
    }
    return bytes;
}

std::string BytesFromUnicodeLossy(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        auto b = FromUnicode(c);
        out += b ? static_cast<char>(*b) : '?';
    }
    return out;
}

std::optional<std::string> BytesFromUnicode(std::u32string_view text, char32_t* bad) {
    auto lacking = std::find_if(text.begin(), text.end(),
                                [](char32_t c) { return !FromUnicode(c).has_value(); });
    if (lacking != text.end()) {
        if (bad)
            *bad = *lacking;
        return std::nullopt;
    }
    return BytesFromUnicodeLossy(text);
}

std::optional<std::string> CredentialFromUnicode(std::u32string_view text, char32_t* bad) {
    return BytesFromUnicode(text, bad);
}

std::optional<CSecret> PasswordFromUtf8(std::string_view utf8, char32_t* bad) {
    // Up to the first character it cannot take, which is named as
    // BytesFromUtf8 names it.
    CSecret password;
    password.Reserve(utf8.size());
    bool bMalformed = false;
    bool bLacking = false;
    for (std::size_t i = 0; i < utf8.size() && !bMalformed && !bLacking;) {
        const char32_t c = NextUtf8Character(utf8, i);
        if (c == kBad)
            bMalformed = true;
        else
            bLacking = !AppendPasswordCharacter(password, c, bad);
    }
    if (bLacking)
        return std::nullopt;
    if (bMalformed) {
        if (bad)
            *bad = 0xFFFD;
        return std::nullopt;
    }
    return password;
}

bool AppendPasswordCharacter(CSecret& password, char32_t c, char32_t* bad) {
    const auto b = FromUnicode(c);
    if (!b) {
        if (bad)
            *bad = c;
        return false;
    }
    password.Append(static_cast<char>(*b));
    return true;
}

std::string CharacterName(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

} // namespace codepage
