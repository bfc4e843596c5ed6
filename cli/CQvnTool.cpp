#include "cli/CQvnTool.h"

#include "cli/LocaleText.h"
#include "cli/StandardStreams.h"
#include "format/registry/FormatRegistry.h"
#include "platform/file/CArchive.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"

#include <cstdio>
#include <unistd.h>

#ifndef QV_VERSION
#define QV_VERSION "unknown"
#endif

namespace {

// The rename or in-place rewrite was done: the file holds the new content,
// but a later step (the folder's fsync, removing the kept copy) failed.
constexpr const char* kReplacedButUnfinished =
    "; the file holds the new content, but the save did not finish";

// Lines that name files, each shown with its control characters escaped;
// the line breaks between them stay.
std::string DisplayLines(const std::string& text) {
    std::string shown;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        shown += localetext::DisplayPath(text.substr(start, nl - start)) + "\n";
    return shown + localetext::DisplayPath(text.substr(start));
}

} // namespace

int CQvnTool::Run() {
    CStatus status;
    switch (m_cl.m_command) {
    case CCommandLine::Command::help:
        status = WriteAll(STDOUT_FILENO,
                          m_cl.m_helpTopic ? CommandHelpText(*m_cl.m_helpTopic) : UsageText(),
                          "standard output");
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
    case CCommandLine::Command::seal:
        status = RunSeal();
        break;
    case CCommandLine::Command::unseal:
        status = RunUnseal();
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

std::string CQvnTool::InFile(const std::string& message) const {
    return localetext::DisplayPath(m_cl.m_strFile) + ": " + message;
}

CFailure CQvnTool::OpenFailure(const CException& e) const {
    // A copy of the old bytes that an unfinished save left is named, so the
    // user knows where the earlier content is.
    std::string note = DisplayLines(SaveCopyNote(m_cl.m_strFile));
    if (auto* fe = dynamic_cast<const CFileException*>(&e);
        fe && fe->m_cause != CFileException::diskFull)
        return Failure(InFile(fe->ReasonText()) + note);
    return Failure(InFile(e.ReportText(CException::Operation::open)) + note);
}

void CQvnTool::WarnOfSaveCopy() const {
    std::vector<std::string> copies = SaveCopies(m_cl.m_strFile);
    if (copies.empty())
        return;
    (void)WriteAll(STDERR_FILENO,
                   "qvn: warning: " +
                       InFile("a save of this file did not finish, and it may hold part of the new "
                              "text; its earlier content is in " +
                              localetext::DisplayPath(copies.front())) +
                       "\n",
                   "standard error");
}

CFailure CQvnTool::SaveFailure(const CException& e, bool bReplaced) const {
    if (auto* fe = dynamic_cast<const CFileException*>(&e);
        fe && fe->m_cause != CFileException::diskFull)
        return Failure(InFile(fe->ReasonText() +
                              (bReplaced ? kReplacedButUnfinished : "; nothing was written")));
    if (bReplaced)
        return Failure(InFile(e.ReportText(CException::Operation::save) + kReplacedButUnfinished));
    return Failure(InFile(e.ReportText(CException::Operation::save)));
}

std::string CQvnTool::NoTerminalText(const char* what, const char* option) {
    return std::string("a ") + what + " is needed and there is no terminal to ask for it; " +
           "give it with " + option + " N";
}

CResult<CQvnTool::CDocument> CQvnTool::ReadDocument() {
    CDocument doc;
    try {
        CFile file;
        file.OpenForRead(m_cl.m_strPath);
        WarnOfSaveCopy();
        CArchive ar(&file, CArchive::load);
        const std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, doc.m_strUser);
        auto password = FilePassword(doc.m_strUser, [&reader](const CSecret& strPassword) {
            return reader->TestPassword(strPassword);
        });
        if (!password.Ok())
            return password.Failure();
        doc.m_password = std::move(password.Value());
        CTextBuffer view;
        reader->ReadText(ar, doc.m_password, view);
        doc.m_strText = std::move(view.m_text);
        doc.m_alphabet = view.GetTextAlphabet();
        doc.m_pFormat = &reader->GetFormat();
    } catch (const CException& e) {
        return OpenFailure(e);
    }
    return doc;
}

CStatus CQvnTool::WriteDocument(const CString& user, const CSecret& password,
                                const std::string& text, ETextAlphabet alphabet,
                                const IDocumentFormat& format) {
    if (format.NeedsPassword() && password.IsEmpty())
        return Failure(InFile("a sealed file needs a password; nothing was written"));
    CAtomicFile file;
    try {
        file.Open(m_cl.m_strPath);
        CArchive ar(&file, CArchive::store);
        CTextBuffer view(text, alphabet);
        format.Write(ar, user, password, view);
        ar.Close();
        file.Commit();
    } catch (const CException& e) {
        return SaveFailure(e, file.ContentReplaced());
    }
    return std::nullopt;
}
