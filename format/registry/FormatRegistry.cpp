#include "format/registry/FormatRegistry.h"

#include "format/qvn/CQvnFormat.h"
#include "format/sealed/CSealedFormat.h"
#include "platform/file/Exceptions.h"

namespace formats {
namespace {

const CQvnFormat kQvn;
const CSealedFormat kSealed;

// One entry for each format. The .qvn format, which has no signature, takes
// what no other format's first bytes claim, and is asked last.
const IDocumentFormat* const kFormats[] = {&kSealed, &kQvn};

} // namespace

std::span<const IDocumentFormat* const> All() {
    return kFormats;
}

const IDocumentFormat& Default() {
    return kQvn;
}

const IDocumentFormat& Strong() {
    return kSealed;
}

const IDocumentFormat* FormatOf(std::string_view first) {
    for (const IDocumentFormat* format : kFormats)
        if (format->IsFormatOf(first))
            return format;
    return nullptr;
}

std::unique_ptr<IFormatReader> ReadHeader(CArchive& ar, CString& user) {
    user.Empty();
    char first[kFormatProbeBytes];
    const std::uint32_t got = ar.Peek(first, sizeof first);
    const IDocumentFormat* format = FormatOf(std::string_view(first, got));
    if (!format)
        AfxThrowArchiveException(CArchiveException::badIndex);
    std::unique_ptr<IFormatReader> reader = format->NewReader();
    reader->ReadHeader(ar, user);
    return reader;
}

} // namespace formats
