// qvn cat FILE: the deciphered text to standard output. A sealed file's text
// is UTF-8 in every locale (--utf8 changes nothing for it); a .qvn file's is
// Windows-1252 unless --utf8.

#include "cli/CQvnTool.h"

#include "cli/LineBreaks.h"
#include "cli/StandardStreams.h"
#include "platform/file/CodePage.h"

#include <unistd.h>

CStatus CQvnTool::RunCat() {
    auto doc = ReadDocument();
    if (!doc.Ok())
        return doc.Failure();
    std::string text = std::move(doc.Value().m_strText);
    if (m_cl.m_bLf)
        text = CrLfToLf(text);
    if (m_cl.m_bUtf8 && doc.Value().m_alphabet == ETextAlphabet::codePage)
        text = codepage::Utf8FromBytes(text);
    return WriteAll(STDOUT_FILENO, text, TextId::qvnStandardOutput);
}
