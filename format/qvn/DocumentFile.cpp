#include "format/qvn/DocumentFile.h"

#include "format/qvn/Cipher.h"
#include "platform/file/CMemFile.h"
#include "platform/file/Exceptions.h"

void WriteDocumentFile(CArchive& ar, const CString& user, std::string_view password,
                       ITextPayload& view) {
    ar << user;
    ar << PasswordChecksum(password);

    CMemFile stage(kStageGrowBytes);
    {
        CArchive stageAr(&stage, CArchive::store, kStageBufferSize);
        StoreTextPayloadFrom(stageAr, ETextAlphabet::codePage, view);
        stageAr.Close();
    }
    CipherFile(true, stage, password);
    auto bodyLength = static_cast<std::uint32_t>(stage.GetLength());
    ar << bodyLength;
    ar.Write(stage.Data(), bodyLength);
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
    // One buffer for the whole body: grown step by step, each step would
    // copy and wipe all that came before it.
    stage.Reserve(bodyLength);
    // Copied in blocks, failing exactly as a byte-by-byte copy would: the
    // bytes that arrived go to the stage first (a stage that cannot take them
    // fails with diskFull), and only then does a short read fail with
    // endOfFile, since the stage would have filled before the file ran out.
    unsigned char block[kStageGrowBytes];
    std::uint32_t left = bodyLength;
    while (left > 0) {
        std::uint32_t want = left < sizeof block ? left : static_cast<std::uint32_t>(sizeof block);
        std::uint32_t got = ar.Read(block, want);
        stage.Write(block, got);
        if (got < want)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        left -= got;
    }
    return bodyLength;
}

void ReadDocumentBody(CArchive& ar, std::string_view password, ITextPayload& view) {
    CMemFile stage(kStageGrowBytes);
    ReadDocumentStage(ar, stage);
    CipherFile(false, stage, password);
    stage.SeekToBegin();

    CArchive stageAr(&stage, CArchive::load, kStageBufferSize);
    LoadTextPayloadInto(stageAr, ETextAlphabet::codePage, view);
    stageAr.Close();
}
