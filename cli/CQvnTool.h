#pragma once
// The commands of qvn. Each reads and writes .qvn files through the same
// reader and writer the editor uses (WriteDocumentFile, ReadDocumentHeader,
// ReadDocumentBody), and settles a file's password in the editor's order:
// header first, then the password, and only then the body.

#include "cli/CCommandLine.h"
#include "cli/CSecret.h"
#include "cli/CTerminal.h"
#include "cli/QvnResult.h"
#include "platform/file/CString.h"

#include <cstdint>
#include <optional>
#include <string>

class CException;

class CQvnTool {
public:
    explicit CQvnTool(CCommandLine commandLine) : m_cl(std::move(commandLine)) {}

    // Runs the command; messages go to standard error. Returns the exit code.
    int Run();

private:
    struct CDocument {
        CString m_strUser;
        CSecret m_password;
        std::string m_strText;
    };

    CStatus RunInfo();
    CStatus RunCat();
    CStatus RunWrite();
    CStatus RunPasswd();
    CStatus RunLogin();

    // Reads FILE: header, password, body. No body byte is read before the
    // password is settled.
    CResult<CDocument> ReadDocument();
    // --password-fd; else the store's pair when its user name is the file's
    // and its checksum is the stored one; else the terminal, once.
    CResult<CSecret> SettlePassword(const CString& user, std::int32_t stored);
    // A new password from `fd`, else typed twice on the terminal.
    CResult<CSecret> NewPassword(std::optional<int> fd, const char* option, const CString& user);
    // Writes FILE atomically; on failure the old file is left as it was.
    CStatus WriteDocument(const CString& user, const CSecret& password, const std::string& text);

    CResult<CString> UserName(const std::string& localeText) const;
    CResult<CSecret> PasswordFromLocale(const CSecret& typed) const;

    std::string InFile(const std::string& message) const { return m_cl.m_strFile + ": " + message; }
    CFailure OpenFailure(const CException& e) const;
    CFailure SaveFailure(const CException& e) const;

    CCommandLine m_cl;
    CTerminal m_terminal;
};
