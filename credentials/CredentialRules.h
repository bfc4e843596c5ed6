#pragma once
// The rules of user names and passwords, shared by every front end: the
// editor's dialogs and document, login mode and qvn. Their texts are rows of
// the text table; a front end shows each in its own way (a message box, a
// dialog field, a line on standard error or the terminal).

#include "login_api/CredentialLimit.h"
#include "texts/TextTable.h"

#include <string>

// The message for an entry longer than kMaxCredentialChars: the platform's
// data-exchange message for a length limit, built from the limit, as the
// dialogs show it. The other texts of the credentials are rows of the text
// table (texts/TextTable.h).
inline std::string CredentialTooLongText() {
    return FormatText(Text(TextId::stringTooLong), std::to_string(kMaxCredentialChars));
}
