// qvn info FILE: the user name, the stored checksum and the body length,
// without any password.

#include "cli/CQvnTool.h"

#include "cipher/DocumentFile.h"
#include "cli/LocaleText.h"
#include "cli/StandardStreams.h"
#include "platform/file/CArchive.h"
#include "platform/file/CFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/Exceptions.h"

#include <unistd.h>

CStatus CQvnTool::RunInfo() {
    CString user;
    std::int32_t stored = 0;
    std::uint32_t bodyLength = 0;
    try {
        CFile file;
        file.OpenForRead(m_cl.m_strFile);
        CArchive ar(&file, CArchive::load);
        stored = ReadDocumentHeader(ar, user);
        // Stage the body as the reader does, without deciphering it, so that a
        // file the editor cannot open for its length fails here the same way.
        CMemFile stage(kStageGrowBytes);
        bodyLength = ReadDocumentStage(ar, stage);
        if (bodyLength < sizeof(std::uint32_t)) // no room for the text length
            AfxThrowArchiveException(CArchiveException::endOfFile);
    } catch (const CException& e) {
        return OpenFailure(e);
    }
    std::string out = "user name: " + localetext::DisplayFromBytes(user.View()) + "\n" +
                      "checksum: " + std::to_string(stored) + "\n" +
                      "body length: " + std::to_string(bodyLength) + "\n";
    return WriteAll(STDOUT_FILENO, out, "standard output");
}
