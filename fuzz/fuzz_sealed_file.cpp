// Feeds arbitrary bytes to the reader of both formats and, for a sealed
// file, to its password test with an arbitrary password. Input: one byte n,
// then n password bytes (at most 40), then the file. A failed read must leave
// the text alone; whatever opens must seal again and open to the same user
// name and text. Key derivations above the smallest limits are skipped, so
// one input never costs more than a few milliseconds.
#include "cipher/CSealedReader.h"
#include "cipher/SealedFile.h"
#include "cipher/SealedFormat.h"
#include "cipher/TextBuffer.h"
#include "fuzz/CFuzzInput.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/Exceptions.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput input(data, size);
    if (!input.IsWhole())
        return 0;

    CString user("previous");
    CTextBuffer view("previous text");
    CSealedReader reader;
    try {
        CArchive ar(&input.File(), CArchive::load);
        if (ReadAnyDocumentHeader(ar, user, reader).m_format != EDocumentFormat::sealed)
            return 0; // the .qvn reader has its own target
        const CSealedLimits& limits = reader.GetLimits();
        if (!limits.IsAccepted())
            std::abort(); // the header read must have refused it
        if (limits.m_nOpsLimit > 2 || limits.m_nMemLimitKiB > 64)
            return 0;
        if (!reader.Open(input.Password()))
            return 0;
        reader.LoadText(view);
    } catch (const CException&) {
        if (view.m_text != "previous text")
            std::abort(); // a failed read must leave the text alone
        return 0;
    }
    if (view.m_text.size() > kMaxTextLength || input.Password().IsEmpty())
        std::abort(); // nothing this writer makes has either

    // Opened: it must survive a new seal and a second open unchanged.
    CMemFile out(4096);
    {
        CArchive ar(&out, CArchive::store);
        WriteSealedFile(ar, user, input.Password(), view, reader.GetLimits());
        ar.Close();
    }
    out.SeekToBegin();
    CArchive ar(&out, CArchive::load);
    CSealedReader again;
    CString user2;
    again.Read(ar, user2);
    CTextBuffer view2;
    if (!(user2 == user) || !again.Open(input.Password()))
        std::abort();
    again.LoadText(view2);
    if (view2.m_text != view.m_text)
        std::abort();
    return 0;
}
