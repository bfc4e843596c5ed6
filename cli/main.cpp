// qvn: the command-line tool for .qvn files.
#include "cli/CCommandLine.h"
#include "cli/CQvnTool.h"
#include "cli/LocaleText.h"
#include "cli/QvnResult.h"
#include "platform/file/ProcessHardening.h"
#include "platform/file/StandardDescriptors.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Before anything is opened: a closed standard descriptor would be taken
    // by the next descriptor made (a file being written, qvn login's signal
    // descriptor taken for its standard input).
    if (!OpenStandardDescriptors())
        return kExitFailure;
    // Every command but info handles a password or deciphered text: no core
    // of them, and no other process reads them.
    HardenProcess();
    localetext::Init();
    auto commandLine = CCommandLine::Parse(argc, argv);
    if (!commandLine.Ok()) {
        std::fprintf(stderr, "qvn: %s\n", commandLine.Failure().m_strMessage.c_str());
        return commandLine.Failure().m_nExitCode;
    }
    CQvnTool tool(std::move(commandLine.Value()));
    return tool.Run();
}
