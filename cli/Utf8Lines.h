#pragma once
// Text that comes into qvn as UTF-8 (write --utf8) and goes into a
// document as Windows-1252.

#include "cli/QvnResult.h"

#include <string>
#include <string_view>

// Converts `text` line by line (lines end at LF, which stays), so that a
// refusal can say where the character stands: "line N: ..." for bytes that
// are not UTF-8 or a character that Windows-1252 lacks, ending in
// "; nothing was written". Nothing is converted in part.
CResult<std::string> BytesFromUtf8Lines(std::string_view text);
