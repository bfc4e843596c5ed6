#pragma once
// Bytes of the program's code page to Qt text and back, over codepage::.

#include "platform/file/CString.h"

#include <QList>
#include <QString>
#include <optional>
#include <string>

namespace codepage {

// Each byte to its one character (no control pictures).
QString ToQString(std::string_view bytes);

// Text from outside (typed, pasted, dropped) to bytes: a character the code
// page lacks becomes '?'.
std::string FromQStringLossy(const QString& text);

// A typed user name or password to bytes; nothing when a character is not in
// the code page (then *bad names it).
std::optional<std::string> CredentialFromQString(const QString& text, char32_t* bad = nullptr);

} // namespace codepage
