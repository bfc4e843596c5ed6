#include "cli/CQvnTool.h"

#include "cipher/Cipher.h"
#include "cipher/DocumentFile.h"
#include "cipher/TextBuffer.h"
#include "cli/LineBreaks.h"
#include "cli/LocaleText.h"
#include "cli/SecretLine.h"
#include "login_api/Login.h"
#include "platform/file/CArchive.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CodePage.h"
#include "platform/file/Exceptions.h"
#include "platform/file/ProcessHardening.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef QV_VERSION
#define QV_VERSION "unknown"
#endif

namespace {

// The system's own texts.
constexpr const char* kMsgInvalidCredentials = "Invalid username and/or password.";
constexpr const char* kMsgTooLong = "Please enter no more than 20 characters.";
constexpr const char* kMsgNoMatch = "Password does not match the verification.";
constexpr const char* kMsgRemember =
    "Make sure that you remember the password! After the file is saved it can not be "
    "decrypted without the correct password.";
constexpr const char* kMsgDefaultCaption = "Default decryprion pasword";
constexpr const char* kMsgDefaultHint =
    "This password will be tried every time you open a Quorvane file. Upon failure you will "
    "be asked for alternative password.";
constexpr const char* kMsgLoggedIn = "You are currently logged in as:";

// The dialogs' limit for a user name and for a password.
constexpr std::size_t kMaxCredentialLength = 20;

// Signals that end `qvn login` (and log out) instead of killing it.
constexpr int kLogoutSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// A CString copy of a secret for the library's calls, zeroed when it goes.
class CSecretString {
public:
    explicit CSecretString(const CSecret& secret) : m_str(secret.Bytes()) {}
    ~CSecretString() { m_str.Wipe(); }
    CSecretString(const CSecretString&) = delete;
    CSecretString& operator=(const CSecretString&) = delete;
    CString& Get() { return m_str; }

private:
    CString m_str;
};

std::int32_t ChecksumOf(const CSecret& password) {
    CSecretString copy(password);
    return PasswordChecksum(copy.Get());
}

std::string FileReason(const CFileException& e) {
    if (e.m_cause == CFileException::notRegularFile)
        return "not a regular file";
    if (e.m_lOsError != 0)
        return std::strerror(e.m_lOsError);
    if (e.m_cause == CFileException::endOfFile)
        return "unexpected end of file";
    return "input/output error";
}

CStatus WriteAll(int fd, std::string_view bytes, const char* what) {
    while (!bytes.empty()) {
        ssize_t r = ::write(fd, bytes.data(), bytes.size());
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Failure(std::string(what) + ": " + std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(r));
    }
    return std::nullopt;
}

// Reads standard input, at most `limit` bytes; *pbMore tells whether more
// was there.
CResult<std::string> ReadStandardInput(std::size_t limit, bool* pbMore) {
    std::string data;
    *pbMore = false;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Failure(std::string("standard input: ") + std::strerror(errno));
        }
        if (r == 0)
            break;
        data.append(buf, static_cast<std::size_t>(r));
        if (data.size() > limit) {
            data.resize(limit);
            *pbMore = true;
            break;
        }
    }
    return data;
}

} // namespace

int CQvnTool::Run() {
    CStatus status;
    switch (m_cl.m_command) {
    case CCommandLine::Command::help:
        status = WriteAll(STDOUT_FILENO, UsageText(), "standard output");
        break;
    case CCommandLine::Command::version:
        status = WriteAll(STDOUT_FILENO, "qvn " QV_VERSION "\n", "standard output");
        break;
    case CCommandLine::Command::info:
        status = RunInfo();
        break;
    case CCommandLine::Command::cat:
        status = RunCat();
        break;
    case CCommandLine::Command::write:
        status = RunWrite();
        break;
    case CCommandLine::Command::passwd:
        status = RunPasswd();
        break;
    case CCommandLine::Command::login:
        status = RunLogin();
        break;
    }
    if (!status)
        return kExitSuccess;
    std::fprintf(stderr, "qvn: %s\n", status->m_strMessage.c_str());
    return status->m_nExitCode;
}

