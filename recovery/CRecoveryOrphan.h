#pragma once
// CRecoveryOrphan: a recovery copy that no running editor keeps. Each
// editor holds an flock on its own copy for as long as it runs (and takes
// it before a new copy has its name: CAtomicFile::SetHoldLock), so a copy
// whose lock can be taken was left by an editor that ended without cleaning
// up. The orphan holds that lock while it lives, so no other editor offers
// or removes it meanwhile. Move-only; the lock goes with it.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class CRecoveryOrphan {
public:
    CRecoveryOrphan(CRecoveryOrphan&& other) noexcept;
    CRecoveryOrphan& operator=(CRecoveryOrphan&& other) noexcept;
    CRecoveryOrphan(const CRecoveryOrphan&) = delete;
    CRecoveryOrphan& operator=(const CRecoveryOrphan&) = delete;
    ~CRecoveryOrphan();

    // The orphans in `folder` of the document `docPath` ("" for an untitled
    // document), newest first (by modification time, then name). Copies in
    // use, hidden names (a save's temporary files), other documents'
    // copies and anything but regular files are left out; a folder that
    // cannot be read has none.
    static std::vector<CRecoveryOrphan> Find(const std::string& folder, const std::string& docPath);

    // The copy's full path.
    const std::string& GetPath() const { return m_strPath; }
    std::time_t GetModifiedTime() const {
        return static_cast<std::time_t>(m_nModifiedNs / 1000000000);
    }

    // Removes the copy when its name still names the file that is locked
    // here. Returns whether it is gone.
    bool Remove();

private:
    CRecoveryOrphan(std::string path, int fd, std::int64_t nModifiedNs)
        : m_strPath(std::move(path)), m_fd(fd), m_nModifiedNs(nModifiedNs) {}

    std::string m_strPath;
    int m_fd = -1;
    std::int64_t m_nModifiedNs = 0; // since the epoch
};
