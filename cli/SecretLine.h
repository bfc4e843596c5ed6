#pragma once
// Reading one password line from a descriptor (--password-fd,
// --new-password-fd) or from the terminal.

#include "cli/QvnResult.h"
#include "secret/CSecret.h"

#include <cstddef>

// The most bytes a password line may have before its newline: twenty
// characters of any locale's encoding fit with room to spare, and a longer
// line is refused rather than read without end.
inline constexpr std::size_t kMaxSecretLineBytes = 256;

// Reads from `fd` up to the first newline or the end, whichever comes
// first, one byte at a time so that nothing after the newline is consumed
// (two passwords may come from one descriptor, one line each). The newline
// is not part of the result. `what` names the source in messages.
// When `pbEnded` is given it is set to true if the end came before any byte
// and any newline.
CResult<CSecret> ReadSecretLine(int fd, const char* what, bool* pbEnded = nullptr);
