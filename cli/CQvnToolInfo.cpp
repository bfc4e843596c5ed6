// qvn info FILE: the format with its version and the user name, without any
// password, then what the format's header says: for a .qvn file the stored
// checksum and the body length, for a sealed file its key derivation's
// limits and its ciphertext length.

#include "cli/CQvnTool.h"

#include "cli/LocaleText.h"
#include "cli/StandardStreams.h"
#include "format/registry/FormatRegistry.h"
#include "platform/file/CArchive.h"
#include "platform/file/CFile.h"
#include "platform/file/Exceptions.h"

#include <unistd.h>

CStatus CQvnTool::RunInfo() {
    CString user;
    std::unique_ptr<IFormatReader> reader;
    std::vector<FormatFact> facts;
    try {
        CFile file;
        file.OpenForRead(m_cl.m_strPath);
        WarnOfSaveCopy();
        CArchive ar(&file, CArchive::load);
        // A sealed file's header read takes in the ciphertext as well; each
        // format refuses what the editor refuses, deciphering nothing.
        reader = formats::ReadHeader(ar, user);
        facts = reader->ReadFacts(ar);
    } catch (const CException& e) {
        return OpenFailure(e);
    }
    std::string out = "format: " + reader->GetDescription() + "\n" +
                      "user name: " + localetext::DisplayFromBytes(user.View()) + "\n";
    for (const FormatFact& fact : facts)
        out += fact.first + ": " + fact.second + "\n";
    return WriteAll(STDOUT_FILENO, out, TextId::qvnStandardOutput);
}
