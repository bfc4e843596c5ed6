#pragma once
// The platform's exceptions. Document code raises them while a file is opened
// or saved; the document framework catches them and shows ReportText().
// They are thrown by value and caught by reference.

#include <exception>
#include <string>

class CException : public std::exception {
public:
    enum class Operation { open, save };
    // The message the open or save path shows for this failure.
    virtual std::string ReportText(Operation op) const = 0;
    const char* what() const noexcept override { return "CException"; }
};

class CArchiveException : public CException {
public:
    enum Cause { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(Cause cause) : m_cause(cause) {}
    Cause m_cause;
    std::string ReportText(Operation op) const override;
    const char* what() const noexcept override;
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
        notRegularFile // a directory, FIFO, socket or device
    };
    CFileException(Cause cause, int osError = 0, std::string path = {})
        : m_cause(cause), m_lOsError(osError), m_strFileName(std::move(path)) {}
    Cause m_cause;
    int m_lOsError;            // errno, 0 when none
    std::string m_strFileName; // may be empty
    std::string ReportText(Operation op) const override;
    // Why the file failed, in a few words: the system's reason where it
    // gave one.
    std::string ReasonText() const;
    const char* what() const noexcept override;

    // Maps an errno value to a cause.
    static Cause CauseFromErrno(int err);
};

class CMemoryException : public CException {
public:
    std::string ReportText(Operation op) const override;
    const char* what() const noexcept override { return "CMemoryException"; }
};

[[noreturn]] void AfxThrowArchiveException(CArchiveException::Cause cause);
[[noreturn]] void AfxThrowFileException(CFileException::Cause cause, int osError = 0,
                                        const std::string& path = {});
[[noreturn]] void AfxThrowMemoryException();