CFailure CQvnTool::OpenFailure(const CException& e) const {
    if (auto* fe = dynamic_cast<const CFileException*>(&e);
        fe && fe->m_cause != CFileException::diskFull)
        return Failure(InFile(FileReason(*fe)));
    return Failure(InFile(e.ReportText(CException::Operation::open)));
}

CFailure CQvnTool::SaveFailure(const CException& e) const {
    if (auto* fe = dynamic_cast<const CFileException*>(&e);
        fe && fe->m_cause != CFileException::diskFull)
        return Failure(InFile(FileReason(*fe) + "; nothing was written"));
    return Failure(InFile(e.ReportText(CException::Operation::save)));
}

CResult<CString> CQvnTool::UserName(const std::string& localeText) const {
    char32_t bad = 0;
    auto bytes = localetext::CredentialFromLocale(localeText, &bad);
    if (!bytes) {
        if (bad == 0xFFFD)
            return Failure("--user: the name is not valid text in this locale");
        return Failure("--user: Windows-1252 has no character " + codepage::CharacterName(bad));
    }
    if (bytes->size() > kMaxCredentialLength)
        return Failure(std::string("--user: ") + kMsgTooLong);
    return CString(std::move(*bytes));
}

CResult<CSecret> CQvnTool::PasswordFromLocale(const CSecret& typed) const {
    // The character itself is not named: it is part of a secret.
    auto bytes = localetext::CredentialFromLocale(typed.Bytes());
    if (!bytes)
        return Failure("the password holds a character that Windows-1252 lacks");
    CSecret password(std::move(*bytes));
    if (password.Bytes().size() > kMaxCredentialLength)
        return Failure(std::string("password: ") + kMsgTooLong);
    return password;
}

CResult<CSecret> CQvnTool::SettlePassword(const CString& user, std::int32_t stored) {
    if (m_cl.m_nPasswordFd) {
        auto line = ReadSecretLine(*m_cl.m_nPasswordFd, "--password-fd");
        if (!line.Ok())
            return line.Failure();
        auto password = PasswordFromLocale(line.Value());
        if (!password.Ok())
            return password.Failure();
        if (ChecksumOf(password.Value()) != stored)
            return Failure(InFile(kMsgInvalidCredentials));
        return password;
    }

    // The store's pair, taken exactly as the editor takes it: the same user
    // name, letter case included, and a password of the stored checksum.
    char defaultUser[kLoginBufferSize] = {};
    char defaultPassword[kLoginBufferSize] = {};
    CHECK(defaultUser, defaultPassword);
    defaultUser[kLoginBufferSize - 1] = '\0';
    defaultPassword[kLoginBufferSize - 1] = '\0';
    CSecret candidate{std::string(defaultPassword)};
    SecureZero(defaultPassword, sizeof defaultPassword);
    if (user == CString(defaultUser) && ChecksumOf(candidate) == stored)
        return candidate;
    candidate.Wipe();

    if (!m_terminal.Open())
        return Failure(InFile("a password is needed and there is no terminal to ask for it; "
                              "give it with --password-fd N"));
    m_terminal.Say("Enter password for " + m_cl.m_strFile +
                   "\nUsername: " + localetext::DisplayFromBytes(user.View()) + "\n");
    auto typed = m_terminal.ReadPassword("Password: ");
    if (!typed.Ok())
        return typed.Failure();
    if (!typed.Value()) // cancelled, as with the dialog's Cancel
        return Failure(InFile(kMsgInvalidCredentials));
    auto password = PasswordFromLocale(*typed.Value());
    if (!password.Ok())
        return password.Failure();
    if (ChecksumOf(password.Value()) != stored)
        return Failure(InFile(kMsgInvalidCredentials));
    return password;
}

