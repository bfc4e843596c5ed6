// Feeds arbitrary bytes to the readers of every format through the registry
// and, for a sealed file of either version, to its password test with an
// arbitrary password. Input: one byte n, then n password bytes (at most 40),
// then the file. A failed read must leave the text alone; whatever opens must
// be strict UTF-8 within the capacity, and must seal again (as version 2) and
// open to the same user name and text. Key derivations above the smallest
// limits are skipped, so one input never costs more than a few milliseconds.
#include "format/registry/FormatRegistry.h"
#include "format/sealed/CSealedReader.h"
#include "format/sealed/SealedFile.h"
#include "format/sealed/SealedFormat.h"
#include "fuzz/CFuzzInput.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInput input(data, size);
    if (!input.IsWhole())
        return 0;

    CString user("previous");
    const CSecret password(input.Password().View());
    CTextBuffer view("previous text");
    std::unique_ptr<IFormatReader> reader;
    try {
        CArchive ar(&input.File(), CArchive::load);
        reader = formats::ReadHeader(ar, user);
        if (&reader->GetFormat() != &formats::Strong())
            return 0; // the .qvn reader has its own target
        auto& sealed = static_cast<CSealedReader&>(*reader);
        const CSealedLimits& limits = sealed.GetLimits();
        if (!limits.IsAccepted() || (sealed.GetVersion() != 1 && sealed.GetVersion() != 2))
            std::abort(); // the header read must have refused it
        if (limits.m_nOpsLimit > 2 || limits.m_nMemLimitKiB > 64)
            return 0;
        if (!reader->TestPassword(password))
            return 0;
        reader->ReadText(ar, password, view);
    } catch (const CException&) {
        if (view.m_text != "previous text")
            std::abort(); // a failed read must leave the text alone
        return 0;
    }
    // Either version's text is held as UTF-8.
    if (view.GetTextAlphabet() != ETextAlphabet::utf8 || !IsStrictUtf8(view.m_text) ||
        view.m_text.size() > kMaxUtf8TextLength || input.Password().IsEmpty())
        std::abort(); // nothing this reader gives, nothing a writer makes
    if (reader->GetVersion() == 1 && CodePageFit(view.m_text).m_nLength > kMaxTextLength)
        std::abort();

    // Opened: it must survive a new seal and a second open unchanged.
    const CSealedLimits limits = static_cast<CSealedReader&>(*reader).GetLimits();
    CByteFile out;
    {
        CArchive ar(&out, CArchive::store);
        WriteSealedFile(ar, user, password.View(), view, limits);
        ar.Close();
    }
    out.SeekToBegin();
    CArchive ar(&out, CArchive::load);
    CString user2;
    std::unique_ptr<IFormatReader> again = formats::ReadHeader(ar, user2);
    if (again->GetVersion() != kSealedVersion || !(user2 == user) || !again->TestPassword(password))
        std::abort();
    CTextBuffer view2;
    again->ReadText(ar, password, view2);
    if (view2.m_text != view.m_text)
        std::abort();
    return 0;
}
