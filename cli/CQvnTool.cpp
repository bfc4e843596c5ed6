/*
 * Runs the parsed command and turns its outcome into an exit code, with helpers that read and
 * write a document and word the failures. Run calls one method per document command or login; the
 * status it gets is empty on success and otherwise holds the message and exit code that Run prints
 * and returns. ReadDocument and WriteDocument catch CException and hand it to OpenFailure or
 * SaveFailure, so a file error comes back as an ordinary failure. Files are opened by m_strPath,
 * while messages name m_strFile, as the user gave it.
 */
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
// Has to be a string literal, because Run joins it to the literals beside it.
#define QV_VERSION "unknown"
#endif

namespace {

// Lines that name files, each shown with its control characters escaped;
// the line breaks between them stay.
std::string DisplayLines(const std::string& text) {
    std::string shown;
    std::size_t start = 0;
    // The piece after the last newline is added below the loop, so "a\nb" keeps its one newline
    // and gains none at the end.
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
                          TextId::qvnStandardOutput);
        break;
    case CCommandLine::Command::version:
        status = WriteAll(STDOUT_FILENO, "qvn " QV_VERSION "\n", TextId::qvnStandardOutput);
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
    // A full disk is left to ReportText below, as are exceptions that are not file errors; other
    // file errors are told by their reason.
    if (auto* fe = dynamic_cast<const CFileException*>(&e);
        fe && fe->m_cause != CFileException::diskFull)
        return Failure(InFile(fe->ReasonText()) + note);
    return Failure(InFile(e.ReportText(CException::Operation::open)) + note);
}

void CQvnTool::WarnOfSaveCopy() const {
    std::vector<std::string> copies = SaveCopies(m_cl.m_strFile);
    if (copies.empty())
        return;
    // Only the first copy is named. The result of the write is dropped, so a warning that cannot
    // be shown does not stop the reading.
    const std::string warning = FormatText(
        Text(TextId::qvnWarning),
        InFile(FormatText(Text(TextId::qvnSaveCopyLeft), localetext::DisplayPath(copies.front()))));
    (void)WriteAll(STDERR_FILENO, "qvn: " + warning + "\n", TextId::qvnStandardError);
}

CFailure CQvnTool::SaveFailure(const CException& e, bool bReplaced) const {
    // Replaced: the rename or in-place rewrite was done, so the file holds
    // the new content, but a later step (the folder's fsync, removing the
    // kept copy) failed.
    if (auto* fe = dynamic_cast<const CFileException*>(&e);
        fe && fe->m_cause != CFileException::diskFull)
        return Failure(InFile(
            FormatText(Text(bReplaced ? TextId::qvnReplacedUnfinished : TextId::qvnNothingWritten),
                       fe->ReasonText())));
    // What is left here is a full disk or an exception that is not a file error. After a
    // replacement its report is wrapped, so that the message also says the file was replaced.
    if (bReplaced)
        return Failure(InFile(FormatText(Text(TextId::qvnReplacedUnfinished),
                                         e.ReportText(CException::Operation::save))));
    return Failure(InFile(e.ReportText(CException::Operation::save)));
}

std::string CQvnTool::NoTerminalText(TextId text, const char* option) {
    return FormatText(Text(text), option);
}

CResult<CQvnTool::CDocument> CQvnTool::ReadDocument() {
    CDocument doc;
    try {
        CFile file;
        file.OpenForRead(m_cl.m_strPath);
        // Comes after the open: if that throws, OpenFailure names the copy itself.
        WarnOfSaveCopy();
        CArchive ar(&file, CArchive::load);
        // The header has to come first, because it gives the user name that FilePassword needs and
        // the reader that tests a password. The text is read only once FilePassword has succeeded.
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
        // The pointer leaves with doc while the reader is destroyed at the end of this block, so
        // the format must outlive its reader.
        doc.m_pFormat = &reader->GetFormat();
    } catch (const CException& e) {
        return OpenFailure(e);
    }
    return doc;
}

CStatus CQvnTool::WriteDocument(const CString& user, const CSecret& password,
                                const std::string& text, ETextAlphabet alphabet,
                                const IDocumentFormat& format) {
    // Tested before the file is opened, so a refusal leaves FILE as it was.
    if (format.NeedsPassword() && password.IsEmpty())
        return Failure(InFile(Text(TextId::qvnSealedNeedsPassword)));
    // Declared outside the try because the handler asks it whether the content was already
    // replaced.
    CAtomicFile file;
    try {
        file.Open(m_cl.m_strPath);
        CArchive ar(&file, CArchive::store);
        CTextBuffer view(text, alphabet);
        format.Write(ar, user, password, view);
        // The archive is closed before Commit, so that the document is complete before it takes
        // the old one's place.
        ar.Close();
        file.Commit();
    } catch (const CException& e) {
        return SaveFailure(e, file.ContentReplaced());
    }
    return std::nullopt;
}
