#include "format/qvn/CQvnFormat.h"

#include "format/qvn/CQvnReader.h"
#include "format/qvn/DocumentFile.h"

bool CQvnFormat::IsFormatOf(std::string_view first) const {
    // FF FF FF: a long user name of 0xFFFF bytes, which no .qvn reader takes.
    return first.substr(0, 3) != std::string_view("\xFF\xFF\xFF", 3);
}

std::unique_ptr<IFormatReader> CQvnFormat::NewReader() const {
    return std::make_unique<CQvnReader>(*this);
}

void CQvnFormat::Write(CArchive& ar, const CString& user, const CSecret& password,
                       ITextPayload& view) const {
    // The cipher keys on the secret's own bytes: no copy of them is made.
    WriteDocumentFile(ar, user, password.View(), view);
}
