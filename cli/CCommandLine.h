#pragma once
// qvn's command line: one command, its file, and the options. A password is
// never among the arguments: it comes from a descriptor or the terminal.

#include "cli/QvnResult.h"

#include <optional>
#include <string>

class CCommandLine {
public:
    enum class Command { help, version, info, cat, write, passwd, seal, unseal, login };

    // Parses argv[1..]. Options may stand before or after the command and
    // its file; "--" ends the options. A wrong command line gives a usage
    // failure (exit code 2) whose message says what is wrong.
    static CResult<CCommandLine> Parse(int argc, const char* const* argv);

    Command m_command = Command::help;
    // help: the command whose help is asked for (qvn help CMD, qvn CMD
    // --help); none for the overview.
    std::optional<Command> m_helpTopic;
    std::string m_strFile; // info, cat, write, passwd, seal, unseal
    // m_strFile by the editor's path rule (platform/file/FullPath.h): what
    // is opened and written; messages name m_strFile as given.
    std::string m_strPath;
    std::optional<std::string> m_strUser; // --user, as given (locale text)
    std::optional<int> m_nPasswordFd;     // --password-fd
    std::optional<int> m_nNewPasswordFd;  // --new-password-fd
    bool m_bLf = false;                   // --lf
    // cat, write: a .qvn document's text as UTF-8 (--utf8, and the default
    // where the locale's codeset is UTF-8) or as its bytes (--bytes, and the
    // default in every other locale).
    bool m_bUtf8 = false;
    bool m_bStrong = false;       // --strong: write a sealed file
    unsigned m_nIdleMinutes = 0;  // login --idle: 0 never
    unsigned m_nMaxMinutes = 0;   // login --max: 0 never
    bool m_bLogoutOnLock = false; // login --logout-on-lock
};

// The overview that qvn --help and qvn help print: every command, option
// and rule.
std::string UsageText();

// One command's help (qvn help CMD, qvn CMD --help): its usage line, what
// it does, the options it takes and the overview's rules that concern it.
std::string CommandHelpText(CCommandLine::Command command);
