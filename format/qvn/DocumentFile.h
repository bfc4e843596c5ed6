#pragma once
// The .qvn document file: the user name as a counted string, the password's
// checksum (signed 32-bit), the body length M (unsigned 32-bit) and M body
// bytes enciphered with the password. The body is the text payload
// (platform/file/TextPayload.h): the text length T (unsigned 32-bit) and the
// T text bytes. Integers are little-endian; the file has no signature,
// version or trailer.

#include "platform/file/CArchive.h"
#include "platform/file/CString.h"
#include "platform/file/TextPayload.h"

#include <cstdint>
#include <string_view>

// The archive buffer over the staged body, and the stage's growth step.
inline constexpr std::uint32_t kStageBufferSize = 512;
inline constexpr std::uint32_t kStageGrowBytes = 1024;

// Writes the whole file: user name, checksum, M and the enciphered body. The
// text is Windows-1252: a view that holds UTF-8 gives its code-page bytes
// (StoreTextPayloadFrom), or throws CArchiveException(badIndex).
void WriteDocumentFile(CArchive& ar, const CString& user, std::string_view password,
                       ITextPayload& view);

// Empties `user`, reads the user name into it and returns the stored
// checksum. Reads nothing of the body. A file that ends inside the user name
// leaves `user` empty; a name length of 0x8000 or more throws
// CArchiveException(badIndex); a short file, CArchiveException(endOfFile).
std::int32_t ReadDocumentHeader(CArchive& ar, CString& user);

class CMemFile;

// Reads M and copies the M body bytes, still enciphered, into `stage` (a
// memory file growing in kStageGrowBytes steps), block by block. Returns M.
// A body of more than 63 * 1024 bytes throws CFileException(diskFull); a
// short one, CArchiveException(endOfFile). A short body that would also have
// passed the stage's size fails as diskFull when the bytes that arrived fill
// the stage, else as endOfFile.
std::uint32_t ReadDocumentStage(CArchive& ar, CMemFile& stage);

// Reads M and the body, deciphers it with `password` and hands the payload to
// `view`, whose text it replaces (LoadTextPayloadInto: in the code page when
// the view takes it). A body of more than 63 * 1024 bytes throws
// CFileException(diskFull); a short one, CArchiveException(endOfFile).
void ReadDocumentBody(CArchive& ar, std::string_view password, ITextPayload& view);
