#pragma once
// qvn's reads and writes of its standard streams, each failure with the
// stream's name.

#include "cli/QvnResult.h"
#include "texts/TextTable.h"

#include <cstddef>
#include <string>
#include <string_view>

// Writes all of `bytes` to `fd`; `stream` names the stream in the failure.
CStatus WriteAll(int fd, std::string_view bytes, TextId stream);

// Reads standard input to its end, at most `limit` bytes; *pbMore tells
// whether more was there (and then the rest is left unread).
CResult<std::string> ReadStandardInput(std::size_t limit, bool* pbMore);
