/*
 * Writes and reads .qvn files by staging the payload in a memory file, because the cipher works in
 * place on a whole file. Writing goes from the view through the stage and CipherFile to the
 * archive, and reading takes the same path backwards. Header and body are separate reads on one
 * archive, header first, so a caller can test the checksum before the body is read.
 */
#include "DocumentFile.h"

#include "CMemFile.h"
#include "Cipher.h"
#include "Exceptions.h"

#include <new>

void StoreTextPayload(CArchive& ar, std::string_view text) {
    if (text.size() > kMaxTextLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    auto length = static_cast<std::uint32_t>(text.size());
    ar << length;
    ar.Write(text.data(), length);
}

std::string LoadTextPayload(CArchive& ar) {
    std::uint32_t length = 0;
    ar >> length;
    // Checked before the resize, so a corrupt length cannot ask for up to 4 GB.
    if (length > kMaxTextLength)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::string text;
    try {
        text.resize(length);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    ar.ReadExact(text.data(), length);
    return text;
}

void WriteDocumentFile(CArchive& ar, const CString& user, const CString& password,
                       ITextPayload& view) {
    ar << user;
    ar << PasswordChecksum(password);

    CMemFile stage(kStageGrowBytes);
    {
        CArchive stageAr(&stage, CArchive::store, kStageBufferSize);
        view.Serialize(stageAr);
        // Flushes the archive's buffer into the stage; text still held there would miss the cipher
        // and the body length.
        stageAr.Close();
    }
    CipherFile(true, stage, password);
    auto bodyLength = static_cast<std::uint32_t>(stage.GetLength());
    ar << bodyLength;
    stage.SeekToBegin();
    for (std::uint32_t i = 0; i < bodyLength; ++i) {
        std::uint8_t b = 0;
        stage.Read(&b, 1);
        ar.Write(&b, 1);
    }
}

std::int32_t ReadDocumentHeader(CArchive& ar, CString& user) {
    user.Empty();
    ar >> user;
    std::int32_t checksum = 0;
    ar >> checksum;
    return checksum;
}

std::uint32_t ReadDocumentStage(CArchive& ar, CMemFile& stage) {
    std::uint32_t bodyLength = 0;
    ar >> bodyLength;
    for (std::uint32_t i = 0; i < bodyLength; ++i) {
        std::uint8_t b = 0;
        ar.ReadExact(&b, 1);
        // The stage grows only with bytes that arrived, so a large M in a short file reserves
        // nothing up front.
        stage.Write(&b, 1);
    }
    return bodyLength;
}

void ReadDocumentBody(CArchive& ar, const CString& password, ITextPayload& view) {
    CMemFile stage(kStageGrowBytes);
    ReadDocumentStage(ar, stage);
    CipherFile(false, stage, password);
    // Deciphering leaves the position at the end, where the view would find no T.
    stage.SeekToBegin();

    CArchive stageAr(&stage, CArchive::load, kStageBufferSize);
    view.Serialize(stageAr);
    stageAr.Close();
}
