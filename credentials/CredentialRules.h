#pragma once
// The rules of user names and passwords and the texts that go with them,
// shared by every front end: the editor's dialogs and document, login mode
// and qvn. Each text is the system's own, used exactly as written (spelling
// included); a front end shows it in its own way (a message box, a dialog
// field, a line on standard error or the terminal).

#include "login_api/CredentialLimit.h"

// Opening a file whose password was refused or not given.
inline constexpr const char* kMsgInvalidCredentials = "Invalid username and/or password.";

// An entry longer than kMaxCredentialChars. It is the platform's data-exchange
// message for that limit, as the dialogs show it.
inline constexpr const char* kMsgCredentialTooLong = "Please enter no more than 20 characters.";

// A new password whose verification differs.
inline constexpr const char* kMsgPasswordMismatch = "Password does not match the verification.";

// Beside the fields of a new password.
inline constexpr const char* kMsgRememberPassword =
    "Make sure that you remember the password! After the file is saved it can not be "
    "decrypted without the correct password.";

// The request for the default pair of login mode: its title and its hint.
inline constexpr const char* kMsgDefaultPasswordCaption = "Default decryprion pasword";
inline constexpr const char* kMsgDefaultPasswordHint =
    "This password will be tried every time you open a Quorvane file. Upon failure you will "
    "be asked for alternative password.";

// Above the user name that login mode holds.
inline constexpr const char* kMsgLoggedInAs = "You are currently logged in as:";

// When a login asked to end as the session locks finds nothing to watch.
inline constexpr const char* kMsgLockNotWatched =
    "No session bus and no logind to watch: the login will not end when the session locks.";

// The title of the requests for a file's password and for a new one.
inline constexpr const char* kMsgEnterPassword = "Enter password";

// The labels of the fields.
inline constexpr const char* kLabelUsername = "Username:";
inline constexpr const char* kLabelPassword = "Password:";
inline constexpr const char* kLabelVerify = "Verify:";
