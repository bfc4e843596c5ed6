/*
 * Turns argv into one checked CCommandLine, or a usage failure, and builds the help texts. Parse
 * first looks for a request for help, then sorts the arguments into operands and options, settles
 * the command from the operands, and only then checks and converts the options. The tables
 * kCommands and kOptions and the function Allows serve both parsing and help, so a change there
 * shows in both. CommandHelpText cuts a command's entries and sections out of UsageText by their
 * indentation and titles, so the code depends on that layout.
 */
#include "cli/CCommandLine.h"

#include "cli/LocaleText.h"
#include "platform/file/FullPath.h"
#include "texts/TextTable.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <vector>

namespace {

using Command = CCommandLine::Command;

struct CommandName {
    std::string_view name;
    Command command;
    // True makes Parse expect two operands, the command and its file, and puts FILE into the usage
    // line of the command's help.
    bool bNeedsFile;
};

// help and version are not in the table because Parse handles them itself. FindCommand("help")
// therefore gives null, and qvn help help is answered as an unknown command.
constexpr CommandName kCommands[] = {
    {"info", Command::info, true},    {"cat", Command::cat, true},
    {"write", Command::write, true},  {"passwd", Command::passwd, true},
    {"seal", Command::seal, true},    {"unseal", Command::unseal, true},
    {"login", Command::login, false},
};

// The values index the array `given` in Parse, so they must run from 0 without gaps and optCount
// must stay last. Their order is also the order in which Parse checks the options, and so decides
// which error is reported when there are several.
enum Option {
    optUser,
    optPasswordFd,
    optNewPasswordFd,
    optLf,
    optUtf8,
    optBytes,
    optStrong,
    optIdle,
    optMax,
    optLogoutOnLock,
    optCount
};

struct OptionName {
    std::string_view name;
    Option option;
    // True takes the value from behind "=" or from the next argument; false makes an "=" value an
    // error.
    bool bTakesValue;
};

// Names carry their dashes and are compared whole, so an abbreviation such as --pass is an unknown
// option. CommandHelpText lists a command's options in this order.
constexpr OptionName kOptions[] = {
    {"--user", optUser, true},
    {"--password-fd", optPasswordFd, true},
    {"--new-password-fd", optNewPasswordFd, true},
    {"--lf", optLf, false},
    {"--utf8", optUtf8, false},
    {"--bytes", optBytes, false},
    {"--strong", optStrong, false},
    {"--idle", optIdle, true},
    {"--max", optMax, true},
    {"--logout-on-lock", optLogoutOnLock, false},
};

// Which options each command takes.
bool Allows(Command command, Option option) {
    switch (command) {
    case Command::cat:
        return option == optPasswordFd || option == optLf || option == optUtf8 ||
               option == optBytes;
    case Command::write:
        return option == optUser || option == optPasswordFd || option == optLf ||
               option == optUtf8 || option == optBytes || option == optStrong;
    case Command::passwd:
        return option == optUser || option == optPasswordFd || option == optNewPasswordFd;
    case Command::seal:
    case Command::unseal:
        return option == optPasswordFd;
    case Command::login:
        return option == optUser || option == optPasswordFd || option == optIdle ||
               option == optMax || option == optLogoutOnLock;
    // info, help and version take no options. A new command lands here too, and has every option
    // refused until it gets a case of its own.
    default:
        return false;
    }
}

// A usage error's message, with the hint where to read more.
CFailure UsageError(const std::string& message) {
    return UsageFailure(message + " " + Text(TextId::qvnSeeHelp));
}

const CommandName* FindCommand(std::string_view name) {
    for (const auto& c : kCommands)
        if (c.name == name)
            return &c;
    return nullptr;
}

std::string_view NameOf(Command command) {
    for (const auto& c : kCommands)
        if (c.command == command)
            return c.name;
    // Only help and version have no entry in kCommands, so both get this name.
    return "help";
}

// --help or -h among the options: the help of the command named first (qvn
// write --help), or the overview when none is.
std::optional<CCommandLine> HelpAsked(int argc, const char* const* argv) {
    // Runs over the arguments before Parse judges any of them, so qvn write --bogus --help shows
    // the help for write and not an unknown option error.
    bool bHelp = false;
    const CommandName* topic = nullptr;
    bool bOperandSeen = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Behind "--" the word --help is an operand: qvn cat -- --help reads a file of that name.
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h") {
            bHelp = true;
        } else if (!bOperandSeen && (arg.size() < 2 || arg[0] != '-')) {
            // Only the first operand can name the topic. In qvn nosuch write --help that is
            // nosuch, FindCommand gives null, and the overview is shown, not the help for write.
            bOperandSeen = true;
            topic = FindCommand(arg);
        }
    }
    if (!bHelp)
        return std::nullopt;
    CCommandLine cl;
    cl.m_command = Command::help;
    if (topic)
        cl.m_helpTopic = topic->command;
    return cl;
}

