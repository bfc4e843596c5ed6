/*
 * Builds plain files by hand, and writes and opens real ones through the library, with a CArchive
 * over a memory or disk file and a CTextBuffer in the place of the editor's view. Loading reads
 * the header before the body, because both come from the same archive in sequence. ReadDocument,
 * OpenDocumentFile and the forked writer turn library exceptions into return values, while
 * MakeDocument lets them through.
 */
#include "tests/support/DocumentBytes.h"

#include "format/qvn/Cipher.h"
#include "format/qvn/DocumentFile.h"
#include "format/registry/FormatRegistry.h"
#include "format/sealed/SealedFile.h"
#include "platform/file/CArchive.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/CodePage.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"

#include <sys/wait.h>
#include <unistd.h>

namespace qvtest {

std::string PlainHeader(const std::string& user) {
    // The length takes a single byte: user "ab" gives 02 61 62, then four zero bytes for the
    // checksum.
    return std::string(1, static_cast<char>(user.size())) + user + Le32(0);
}

std::string PlainFile(const std::string& user, const std::string& text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    // The first number also counts the four bytes of the second: text "abc" is written as 7, 3 and
    // then its three bytes.
    return PlainHeader(user) + Le32(length + 4) + Le32(length) + text;
}

std::string MakeDocument(const std::string& user, const std::string& password,
                         const std::string& text) {
    CMemFile out;
    CTextBuffer view(text);
    CArchive ar(&out, CArchive::store);
    WriteDocumentFile(ar, CString(user), password, view);
    // Closed before `out` is read, so that nothing the archive may still buffer is left out of the
    // result.
    ar.Close();
    return MemFileBytes(out);
}

ReadBack ReadDocument(const std::string& bytes, const std::string& password) {
    ReadBack r;
    try {
        CByteFile in(bytes);
        CArchive ar(&in, CArchive::load);
        CString user;
        // Fields are filled as reading proceeds: if the body fails, `user` and `checksum` keep
        // what the header gave, `text` stays empty and `failure` is set.
        r.checksum = ReadDocumentHeader(ar, user);
        r.user = user.Str();
        CTextBuffer view;
        ReadDocumentBody(ar, password, view);
        r.text = view.m_text;
    } catch (const CException& e) {
        r.failure = e.ReportText(CException::Operation::open);
    }
    return r;
}

std::ostream& operator<<(std::ostream& os, const OpenedDocument& d) {
    return os << "{user=" << d.user << " text=" << d.text << " sealed=" << d.sealed << "}";
}

std::optional<OpenedDocument> OpenDocumentFile(const std::string& path,
                                               const std::string& password) {
    try {
        CFile file;
        file.OpenForRead(path);
        CArchive ar(&file, CArchive::load);
        CString user;
        // The header decides which reader is returned, and that reader then continues on the same
        // archive from where the header ended.
        const std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, user);
        const CSecret secret(password);
        // A wrong password ends here, before any text is read.
        if (!reader->TestPassword(secret))
            return std::nullopt;
        CTextBuffer text;
        reader->ReadText(ar, secret, text);
        // The format is recognised by the address of its object, not by comparing contents.
        return OpenedDocument{user.Str(), text.m_text, &reader->GetFormat() == &formats::Strong()};
    } catch (const CException&) {
        return std::nullopt;
    }
}

std::int32_t Checksum(const std::string& password) {
    return PasswordChecksum(password);
}

std::string Cp1252(const std::string& utf8) {
    return *codepage::BytesFromUtf8(utf8);
}

} // namespace qvtest

namespace qvtest {

bool WriteDocumentInAChild(const std::string& path, bool bSealed, const CSecret& password,
                           const CSecret& text) {
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        int code = 0;
        try {
            CAtomicFile file;
            file.Open(path);
            CArchive ar(&file, CArchive::store);
            CTextBuffer view{std::string(text.View())};
            if (bSealed)
                WriteSealedFile(ar, CString("memory"), password.View(), view);
            else
                WriteDocumentFile(ar, CString("memory"), password.View(), view);
            // The archive is closed before Commit, so the file has received everything by the time
            // it is committed.
            ar.Close();
            file.Commit();
        } catch (...) {
            // Every exception is caught here, since one that escaped would unwind into the child's
            // copy of the test runner.
            code = 1;
        }
        // _exit keeps the child from running the parent's exit handlers or flushing output
        // buffered before the fork a second time.
        _exit(code);
    }
    int status = 0;
    // A child killed by a signal fails WIFEXITED and gives false, just as exit code 1 does.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace qvtest
