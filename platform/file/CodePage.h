#pragma once
// The program's code page, Windows-1252, as a one-to-one map between the 256
// byte values and 256 Unicode characters. The five bytes the code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the
// same number, so every byte has exactly one character and back.
//
// This is the one place where bytes and characters meet: the editor's view
// and dialogs and the qvn tool all convert through it.

#include "secret/CSecret.h"

#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// The character of byte b.
char32_t ToUnicode(unsigned char b);

// The byte of character c, or nothing when the code page lacks it.
std::optional<unsigned char> FromUnicode(char32_t c);

// Decodes the UTF-8 character at s[i] and moves i past it. Strict: an
// overlong form, a surrogate, a code point past U+10FFFF or a cut sequence
// gives kMalformedUtf8 (i then past the bytes read). i < s.size().
inline constexpr char32_t kMalformedUtf8 = 0xFFFFFFFF;
char32_t NextUtf8Character(std::string_view s, std::size_t& i);

// Appends the UTF-8 form of character c (at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);
// Writes the UTF-8 form of `c` (at most U+10FFFF) to out[0..3] and returns
// its length, 1 to 4.
std::size_t PutUtf8(char32_t c, char* out);

// Byte string to UTF-8.
std::string Utf8FromBytes(std::string_view bytes);

// UTF-8 to bytes. On a character the code page lacks, or malformed UTF-8,
// returns nothing and puts the offending character (or U+FFFD for bad UTF-8)
// into *bad when given.
std::optional<std::string> BytesFromUtf8(std::string_view utf8, char32_t* bad = nullptr);

// Characters to bytes, each character its byte; a character the code page
// lacks becomes '?'. For text that enters from outside and is kept as what
// it shows (typed, pasted, dropped into the editor or a dialog field).
std::string BytesFromUnicodeLossy(std::u32string_view text);

// Characters to bytes exactly: on a character the code page lacks, returns
// nothing and puts the character into *bad when given. For text that must be
// matched byte for byte (a search text).
std::optional<std::string> BytesFromUnicode(std::u32string_view text, char32_t* bad = nullptr);

// Converts one typed user name or password. A user name or password must be
// held exactly, so a character the code page lacks refuses the whole text
// (nothing is returned, *bad names the character), as BytesFromUnicode.
std::optional<std::string> CredentialFromUnicode(std::u32string_view text, char32_t* bad = nullptr);

// Converts one typed password from UTF-8, each character's byte appended
// straight into locked memory, so no unlocked copy of it is made. Refuses
// as BytesFromUtf8 does: the first character the code page lacks, or U+FFFD
// for malformed UTF-8, goes into *bad when given.
std::optional<CSecret> PasswordFromUtf8(std::string_view utf8, char32_t* bad = nullptr);

// Adds the byte of the typed character `c` to `password`; false, and the
// character in *bad when given, when the code page lacks it.
bool AppendPasswordCharacter(CSecret& password, char32_t c, char32_t* bad = nullptr);

// "U+20AC" style name of a character, for messages.
std::string CharacterName(char32_t c);

} // namespace codepage