// Accepts a descriptor only if it is open now, so that a wrong one is reported while the command
// line is still being parsed.
CResult<int> ParseDescriptor(std::string_view option, const std::string& value) {
    // strtol would accept leading blanks and a sign, so anything but decimal digits is refused
    // first, and n cannot be negative below. The empty value needs its own test because
    // find_first_not_of finds nothing in it.
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return UsageError(
            FormatText(Text(TextId::qvnNeedsDescriptor), option, localetext::DisplayPath(value)));
    // strtol reports an overflow through errno but does not clear it on success, so an older error
    // would otherwise be taken for one.
    errno = 0;
    long n = std::strtol(value.c_str(), nullptr, 10);
    // A long can hold more than an int. Where it has 64 bits, 4294967296 would pass strtol and
    // shrink to 0 in the cast below, which is standard input.
    if (errno != 0 || n > INT_MAX)
        return UsageFailure(
            FormatText(Text(TextId::qvnNoSuchDescriptor), option, localetext::DisplayPath(value)));
    int fd = static_cast<int>(n);
    // F_GETFD changes nothing and fails when the descriptor is not open, which makes it a plain
    // test.
    if (::fcntl(fd, F_GETFD) < 0)
        return UsageFailure(std::string(option) + " " + value + ": " + std::strerror(errno));
    return fd;
}

// Minutes: 0 (never) up to a year.
CResult<unsigned> ParseMinutes(std::string_view option, const std::string& value) {
    // 527040 minutes, a leap year; this value itself is still accepted.
    constexpr long kMaxMinutes = 366L * 24 * 60;
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
        return UsageError(
            FormatText(Text(TextId::qvnNeedsMinutes), option, localetext::DisplayPath(value)));
    // Leading zeros aside, more than nine digits is more than a year.
    const std::size_t first = std::min(value.find_first_not_of('0'), value.size());
    // Digits are counted before converting, so strtol cannot overflow even where long has 32 bits:
    // nine digits are at most 999999999. 0000000005 has one digit left after its zeros and gives
    // 5; 1000000000 has ten and becomes 527041, just over the limit. For 000, `first` equals the
    // size and strtol reads an empty string as 0.
    const long n = value.size() - first > 9 ? kMaxMinutes + 1
                                            : std::strtol(value.c_str() + first, nullptr, 10);
    if (n > kMaxMinutes)
        return UsageError(FormatText(Text(TextId::qvnMoreThanAYear), option, value));
    return static_cast<unsigned>(n);
}

} // namespace