CResult<CSecret> CQvnTool::NewPassword(std::optional<int> fd, const char* option,
                                       const CString& user) {
    if (fd) {
        auto line = ReadSecretLine(*fd, option);
        if (!line.Ok())
            return line.Failure();
        return PasswordFromLocale(line.Value());
    }
    if (!m_terminal.Open())
        return Failure(
            InFile(std::string("a new password is needed and there is no terminal to ask "
                               "for it; give it with ") +
                   option + " N"));
    m_terminal.Say(std::string(kMsgRemember) +
                   "\nUsername: " + localetext::DisplayFromBytes(user.View()) + "\n");
    auto first = m_terminal.ReadPassword("Password: ");
    if (!first.Ok())
        return first.Failure();
    if (!first.Value())
        return Failure(InFile("no password given; nothing was written"));
    auto second = m_terminal.ReadPassword("Verify: ");
    if (!second.Ok())
        return second.Failure();
    if (!second.Value())
        return Failure(InFile("no password given; nothing was written"));
    // The lengths are checked before the match, as the dialog checks them.
    auto password = PasswordFromLocale(*first.Value());
    if (!password.Ok())
        return password.Failure();
    auto verify = PasswordFromLocale(*second.Value());
    if (!verify.Ok())
        return verify.Failure();
    if (password.Value().Bytes() != verify.Value().Bytes())
        return Failure(kMsgNoMatch);
    return password;
}

CResult<CQvnTool::CDocument> CQvnTool::ReadDocument() {
    CDocument doc;
    try {
        CFile file;
        file.OpenForRead(m_cl.m_strFile);
        CArchive ar(&file, CArchive::load);
        std::int32_t stored = ReadDocumentHeader(ar, doc.m_strUser);
        auto password = SettlePassword(doc.m_strUser, stored);
        if (!password.Ok())
            return password.Failure();
        doc.m_password = std::move(password.Value());
        CTextBuffer view;
        CSecretString key(doc.m_password);
        ReadDocumentBody(ar, key.Get(), view);
        doc.m_strText = std::move(view.m_text);
    } catch (const CException& e) {
        return OpenFailure(e);
    }
    return doc;
}

CStatus CQvnTool::WriteDocument(const CString& user, const CSecret& password,
                                const std::string& text) {
    try {
        CAtomicFile file;
        file.Open(m_cl.m_strFile);
        CArchive ar(&file, CArchive::store);
        CTextBuffer view(text);
        CSecretString key(password);
        WriteDocumentFile(ar, user, key.Get(), view);
        ar.Close();
        file.Commit();
    } catch (const CException& e) {
        return SaveFailure(e);
    }
    return std::nullopt;
}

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

CStatus CQvnTool::RunCat() {
    auto doc = ReadDocument();
    if (!doc.Ok())
        return doc.Failure();
    std::string text = std::move(doc.Value().m_strText);
    if (m_cl.m_bLf)
        text = CrLfToLf(text);
    if (m_cl.m_bUtf8)
        text = codepage::Utf8FromBytes(text);
    return WriteAll(STDOUT_FILENO, text, "standard output");
}

