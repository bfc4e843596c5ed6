#pragma once
// The commands of qvn. Each reads and writes document files through the
// same format registry the editor uses (format/registry), and settles a
// file's password by the editor's own rule (SettlePassword): header first,
// then the password, and only then the body.
//
// Each command lives in a file of its own (CQvnToolInfo.cpp, ...Cat,
// ...Write, ...Passwd, ...Login); what they share is here: the dispatch and
// the reading and writing of FILE with their failures (CQvnTool.cpp), and
// user names and passwords (CQvnToolPassword.cpp).

#include "cli/CCommandLine.h"
#include "cli/CTerminal.h"
#include "cli/QvnResult.h"
#include "credentials/SettlePassword.h"
#include "format/IDocumentFormat.h"
#include "platform/file/CString.h"
#include "secret/CSecret.h"
#include "texts/TextTable.h"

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
        ETextAlphabet m_alphabet = ETextAlphabet::codePage; // m_strText's
        const IDocumentFormat* m_pFormat = nullptr;         // the file's
    };

    // The commands.
    CStatus RunInfo();
    CStatus RunCat();
    CStatus RunWrite();
    CStatus RunPasswd();
    CStatus RunSeal();
    CStatus RunUnseal();
    CStatus RunLogin();

    // Reads FILE in any format: header, password, text. The password is
    // settled with the format's own test (a .qvn file's checksum, a sealed
    // file's ciphertext opening), and no text is read before it is. The text
    // comes in the format's alphabet (UTF-8 for a sealed file).
    CResult<CDocument> ReadDocument();
    // Writes FILE atomically in `format`, the text in `alphabet`; on failure
    // the old file is left as it was. A format that needs a password is
    // refused an empty one before anything is written.
    CStatus WriteDocument(const CString& user, const CSecret& password, const std::string& text,
                          ETextAlphabet alphabet, const IDocumentFormat& format);

    // The password of FILE, whose header named `user`, settled by the
    // editor's rule with the format's `test`: with --password-fd the line
    // read from it (the store is not asked); else the store's pair when it
    // fits; else the terminal, once.
    CResult<CSecret> FilePassword(const CString& user, const PasswordTest& test);
    // A password from --password-fd, else typed on the terminal after
    // `intro` (nothing when the user cancels there; `noTerminal` is the
    // failure without one); converted by PasswordFromLocale.
    CResult<std::optional<CSecret>> AskPassword(const std::string& intro,
                                                const std::string& noTerminal);
    // A new password from `fd`, else typed twice on the terminal.
    CResult<CSecret> NewPassword(std::optional<int> fd, const char* option, const CString& user);

    // --user as Windows-1252, at most kMaxCredentialChars characters.
    CResult<CString> UserName(const std::string& localeText) const;
    // A typed or given password as Windows-1252, at most kMaxCredentialChars.
    CResult<CSecret> PasswordFromLocale(const CSecret& typed) const;

    // "FILE: message", the file's name with its control characters escaped.
    std::string InFile(const std::string& message) const;
    CFailure OpenFailure(const CException& e) const;
    // One warning line on standard error when an unfinished save left a
    // copy of the file's earlier content beside it; the command goes on.
    void WarnOfSaveCopy() const;
    // A save that failed after the file already held the new content says
    // so instead of "nothing was written".
    CFailure SaveFailure(const CException& e, bool bReplaced = false) const;
    // The refusal of a command that has to ask and cannot: `text` (that a
    // password or a new password is needed) naming the `option` to give it
    // with.
    static std::string NoTerminalText(TextId text, const char* option);
    // "Username: NAME" and a line break, the name shown safely for a terminal.
    static std::string UsernameLine(const CString& user);

    CCommandLine m_cl;
    CTerminal m_terminal;
};
