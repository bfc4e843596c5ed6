#pragma once
// The text payload: how a holder of the editor's text (the edit view, or a
// plain buffer) serializes it through an archive. It is the text length T
// (unsigned 32-bit, little-endian) and the T text bytes. A document file
// carries it as its body; this part knows nothing of files or passwords.

#include "platform/file/CArchive.h"

#include <cstdint>
#include <string>
#include <string_view>

// The editor's text capacity in bytes; a reader rejects a larger T.
inline constexpr std::uint32_t kMaxTextLength = 43008;

// A holder of the text: it writes the payload into a storing archive and
// reads it from a loading one, with StoreTextPayload / LoadTextPayload.
class ITextPayload {
public:
    virtual ~ITextPayload() = default;
    virtual void Serialize(CArchive& ar) = 0;
};

// Writes T and the text. Text longer than kMaxTextLength throws
// CArchiveException(badIndex): such a file could not be opened again.
void StoreTextPayload(CArchive& ar, std::string_view text);

// Reads T and exactly T bytes and returns them. T above kMaxTextLength throws
// CArchiveException(badIndex); fewer than T bytes, endOfFile; no memory,
// CMemoryException. The caller replaces its text only with the result, so a
// failed read leaves its text as it was.
std::string LoadTextPayload(CArchive& ar);
