#pragma once
// CSealedFormat: the sealed document file (format/sealed/SealedFormat.h has
// its bytes), told by its signature (or by its first bytes FF FF FF and
// the part of the signature that a file cut short holds). Its text is UTF-8; it is never written
// without a password.

#include "format/IDocumentFormat.h"
#include "format/sealed/SealedFormat.h"

class CSealedFormat : public IDocumentFormat {
public:
    std::string GetName() const override { return "sealed"; }
    bool IsFormatOf(std::string_view first) const override;
    ETextAlphabet GetTextAlphabet() const override { return ETextAlphabet::utf8; }
    bool NeedsPassword() const override { return true; }
    std::unique_ptr<IFormatReader> NewReader() const override;
    // WriteSealedFile with the default limits: version 2, a new salt and
    // nonce.
    void Write(CArchive& ar, const CString& user, const CSecret& password,
               ITextPayload& view) const override;
};
