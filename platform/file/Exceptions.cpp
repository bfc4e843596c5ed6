/*
 * Turns a failure met while a document is opened or saved into the text shown to the user. The Afx
 * functions throw an exception that holds a cause and, for files, an errno and a path. ReportText
 * later builds the message from these and from the operation that failed. what() returns fixed
 * strings instead, so it allocates nothing and keeps its noexcept promise.
 */
#include "platform/file/Exceptions.h"

#include "texts/TextTable.h"

#include <cerrno>
#include <cstring>

std::string CArchiveException::ReportText(Operation op) const {
    if (op == Operation::save)
        return Text(TextId::failedToSave);
    // Only causes that concern the archive's content blame the format; the others, such as generic
    // or readOnly, get the general message.
    switch (m_cause) {
    case endOfFile:
    case badIndex:
    case badClass:
    case badSchema:
        return Text(TextId::unexpectedFormat);
    default:
        return Text(TextId::failedToOpen);
    }
}

const char* CArchiveException::what() const noexcept {
    switch (m_cause) {
    case endOfFile:
        return "archive: end of file";
    case badIndex:
        return "archive: bad index";
    case generic:
        return "archive: generic failure";
    default:
        return "archive failure";
    }
}

std::string CFileException::ReportText(Operation op) const {
    // Comes before the operation is looked at, so a full disk reads the same for open and save,
    // with no path or reason.
    if (m_cause == diskFull)
        return Text(TextId::diskFull);
    std::string text = Text(op == Operation::open ? TextId::failedToOpen : TextId::failedToSave);
    if (m_strFileName.empty())
        return text;
    // Name the file and the system's reason, so the user can act on it.
    text += "\n";
    // For path "/a/b" and ENOENT the second line reads "/a/b: No such file or directory."
    text += m_strFileName;
    text += ": ";
    text += ReasonText();
    text += ".";
    return text;
}

std::string CFileException::ReasonText() const {
    // Tested before the errno, so this text wins even when EISDIR was stored with the cause.
    if (m_cause == notRegularFile)
        return Text(TextId::notRegularFile);
    if (m_lOsError != 0)
        return std::strerror(m_lOsError);
    if (m_cause == endOfFile)
        return Text(TextId::unexpectedEndOfFile);
    return Text(TextId::inputOutputError);
}

const char* CFileException::what() const noexcept {
    return m_cause == diskFull ? "file: disk full" : "file failure";
}

CFileException::Cause CFileException::CauseFromErrno(int err) {
    switch (err) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return accessDenied;
    case EISDIR:
        return notRegularFile;
    case ENOSPC:
    // An exceeded quota or file size limit also counts as a full disk, so ReportText leaves out
    // the path for these.
    case EDQUOT:
    case EFBIG:
        return diskFull;
    case EIO:
        return hardIO;
    default:
        return generic;
    }
}

std::string CMemoryException::ReportText(Operation op) const {
    return Text(op == Operation::open ? TextId::failedToOpen : TextId::failedToSave);
}

void AfxThrowArchiveException(CArchiveException::Cause cause) {
    throw CArchiveException(cause);
}

void AfxThrowFileException(CFileException::Cause cause, int osError, const std::string& path) {
    throw CFileException(cause, osError, path);
}

void AfxThrowMemoryException() {
    throw CMemoryException();
}