CResult<CCommandLine> CCommandLine::Parse(int argc, const char* const* argv) {
    CCommandLine cl;
    std::optional<Command> command;
    bool bNeedsFile = false;
    std::vector<std::string> operands;
    // What was given for each option, indexed by Option. bGiven is kept apart from the value
    // because an empty value counts: --user= asks for an empty user name, which is not the same as
    // no --user. spelling is the name without "=value", for messages.
    struct Given {
        bool bGiven = false;
        std::string value;
        std::string spelling;
    } given[optCount];

    // Comes before the loop so that help also wins over --version, which returns from inside it.
    if (auto help = HelpAsked(argc, argv))
        return std::move(*help);
    bool bOptionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // A lone "-" and an empty argument count as operands, as does whatever follows "--".
        if (bOptionsEnded || arg.size() < 2 || arg[0] != '-') {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            bOptionsEnded = true;
            continue;
        }
        // Returns at once: arguments after --version are not looked at, while an unknown option
        // before it has already failed.
        if (arg == "--version") {
            cl.m_command = Command::version;
            return cl;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Only long options are split, at their first "=": --user=a=b gives the name --user and
        // the value a=b, whereas -x=1 stays whole and is reported as unknown.
        if (auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionName* found = nullptr;
        for (const auto& o : kOptions)
            if (o.name == name)
                found = &o;
        if (!found)
            return UsageError(
                FormatText(Text(TextId::qvnUnknownOption), localetext::DisplayPath(arg)));
        // A repeated option overwrites the earlier one, so --user a --user b gives b.
        Given& g = given[found->option];
        g.bGiven = true;
        g.spelling = name;
        if (found->bTakesValue) {
            if (inlineValue) {
                g.value = *inlineValue;
            } else if (i + 1 < argc) {
                // The next argument is taken as it stands, even with a leading dash: --user --lf
                // makes the user name --lf. Advancing i keeps the loop from reading it again as an
                // option.
                g.value = argv[++i];
            } else {
                return UsageError(FormatText(Text(TextId::qvnNeedsValue), name));
            }
        } else if (inlineValue) {
            return UsageError(FormatText(Text(TextId::qvnTakesNoValue), name));
        }
    }

    if (operands.empty())
        return UsageError(Text(TextId::qvnNoCommand));
    if (operands[0] == "help") {
        cl.m_command = Command::help;
        // The word help counts as an operand, so qvn help cat info has three, and the third is
        // named as unexpected.
        if (operands.size() > 2)
            return UsageError(FormatText(Text(TextId::qvnUnexpectedArgument), operands[0],
                                         localetext::DisplayPath(operands[2])));
        if (operands.size() == 2) {
            const CommandName* topic = FindCommand(operands[1]);
            if (!topic)
                return UsageError(FormatText(Text(TextId::qvnHelpUnknownCommand),
                                             localetext::DisplayPath(operands[1])));
            cl.m_helpTopic = topic->command;
        }
        // Options were collected without regard to the command, so help has to refuse them itself;
        // it returns before the loop that asks Allows.
        for (const Given& g : given)
            if (g.bGiven)
                return UsageError(
                    FormatText(Text(TextId::qvnTakesNoOption), operands[0], g.spelling));
        return cl;
    }
    if (const CommandName* c = FindCommand(operands[0])) {
        command = c->command;
        bNeedsFile = c->bNeedsFile;
    }
    if (!command)
        return UsageError(
            FormatText(Text(TextId::qvnUnknownCommand), localetext::DisplayPath(operands[0])));
    cl.m_command = *command;
    // The command is an operand too, so operands[expected] is the first one too many: for qvn
    // login x, expected is 1 and the message names x.
    const std::size_t expected = bNeedsFile ? 2 : 1;
    if (operands.size() < expected)
        return UsageError(FormatText(Text(TextId::qvnNeedsFile), operands[0]));
    if (operands.size() > expected)
        return UsageError(FormatText(Text(TextId::qvnUnexpectedArgument), operands[0],
                                     localetext::DisplayPath(operands[expected])));
    if (bNeedsFile) {
        cl.m_strFile = operands[1];
        // An empty argument, as in qvn cat "", passes the count above, so it is refused here
        // before FullPath gets it.
        if (cl.m_strFile.empty())
            return UsageError(FormatText(Text(TextId::qvnNeedsFileNotEmpty), operands[0]));
        cl.m_strPath = FullPath(cl.m_strFile);
    }

    // Has to wait until the command is known, since an option may stand in front of it. The order
    // is that of Option, not of the command line: qvn info --lf --user x complains about --user.
    for (int o = 0; o < optCount; ++o) {
        const Given& g = given[o];
        if (!g.bGiven)
            continue;
        if (!Allows(cl.m_command, static_cast<Option>(o)))
            return UsageError(FormatText(Text(TextId::qvnTakesNoOption), operands[0], g.spelling));
        switch (static_cast<Option>(o)) {
        case optUser:
            cl.m_strUser = g.value;
            break;
        case optPasswordFd:
        case optNewPasswordFd: {
            auto fd = ParseDescriptor(g.spelling, g.value);
            if (!fd.Ok())
                return fd.Failure();
            (o == optPasswordFd ? cl.m_nPasswordFd : cl.m_nNewPasswordFd) = fd.Value();
            break;
        }
        case optLf:
            cl.m_bLf = true;
            break;
        // Settled together after the loop, because the result depends on both options and on the
        // locale.
        case optUtf8:
        case optBytes:
            break;
        case optStrong:
            cl.m_bStrong = true;
            break;
        case optIdle:
        case optMax: {
            auto minutes = ParseMinutes(g.spelling, g.value);
            if (!minutes.Ok())
                return minutes.Failure();
            (o == optIdle ? cl.m_nIdleMinutes : cl.m_nMaxMinutes) = minutes.Value();
            break;
        }
        case optLogoutOnLock:
            cl.m_bLogoutOnLock = true;
            break;
        default:
            break;
        }
    }
    // Only cat and write get here with both options, since Allows has refused them for the other
    // commands. The order in which they were given does not matter.
    if (given[optUtf8].bGiven && given[optBytes].bGiven)
        return UsageError(FormatText(Text(TextId::qvnUtf8OrBytes), operands[0]));
    // --utf8 gives true and --bytes false; the locale decides only when neither is given.
    cl.m_bUtf8 = given[optUtf8].bGiven || (!given[optBytes].bGiven && localetext::CodesetIsUtf8());
    // write reads its text from standard input, so descriptor 0 cannot supply the password as
    // well. Without --password-fd the optional is empty and does not equal 0.
    if (cl.m_command == Command::write && cl.m_nPasswordFd == 0)
        return UsageError(Text(TextId::qvnPasswordFdNotZero));
    return cl;
}

// CommandHelpText searches this text, so its layout must hold: a command's entry starts with two
// spaces, qvn, the name and a space; an option's with two spaces, the name and a space; their
// further lines are indented deeper; section titles stand alone at the margin. An entry that
// departs from this drops out of the command's help without any error.
std::string UsageText() {
    // The text names "format: sealed (...)", so its delimiter is not ")".
    // The messages it quotes are the text table's.
    return R"usage(Usage: qvn COMMAND [OPTION]... [FILE]
Read, write and inspect QUORVANE documents (.qvn files, plain or sealed) from
the command line. Every file qvn writes opens in the editor, and every file
the editor writes qvn reads.

Commands:
  qvn info FILE      print the file's format and user name; for a .qvn file
                     its stored password checksum and body length, as the
                     lines "format: .qvn", "user name: NAME", "checksum: N"
                     (signed decimal) and "body length: M"; for a sealed
                     file "format: sealed (Argon2id, XChaCha20-Poly1305)",
                     "user name: NAME", "passes: N", "memory: N KiB" and
                     "ciphertext length: M". Needs no password. Control
                     characters in the name are shown as \xNN.
  qvn cat FILE       write the deciphered text of FILE to standard output,
                     exactly its bytes and nothing else
  qvn write FILE     read text from standard input and write it to FILE,
                     enciphered with a new password; an existing FILE is
                     replaced atomically (its old password is not needed)
                     and keeps its permission bits
  qvn passwd FILE    give FILE a new user name and password; the text and
                     the format stay as they are
  qvn seal FILE      rewrite FILE sealed, with its user name and password:
                     strong encryption (Argon2id, XChaCha20-Poly1305);
                     such a file opens only in this version or later
  qvn unseal FILE    rewrite a sealed FILE as a .qvn file, with its user name
                     and password
  qvn login          hold a default user name and password for every editor
                     and qvn of this user, as the editor's login mode does,
                     until standard input ends (Ctrl-D) or qvn gets SIGINT,
                     SIGTERM, SIGHUP or SIGQUIT; prints one line
                     ")usage" +
           Text(TextId::loggedInAs) + R"usage( NAME ..." once the
                     pair is held, and exits 0 after logging out; when
                     --idle, --max or --logout-on-lock ends the login it
                     prints one more line saying why, and exits 0
  qvn help [COMMAND] show this help, or the help of COMMAND alone (as
                     qvn COMMAND --help does), and exit
  qvn --help, -h     show this help and exit
  qvn --version      show the version and exit

Options:
  --user NAME           write, passwd, login: the user name (at most 20
                        characters). Default for write and login: empty;
                        for passwd: the file's own user name.
  --password-fd N       cat, passwd, seal, unseal: read the file's password
                        from descriptor N; write, login: read the password
                        to use from N.
                        The password runs to the first newline or the end of
                        the input, the newline not included.
  --new-password-fd N   passwd: read the new password from descriptor N (it
                        may be the same descriptor as --password-fd; the
                        first line is then the old password, the next the
                        new one)
  --lf                  cat: write each CR LF line break as LF;
                        write: turn each LF into a CR LF line break
  --utf8                cat: convert the text from Windows-1252 to UTF-8;
                        write: convert UTF-8 input to Windows-1252, refusing
                        a character that Windows-1252 lacks (named as U+XXXX
                        with its line; nothing is written). The default where
                        the locale's codeset is UTF-8
  --bytes               cat, write: a .qvn file's text as its bytes
                        (Windows-1252), unconverted. The default where the
                        locale's codeset is not UTF-8
  --strong              write: write a sealed file; it needs a password
  --idle MIN            login: log out once MIN minutes have passed since
                        an editor or qvn last got the pair (0, the default:
                        never)
  --max MIN             login: log out MIN minutes after logging in, used or
                        not (0, the default: never); both count time spent
                        suspended
  --logout-on-lock      login: log out when the desktop session locks (the
                        screen saver becomes active, or logind locks the
                        session)

Passwords:
  A password is never taken from the command line or the environment;
  prompts and typed passwords use the terminal (/dev/tty), never standard
  input or output. To read a file, qvn uses the password from --password-fd
  when it is given; else the pair held by 'qvn login' or the editor's login
  mode, when its user name is exactly the file's (letter case counts) and
  its password fits the file (a .qvn file's checksum; a sealed file's
  ciphertext opens with it); else it asks on the terminal with
  echo off, once. A new password (write, passwd) is asked for twice, the
  second time as the verification; 'qvn login' asks once. Without a
  terminal and without a descriptor, qvn stops with an error; give an empty
  password with, for example, --password-fd 3 3</dev/null.

  User names and passwords are text in the locale's encoding (UTF-8 in the
  C locale too) and are converted to Windows-1252 exactly as the editor
  converts what is typed into its dialogs; a character that Windows-1252
  lacks is refused. Each may have at most 20 characters.

Text:
  A .qvn file's text is Windows-1252 with CR LF line breaks. Where the
  locale's codeset is UTF-8, cat and write convert it to and from UTF-8, as
  --utf8 does; in other locales, and with --bytes, it passes as raw bytes.
  --lf converts the line breaks. A document holds at most 43008 bytes of
  text, counted after the --lf conversion; a longer text is refused before
  FILE is touched.

Exit status:
  0  success
  1  failure: one line on standard error, "qvn: FILE: " and the reason, with
     the editor's own texts where it has one, such as
     ")usage" +
           Text(TextId::unexpectedFormat) + R"usage("
     ")usage" +
           Text(TextId::invalidCredentials) + R"usage("
     ")usage" +
           Text(TextId::diskFull) + R"usage(";
     a failed write, passwd, seal or unseal leaves the old FILE byte for byte
  2  usage error

Example, showing .qvn files (plain or sealed) as text in git diff:
  git config diff.qvn.textconv "qvn cat --lf --utf8"
  echo '*.qvn diff=qvn' >> .gitattributes
)usage";
}

