#include "platform/file/TextPayload.h"

#include "platform/file/Exceptions.h"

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
