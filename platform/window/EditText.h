#pragma once
// How the edit view shows a document's bytes, and how text that comes in is
// turned into bytes.
//
// Every byte is shown as exactly one character, except the line break: only
// the pair CR LF is one, and it is a paragraph break of the edit field.
// TAB is shown as a tab; every other control byte (a lone CR or LF, NUL ...)
// as its Unicode control picture (U+2400 + byte, U+2421 for 0x7F); the rest
// as the code page's character. Each shown character therefore stands for one
// byte and each paragraph break for two, which lets the view count its bytes
// without converting its text.

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace edittext {

// Bytes to the characters the view shows; a line break becomes U+2029.
QString DisplayFromBytes(std::string_view bytes);

// What the view shows back to bytes: U+2029 (and U+2028) become CR LF,
// control pictures their bytes, other characters their code-page bytes.
std::string BytesFromDisplay(QStringView text);

// Text from outside the editor (typed, pasted, dropped, an input method) to
// bytes: every line break, LF, CR LF or CR (and U+2028, U+2029), becomes one
// CR LF; a character the code page lacks becomes '?'.
std::string BytesFromOutside(QStringView text);

// Bytes as plain text for other programs: CR LF becomes LF, every other byte
// its code-page character.
QString PlainTextFromBytes(std::string_view bytes);

} // namespace edittext
