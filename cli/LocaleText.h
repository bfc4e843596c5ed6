#pragma once
// User names and passwords reach qvn as text in the user's locale and leave
// it as Windows-1252 bytes, converted exactly as the editor converts what is
// typed into its dialogs (codepage::CredentialFromUnicode), so both programs
// agree on every name and password.

#include "secret/CSecret.h"

#include <optional>
#include <string>
#include <string_view>

namespace localetext {

// Takes the locale from the environment. Call once, first thing.
void Init();

// True when the locale's text is read as UTF-8: a UTF-8 locale, or the plain
// C/POSIX locale, whose ASCII is a subset of UTF-8 and which scripts and
// services often run under with UTF-8 text.
bool IsUtf8();

// True when the locale's codeset itself is UTF-8 (not the C locale's
// ASCII): then a .qvn document's text is shown and read as UTF-8 by default.
bool CodesetIsUtf8();

// Converts a user name given in the locale's encoding to Windows-1252. A character the code page
// lacks refuses the whole text: nothing is returned and *bad names the character (U+FFFD for bytes
// that are not valid text in the locale).
std::optional<std::string> CredentialFromLocale(std::string_view text, char32_t* bad = nullptr);

// The same for a password, converted character by character into locked
// memory (codepage::PasswordFromUtf8); the refused character is not given,
// as it is part of a secret.
std::optional<CSecret> PasswordFromLocale(std::string_view text);

// Windows-1252 bytes as text for the user's terminal, with control
// characters shown as \xNN so that a name read from a file cannot drive the
// terminal.
std::string DisplayFromBytes(std::string_view bytes);

// A file name or path as the program was given it (bytes in the locale's
// encoding) as text for the user's terminal, for every message and prompt
// that names a file: each byte of a control character (C0, DEL, C1) and
// each byte that is not valid text in the locale is shown as \xNN, so that
// a file name cannot drive the terminal. Everything else stays as it is.
std::string DisplayPath(std::string_view path);

} // namespace localetext
