#include "platform/file/Exceptions.h"

#include <cerrno>
#include <cstring>

std::string CArchiveException::ReportText(Operation op) const {
    if (op == Operation::save)
        return kMsgFailedToSave;
    switch (m_cause) {
    case endOfFile:
    case badIndex:
    case badClass:
    case badSchema:
        return kMsgUnexpectedFormat;
    default:
        return kMsgFailedToOpen;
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
    if (m_cause == diskFull)
        return kMsgDiskFull;
    std::string text = op == Operation::open ? kMsgFailedToOpen : kMsgFailedToSave;
    if (m_strFileName.empty())
        return text;
    // Name the file and the system's reason, so the user can act on it.
    text += "\n";
    text += m_strFileName;
    text += ": ";
    if (m_cause == notRegularFile)
        text += "not a regular file";
    else if (m_lOsError != 0)
        text += std::strerror(m_lOsError);
    else if (m_cause == endOfFile)
        text += "unexpected end of file";
    else
        text += "input/output error";
    text += ".";
    return text;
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
    return op == Operation::open ? kMsgFailedToOpen : kMsgFailedToSave;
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
