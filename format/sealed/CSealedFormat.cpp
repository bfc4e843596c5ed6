#include "format/sealed/CSealedFormat.h"

#include "format/sealed/CSealedReader.h"
#include "format/sealed/SealedFile.h"

bool CSealedFormat::IsFormatOf(std::string_view first) const {
    const std::string_view signature(reinterpret_cast<const char*>(kSealedSignature),
                                     kSealedSignatureBytes);
    // A file that ends inside the signature, after the FF FF FF that no
    // .qvn file begins with, is a sealed file cut short.
    return first.starts_with(signature) || (first.size() >= 3 && signature.starts_with(first));
}

std::unique_ptr<IFormatReader> CSealedFormat::NewReader() const {
    return std::make_unique<CSealedReader>(*this);
}

void CSealedFormat::Write(CArchive& ar, const CString& user, const CSecret& password,
                          ITextPayload& view) const {
    // The key is derived from the password's bytes where they lie, in
    // locked memory.
    WriteSealedFile(ar, user, password.View(), view);
}
