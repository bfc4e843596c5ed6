#pragma once
// The one rule for a file's path, for the editor and qvn alike: made
// absolute against the current folder and cleaned ("." and ".." and doubled
// or trailing slashes taken out, the root's own slash kept), symbolic links
// not resolved, no case folded. Two paths name the same document when their
// full paths are equal byte for byte.

#include <string>
#include <string_view>

// `path` by the rule; an empty path stays empty.
std::string FullPath(std::string_view path);