namespace {

// The views point into `text`, so the string behind it must outlive them; CommandHelpText keeps it
// in a local. Blank lines are kept, because they end a list in AppendEntry, but a final newline
// adds no extra line.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        // After a last line without a newline, end + 1 would be one more than the size, and
        // remove_prefix must not go past the end.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

bool StartsWith(std::string_view line, std::string_view prefix) {
    // substr stops at the end of the line, so a line shorter than the prefix simply compares
    // unequal.
    return line.substr(0, prefix.size()) == prefix;
}

// The entry of the overview's list that starts with `head`: its first line
// and the lines after it up to the next entry (a line starting with
// `entryStart`) or the list's end (a blank line).
void AppendEntry(std::string& out, const std::vector<std::string_view>& lines,
                 std::string_view head, std::string_view entryStart) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Callers end `head` with a space, so that a name cannot match a longer one that begins
        // with it.
        if (!StartsWith(lines[i], head))
            continue;
        out.append(lines[i]).append("\n");
        for (++i; i < lines.size() && !lines[i].empty() && !StartsWith(lines[i], entryStart); ++i)
            out.append(lines[i]).append("\n");
        // Stopping at the first match matters: the Text section also has a line starting with "
        // --lf ", and it comes after the option's own entry.
        return;
    }
}

