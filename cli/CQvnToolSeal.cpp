// qvn seal FILE and qvn unseal FILE: FILE rewritten in the other format with
// its own user name and password, settled first as an open settles it. A
// sealed file is never written without a password: a file that has none is
// refused, so its text never stands behind a key anyone can derive. A text
// that a .qvn file cannot hold (a character Windows-1252 lacks, or more than
// its 43008 bytes) stays sealed: nothing is written.

#include "cli/CQvnTool.h"

#include "format/registry/FormatRegistry.h"
#include "platform/file/CodePage.h"
#include "platform/file/TextPayload.h"
#include "texts/TextTable.h"

CStatus CQvnTool::RunSeal() {
    auto doc = ReadDocument();
    if (!doc.Ok())
        return doc.Failure();
    if (doc.Value().m_password.IsEmpty())
        return Failure(InFile(Text(TextId::qvnSealNeedsPassword)));
    return WriteDocument(doc.Value().m_strUser, doc.Value().m_password, doc.Value().m_strText,
                         doc.Value().m_alphabet, formats::Strong());
}

CStatus CQvnTool::RunUnseal() {
    auto doc = ReadDocument();
    if (!doc.Ok())
        return doc.Failure();
    const IDocumentFormat& target = formats::Default();
    if (doc.Value().m_alphabet != target.GetTextAlphabet()) {
        const CCodePageFit fit = CodePageFit(doc.Value().m_strText);
        if (!fit.HasAllCharacters())
            return Failure(InFile(FormatText(Text(TextId::qvnUnsealLacksCharacter),
                                             std::to_string(fit.m_nLine),
                                             codepage::CharacterName(fit.m_cLacking))));
        if (!fit.Fits())
            return Failure(
                InFile(FormatText(Text(TextId::qvnUnsealTooLong), std::to_string(fit.m_nLength),
                                  std::to_string(kMaxTextLength))));
    }
    return WriteDocument(doc.Value().m_strUser, doc.Value().m_password, doc.Value().m_strText,
                         doc.Value().m_alphabet, target);
}
