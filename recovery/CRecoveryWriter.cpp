/*
 * Writes and removes the recovery copy on one worker thread. Write() and Remove() only queue a
 * request and wake Run(), which takes requests in order and passes them to DoWrite() or
 * DoRemove(). The mutex guards the queue, the flags, the copy's path and lock, and the derivation
 * count; the key and its salt are used by the worker alone. The failure handler runs on the worker
 * thread, with the mutex free.
 */
#include "recovery/CRecoveryWriter.h"

#include "format/qvn/DocumentFile.h"
#include "format/sealed/SealedFile.h"
#include "format/sealed/SealedKey.h"
#include "platform/file/CArchive.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"

#include <cstring>
#include <sodium.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// clear() by itself only resets the length, so the characters are zeroed first, while size() still
// covers them.
void WipeBytes(std::string& bytes) {
    if (!bytes.empty())
        sodium_memzero(bytes.data(), bytes.size());
    bytes.clear();
}

// Why a write failed, in words that follow "COPY: ".
std::string FaultText(const CException& e) {
    if (const auto* pFile = dynamic_cast<const CFileException*>(&e); pFile && pFile->m_lOsError)
        return std::strerror(pFile->m_lOsError);
    if (dynamic_cast<const CMemoryException*>(&e))
        return "not enough memory";
    return e.what();
}

} // namespace

// The thread may enter Run() before this constructor returns, so the members Run() uses must be
// declared ahead of m_thread.
CRecoveryWriter::CRecoveryWriter(FailureHandler onFailure, const CSealedLimits& limits)
    : m_onFailure(std::move(onFailure)), m_limits(limits), m_key(CSecret::Zeroed(kSealedKeyBytes)),
      m_thread([this] { Run(); }) {}

// Run() returns only once the queue is empty, so the join waits for queued writes and removals.
// Closing the lock afterwards leaves a remaining copy to be found as an orphan.
CRecoveryWriter::~CRecoveryWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

void CRecoveryWriter::Write(std::string strCopyPath, CString strUser, CSecret strPassword,
                            std::string strText, ETextAlphabet alphabet,
                            std::vector<CRecoveryOrphan> removeAfter) {
    CRequest request;
    request.strCopyPath = std::move(strCopyPath);
    request.strUser = std::move(strUser);
    request.strPassword = std::move(strPassword);
    request.strText = std::move(strText);
    request.alphabet = alphabet;
    request.removeAfter = std::move(removeAfter);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A waiting write says less than this one; orphans it was to remove
        // go after this one instead.
        if (!m_queue.empty() && !m_queue.back().bRemove) {
            // With write A waiting, B takes its place and its orphans; behind a waiting removal, B
            // is simply added, so the order holds.
            CRequest& waiting = m_queue.back();
            for (CRecoveryOrphan& orphan : waiting.removeAfter)
                request.removeAfter.push_back(std::move(orphan));
            WipeBytes(waiting.strText);
            m_queue.pop_back();
        }
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_all();
}

void CRecoveryWriter::Remove() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Writes waiting at the back would be undone at once, so they are dropped. One that
        // carries orphans stays, because only DoWrite() removes those, after its copy is
        // committed.
        while (!m_queue.empty() && !m_queue.back().bRemove && m_queue.back().removeAfter.empty()) {
            WipeBytes(m_queue.back().strText);
            m_queue.pop_back();
        }
        CRequest request;
        request.bRemove = true;
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_all();
}

void CRecoveryWriter::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A request being worked on has already left the queue, so an empty queue alone does not mean
    // idle.
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_bBusy; });
}

std::string CRecoveryWriter::GetCopyPath() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strCopyPath;
}

int CRecoveryWriter::GetDerivationCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDerivations;
}

void CRecoveryWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, and nothing is left to do
        CRequest request = std::move(m_queue.front());
        m_queue.pop_front();
        // Set under the same lock that pops the request, so WaitIdle() cannot slip in between. The
        // work itself runs unlocked, so callers of Write() need not wait for it.
        m_bBusy = true;
        lock.unlock();
        if (request.bRemove)
            DoRemove();
        else
            DoWrite(request);
        request.strPassword = CSecret();
        // Still holds the text when Open() failed, before CTextBuffer took it over.
        WipeBytes(request.strText);
        lock.lock();
        m_bBusy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}

// Key and salt change together and are kept while the password stays the same: writes with
// passwords a, a, b cost two derivations. m_bHaveKey drops first, so a throw on the way leaves no
// key marked as usable.
void CRecoveryWriter::RequireKey(const CSecret& password) {
    if (m_bHaveKey && password.Equals(m_strKeyPassword))
        return;
    m_bHaveKey = false;
    RequireSodium();
    randombytes_buf(m_salt, sizeof m_salt);
    DeriveSealedKey(m_key, password.View(), m_salt, m_limits);
    m_strKeyPassword = password.Clone();
    m_bHaveKey = true;
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nDerivations;
}

// A failure is reported and returns before m_strCopyPath or m_lockFd changes, so the writer keeps
// its earlier path and lock, and the orphans' files are not removed.
void CRecoveryWriter::DoWrite(CRequest& request) {
    CAtomicFile file;
    file.SetCreateMode(0600);
    file.SetHoldLock(true);
    try {
        file.Open(request.strCopyPath);
        {
            CArchive ar(&file, CArchive::store);
            CTextBuffer text(std::move(request.strText), request.alphabet);
            try {
                if (request.strPassword.IsEmpty()) {
                    if (!text.SetTextAlphabet(ETextAlphabet::codePage))
                        throw std::runtime_error("a character a .qvn file cannot hold");
                    WriteDocumentFile(ar, request.strUser, {}, text);
                } else {
                    RequireKey(request.strPassword);
                    WriteSealedFileWithKey(ar, request.strUser, m_key, m_salt, m_limits, text);
                }
            } catch (...) {
                WipeBytes(text.m_text);
                throw;
            }
            WipeBytes(text.m_text);
            ar.Close();
        }
        file.Commit();
    } catch (const CException& e) {
        file.Abort();
        if (m_onFailure)
            m_onFailure(request.strCopyPath + ": " + FaultText(e));
        return;
    } catch (const std::exception& e) {
        file.Abort();
        if (m_onFailure)
            m_onFailure(request.strCopyPath + ": " + e.what());
        return;
    }
    const int lockFd = file.TakeHeldLock();
    std::string strOld;
    int oldFd = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // With an unchanged path strOld stays empty and only the lock is swapped; going from P to
        // Q unlinks P below.
        if (m_strCopyPath != request.strCopyPath)
            strOld = m_strCopyPath;
        oldFd = std::exchange(m_lockFd, lockFd);
        m_strCopyPath = request.strCopyPath;
    }
    // Removed while still locked, so no other editor takes it for an orphan
    // in between.
    if (!strOld.empty())
        ::unlink(strOld.c_str());
    if (oldFd >= 0)
        ::close(oldFd);
    for (CRecoveryOrphan& orphan : request.removeAfter)
        orphan.Remove();
}

void CRecoveryWriter::DoRemove() {
    std::string strPath;
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Both are taken out under the mutex, so GetCopyPath() gives an empty path from here on,
        // even if the file is then left alone.
        strPath = std::exchange(m_strCopyPath, std::string());
        fd = std::exchange(m_lockFd, -1);
    }
    if (strPath.empty())
        return;
    // Only the file this writer holds: a name that now names another file
    // is not this writer's to remove.
    struct stat held {};
    struct stat named {};
    if (fd >= 0 && ::fstat(fd, &held) == 0 && ::lstat(strPath.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino)
        ::unlink(strPath.c_str());
    if (fd >= 0)
        ::close(fd);
}
