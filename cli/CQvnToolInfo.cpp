// qvn info FILE: the format and the user name, without any password; for a
// .qvn file the stored checksum and the body length, for a sealed file its
// key derivation's limits and its ciphertext length.

#include "cli/CQvnTool.h"

#include "cipher/CDocumentReader.h"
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
    CDocumentReader reader;
    std::uint32_t bodyLength = 0;
    try {
        CFile file;
        file.OpenForRead(m_cl.m_strPath);
        WarnOfSaveCopy();
        CArchive ar(&file, CArchive::load);
        // A sealed file's header read takes in the ciphertext as well and
        // refuses what the editor refuses, deriving nothing.
        reader.ReadHeader(ar, user);
        if (!reader.IsSealed()) {
            // Stage the body as the reader does, without deciphering it, so
            // that a file the editor cannot open for its length fails here
            // the same way.
            CMemFile stage(kStageGrowBytes);
            bodyLength = ReadDocumentStage(ar, stage);
            if (bodyLength < sizeof(std::uint32_t)) // no room for the text length
                AfxThrowArchiveException(CArchiveException::endOfFile);
        }
    } catch (const CException& e) {
        return OpenFailure(e);
    }
    const std::string name = "user name: " + localetext::DisplayFromBytes(user.View()) + "\n";
    std::string out;
    if (reader.IsSealed()) {
        const CSealedLimits& limits = reader.GetLimits();
        out = "format: sealed (Argon2id, XChaCha20-Poly1305)\n" + name +
              "passes: " + std::to_string(limits.m_nOpsLimit) + "\n" +
              "memory: " + std::to_string(limits.m_nMemLimitKiB) + " KiB\n" +
              "ciphertext length: " + std::to_string(reader.GetCiphertextLength()) + "\n";
    } else {
        out = "format: .qvn\n" + name + "checksum: " + std::to_string(reader.GetChecksum()) + "\n" +
              "body length: " + std::to_string(bodyLength) + "\n";
    }
    return WriteAll(STDOUT_FILENO, out, "standard output");
}