CStatus CQvnTool::RunWrite() {
    auto user = UserName(m_cl.m_strUser.value_or(std::string()));
    if (!user.Ok())
        return user.Failure();
    struct stat st {};
    if (::stat(m_cl.m_strFile.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Failure(InFile("not a regular file"));

    // Every Windows-1252 character takes at most 3 bytes of UTF-8, and --lf
    // only lengthens the text, so more input than this cannot fit.
    const std::size_t inputLimit = (m_cl.m_bUtf8 ? 3 : 1) * std::size_t{kMaxTextLength};
    const std::string tooLong = "the text has more than the " + std::to_string(kMaxTextLength) +
                                " bytes a document holds; nothing was written";
    bool bMore = false;
    auto input = ReadStandardInput(inputLimit, &bMore);
    if (!input.Ok())
        return input.Failure();
    if (bMore)
        return Failure(InFile(tooLong));
    std::string text = std::move(input.Value());

    if (m_cl.m_bUtf8) {
        // Line by line, so that a refusal can say where the character stands.
        std::string converted;
        std::size_t start = 0;
        for (std::size_t line = 1; start <= text.size(); ++line) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            char32_t bad = 0;
            auto bytes =
                codepage::BytesFromUtf8(std::string_view(text).substr(start, end - start), &bad);
            if (!bytes) {
                std::string where = "line " + std::to_string(line) + ": ";
                if (bad == 0xFFFD)
                    return Failure(
                        InFile(where + "the input is not valid UTF-8; nothing was written"));
                return Failure(InFile(where + "Windows-1252 has no character " +
                                      codepage::CharacterName(bad) + "; nothing was written"));
            }
            converted += *bytes;
            if (end < text.size())
                converted += '\n';
            start = end + 1;
        }
        text = std::move(converted);
    }
    if (m_cl.m_bLf)
        text = LfToCrLf(text);
    if (text.size() > kMaxTextLength)
        return Failure(InFile(tooLong));

    auto password = NewPassword(m_cl.m_nPasswordFd, "--password-fd", user.Value());
    if (!password.Ok())
        return password.Failure();
    return WriteDocument(user.Value(), password.Value(), text);
}

CStatus CQvnTool::RunPasswd() {
    std::optional<CString> newUser;
    if (m_cl.m_strUser) {
        auto user = UserName(*m_cl.m_strUser);
        if (!user.Ok())
            return user.Failure();
        newUser = user.Value();
    }
    auto doc = ReadDocument();
    if (!doc.Ok())
        return doc.Failure();
    if (!newUser) {
        // A file may carry a longer name than the dialogs allow; the editor's
        // Set Password would not take it either.
        if (static_cast<std::size_t>(doc.Value().m_strUser.GetLength()) > kMaxCredentialLength)
            return Failure(
                InFile("the file's user name has more than 20 characters; give one with --user"));
        newUser = doc.Value().m_strUser;
    }
    auto password = NewPassword(m_cl.m_nNewPasswordFd, "--new-password-fd", *newUser);
    if (!password.Ok())
        return password.Failure();
    return WriteDocument(*newUser, password.Value(), doc.Value().m_strText);
}

CStatus CQvnTool::RunLogin() {
    // The password is typed into this process and then held by it.
    HardenProcess();
    auto user = UserName(m_cl.m_strUser.value_or(std::string()));
    if (!user.Ok())
        return user.Failure();

    CSecret typed;
    if (m_cl.m_nPasswordFd) {
        auto line = ReadSecretLine(*m_cl.m_nPasswordFd, "--password-fd");
        if (!line.Ok())
            return line.Failure();
        typed = std::move(line.Value());
    } else {
        if (!m_terminal.Open())
            return Failure("a password is needed and there is no terminal to ask for it; "
                           "give it with --password-fd N");
        m_terminal.Say(std::string(kMsgDefaultCaption) + "\n" + kMsgDefaultHint +
                       "\nUsername: " + localetext::DisplayFromBytes(user.Value().View()) + "\n");
        auto line = m_terminal.ReadPassword("Password: ");
        if (!line.Ok())
            return line.Failure();
        if (!line.Value())
            return Failure("no password given; nothing is held");
        typed = std::move(*line.Value());
    }
    auto password = PasswordFromLocale(typed);
    typed.Wipe();
    if (!password.Ok())
        return password.Failure();

    // From here the logout signals are taken from a descriptor, so that
    // every way of ending still reaches LOGOUT. The store's thread, started
    // by LOGIN, inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : kLogoutSignals)
        sigaddset(&signals, sig);
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    int sfd = ::signalfd(-1, &signals, SFD_CLOEXEC);
    if (sfd < 0) // then a signal ends the program, and the pair with it
        ::sigprocmask(SIG_UNBLOCK, &signals, nullptr);

    {
        CString storeUser = user.Value();
        CSecretString storePassword(password.Value());
        LOGIN(storeUser, storePassword.Get());
    }
    password.Value().Wipe();

    std::string line = std::string(kMsgLoggedIn) + " " +
                       localetext::DisplayFromBytes(user.Value().View()) +
                       " (end standard input or interrupt to log out)\n";
    WriteAll(STDOUT_FILENO, line, "standard output"); // the pair is held even if nobody reads this

    for (;;) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sfd, POLLIN, 0}};
        int n = ::poll(fds, sfd >= 0 ? 2 : 1, -1);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (sfd >= 0 && (fds[1].revents & POLLIN))
            break; // a logout signal
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
            char buf[4096];
            ssize_t r = ::read(STDIN_FILENO, buf, sizeof buf);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break; // standard input has ended
        }
    }
    LOGOUT();
    if (sfd >= 0)
        ::close(sfd);
    return std::nullopt;
}
