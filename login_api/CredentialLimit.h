#pragma once
// The longest user name or password the system accepts, in characters of
// the code page (so in bytes). It is the module LOGIN's bound (it stores no
// longer one, and its buffers hold it with room to spare), and the rule of
// every front end above it: the dialogs refuse a longer entry, qvn a longer
// argument or typed line.
inline constexpr int kMaxCredentialChars = 20;
