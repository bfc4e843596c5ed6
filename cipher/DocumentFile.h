#pragma once
// The .qvn document file: the user name as a counted string, the password's
// checksum (signed 32-bit), the body length M (unsigned 32-bit) and M body
// bytes enciphered with the password. The body's payload is the text length
// T (unsigned 32-bit) and the T text bytes. Integers are little-endian; the
// file has no signature, version or trailer.

#include "platform/file/CArchive.h"
#include "platform/file/CString.h"

#include <cstdint>
#include <string>
#include <string_view>

// The editor's text capacity in bytes; a reader rejects a larger T.
inline constexpr std::uint32_t kMaxTextLength = 43008;
// The archive buffer over the staged body, and the stage's growth step.
inline constexpr std::uint32_t kStageBufferSize = 512;
inline constexpr std::uint32_t kStageGrowBytes = 1024;

// What the file format needs of the document's text holder (the edit view,
// or a plain buffer): it writes the payload into a storing archive and reads
// it from a loading one, with StoreTextPayload / LoadTextPayload.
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

// Writes the whole file: user name, checksum, M and the enciphered body.
void WriteDocumentFile(CArchive& ar, const CString& user, const CString& password,
                       ITextPayload& view);

// Empties `user`, reads the user name into it and returns the stored
// checksum. Reads nothing of the body. A file that ends inside the user name
// leaves `user` empty; a name length of 0x8000 or more throws
// CArchiveException(badIndex); a short file, CArchiveException(endOfFile).
std::int32_t ReadDocumentHeader(CArchive& ar, CString& user);

class CMemFile;

// Reads M and copies the M body bytes, still enciphered, into `stage` (a
// memory file growing in kStageGrowBytes steps), one byte at a time. Returns
// M. A body of more than 63 * 1024 bytes throws CFileException(diskFull); a
// short one, CArchiveException(endOfFile).
std::uint32_t ReadDocumentStage(CArchive& ar, CMemFile& stage);

// Reads M and the body, deciphers it with `password` and hands the payload to
// `view`, whose text it replaces. A body of more than 63 * 1024 bytes throws
// CFileException(diskFull); a short one, CArchiveException(endOfFile).
void ReadDocumentBody(CArchive& ar, const CString& password, ITextPayload& view);
