// qvn seal FILE and qvn unseal FILE: FILE rewritten in the other format with
// its own user name and password, settled first as an open settles it. A
// sealed file is never written without a password: a file that has none is
// refused, so its text never stands behind a key anyone can derive.

#include "cli/CQvnTool.h"

CStatus CQvnTool::RunSeal() {
    auto doc = ReadDocument();
    if (!doc.Ok())
        return doc.Failure();
    if (doc.Value().m_password.IsEmpty())
        return Failure(InFile("a sealed file needs a password; give the file one with qvn "
                              "passwd first; nothing was written"));
    return WriteDocument(doc.Value().m_strUser, doc.Value().m_password, doc.Value().m_strText,
                         true);
}

CStatus CQvnTool::RunUnseal() {
    auto doc = ReadDocument();
    if (!doc.Ok())
        return doc.Failure();
    return WriteDocument(doc.Value().m_strUser, doc.Value().m_password, doc.Value().m_strText,
                         false);
}
