#pragma once
// The conversions of --lf. A document's line break is the pair CR LF; text
// for other tools has LF alone.

#include <string>
#include <string_view>

// Every CR LF becomes LF; a lone CR or a lone LF stays as it is.
std::string CrLfToLf(std::string_view text);

// Every LF becomes CR LF, so CrLfToLf(LfToCrLf(s)) == s for every s.
std::string LfToCrLf(std::string_view text);
