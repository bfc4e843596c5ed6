#pragma once
// CQvnFormat: the .qvn file (format/qvn/DocumentFile.h has its bytes). It has
// no signature: every file whose first bytes are not a user-name length the
// reader refuses (FF FF FF) is read as one. Its text is Windows-1252.

#include "format/IDocumentFormat.h"

class CQvnFormat : public IDocumentFormat {
public:
    std::string GetName() const override { return ".qvn"; }
    bool IsFormatOf(std::string_view first) const override;
    ETextAlphabet GetTextAlphabet() const override { return ETextAlphabet::codePage; }
    bool NeedsPassword() const override { return false; }
    std::unique_ptr<IFormatReader> NewReader() const override;
    // A view that holds UTF-8 text is written as its code-page bytes; a text
    // with a character the code page lacks, or too long for it, throws
    // CArchiveException(badIndex).
    void Write(CArchive& ar, const CString& user, const CSecret& password,
               ITextPayload& view) const override;
};
