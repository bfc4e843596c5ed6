#pragma once
// What the document benchmarks save and open: a text of the largest length
// a document holds, the user name and password they use, and a written
// file's bytes.

#include "platform/file/CMemFile.h"
#include "platform/file/CString.h"
#include "platform/file/TextPayload.h"

#include <cstdint>
#include <string>

inline const CString kUser("benchmark user");
inline const CString kPassword("twenty-char-password");

// kMaxTextLength bytes of letters, with a line break after every 63.
inline std::string MaxText() {
    std::string t;
    for (std::uint32_t i = 0; t.size() < kMaxTextLength; ++i)
        t += (i % 64 == 63) ? std::string("\r\n") : std::string(1, char('a' + i % 26));
    t.resize(kMaxTextLength);
    return t;
}

// Everything written to `out`.
inline std::string BytesOf(const CMemFile& out) {
    return std::string(reinterpret_cast<const char*>(out.Data()),
                       static_cast<std::size_t>(out.GetLength()));
}