// The overview's section under `title` (a line of its own, not indented), up
// to the next title.
void AppendSection(std::string& out, const std::vector<std::string_view>& lines,
                   std::string_view title) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != title)
            continue;
        std::string section(lines[i]);
        section += "\n";
        // A blank line does not end a section, since Passwords has one between its paragraphs; a
        // line starting in the first column does. empty() is tested first because [0] needs a
        // character.
        for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] == ' '); ++i)
            section.append(lines[i]).append("\n");
        // The blank line before the next title was collected as well; it is cut so that the
        // section ends in a single newline. The size test keeps size() - 2 from wrapping around.
        while (section.size() > 1 && section[section.size() - 2] == '\n')
            section.pop_back();
        out += "\n" + section;
        return;
    }
}

} // namespace

// For cat this gives "Usage: qvn cat [OPTION]... FILE", the command's entry, the entries of
// --password-fd, --lf, --utf8 and --bytes, and then the sections Passwords, Text and Exit status.
std::string CommandHelpText(CCommandLine::Command command) {
    const std::string overview = UsageText();
    const std::vector<std::string_view> lines = Lines(overview);
    const std::string name(NameOf(command));
    // Null for help and version; the usage line then shows no FILE.
    const CommandName* c = FindCommand(name);
    std::vector<const OptionName*> options;
    for (const auto& o : kOptions)
        if (Allows(command, o.option))
            options.push_back(&o);

    std::string out = "Usage: qvn " + name + (options.empty() ? "" : " [OPTION]...") +
                      (c && c->bNeedsFile ? " FILE" : "") + "\n\n";
    AppendEntry(out, lines, "  qvn " + name + " ", "  qvn ");
    if (!options.empty()) {
        out += "\nOptions:\n";
        for (const OptionName* o : options)
            AppendEntry(out, lines, "  " + std::string(o->name) + " ", "  --");
    }
    // info needs no password, so the rules for them are left out of its help.
    if (command != Command::info)
        AppendSection(out, lines, "Passwords:");
    if (command == Command::cat || command == Command::write)
        AppendSection(out, lines, "Text:");
    AppendSection(out, lines, "Exit status:");
    out += "\nqvn --help shows every command; man qvn has the rest.\n";
    return out;
}
