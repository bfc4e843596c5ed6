#pragma once
// The registry of document formats: one entry for each format, the one place
// that knows them all. A file's format is told by its first bytes; the
// format a document holds is a value (a pointer to the registry's entry)
// that picks its writer.

#include "format/IDocumentFormat.h"

#include <memory>
#include <span>

namespace formats {

// Every format, in the order they are asked about a file's first bytes.
std::span<const IDocumentFormat* const> All();

// The format of new documents, and the one with strong protection (Strong
// Encryption, qvn write --strong, qvn seal).
const IDocumentFormat& Default();
const IDocumentFormat& Strong();

// The format whose files begin with `first` (kFormatProbeBytes, or the whole
// file when shorter), or nullptr for none.
const IDocumentFormat* FormatOf(std::string_view first);

// Looks at the first bytes of `ar` without taking them, picks the format and
// returns its reader after ReadHeader(ar, user). First bytes of no format
// throw CArchiveException(badIndex), as does what ReadHeader refuses; `user`
// is emptied first.
std::unique_ptr<IFormatReader> ReadHeader(CArchive& ar, CString& user);

} // namespace formats
