#pragma once
// Bytes of the program's code page to Qt text and back, over codepage::.

#include <QString>
#include <QStringView>
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// Each byte to its one character (no control pictures).
QString ToQString(std::string_view bytes);

// Text from outside (typed, pasted, dropped) to bytes: a character the code
// page lacks becomes '?' (codepage::BytesFromUnicodeLossy).
std::string FromQStringLossy(QStringView text);

// Text to bytes exactly; nothing when a character is not in the code page
// (then *bad names it).
std::optional<std::string> FromQString(QStringView text, char32_t* bad = nullptr);

// A typed user name or password to bytes; nothing when a character is not in
// the code page (then *bad names it).
std::optional<std::string> CredentialFromQString(const QString& text, char32_t* bad = nullptr);

} // namespace codepage
