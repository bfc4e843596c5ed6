#pragma once
// .qvn files for tests, made two ways: by hand, field by field, for known
// answers and broken files; and by the library's own writer and reader (the
// same WriteDocumentFile / ReadDocumentHeader / ReadDocumentBody the editor
// and qvn use), to hold a program's files against.

#include "secret/CSecret.h"
#include "tests/support/ByteStrings.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace qvtest {

// Hand-made files (Bytes and Le32 of ByteStrings.h make the rest).

// The head of a file saved with an empty password: the user name as a short
// counted string (below 255 bytes, which the caller keeps to) and checksum 0.
std::string PlainHeader(const std::string& user = {});
// A whole file saved with an empty password: PlainHeader, then
// M = T + 4, T and the text as it is.
std::string PlainFile(const std::string& user, const std::string& text);

// Through the library.

// The file the editor writes for this user name, password and text (all
// Windows-1252 bytes).
std::string MakeDocument(const std::string& user, const std::string& password,
                         const std::string& text);

struct ReadBack {
    std::string user;
    std::int32_t checksum = 0;
    std::string text;
    std::string failure; // the open path's message when reading failed
};

// Reads a file the way the editor's document does, with `password`; a
// failure comes back as its message, never as an exception.
ReadBack ReadDocument(const std::string& bytes, const std::string& password);

// A document file of either format (told by the format registry) at `path`,
// opened with `password` as the editor opens it.
struct OpenedDocument {
    std::string user;
    std::string text; // in the format's alphabet
    bool sealed;      // the strong format
    bool operator==(const OpenedDocument&) const = default;
};
std::ostream& operator<<(std::ostream& os, const OpenedDocument& d);
// Nothing when the file is missing or unreadable or `password` does not
// open it.
std::optional<OpenedDocument> OpenDocumentFile(const std::string& path,
                                               const std::string& password);

// The stored checksum of `password`.
std::int32_t Checksum(const std::string& password);

// Windows-1252 bytes of UTF-8 text that the code page holds.
std::string Cp1252(const std::string& utf8);

} // namespace qvtest

namespace qvtest {

// Writes the file the editor writes for user name "memory", `password` and
// `text` at `path`, sealed or as a .qvn file, from a child made by fork: the
// writer's own copies of the password and the text stay in the child. True
// when the child wrote it.
bool WriteDocumentInAChild(const std::string& path, bool bSealed, const CSecret& password,
                           const CSecret& text);

} // namespace qvtest
