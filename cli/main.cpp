// qvn: the command-line tool for .qvn files.
#include "cli/CCommandLine.h"
#include "cli/CQvnTool.h"
#include "cli/LocaleText.h"

#include <cstdio>

int main(int argc, char** argv) {
    localetext::Init();
    auto commandLine = CCommandLine::Parse(argc, argv);
    if (!commandLine.Ok()) {
        std::fprintf(stderr, "qvn: %s\n", commandLine.Failure().m_strMessage.c_str());
        return commandLine.Failure().m_nExitCode;
    }
    CQvnTool tool(std::move(commandLine.Value()));
    return tool.Run();
}
