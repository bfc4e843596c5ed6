#pragma once
// CRunFolder: a folder of one run of the program, private to its user
// (mode 0700), for files that must not outlive the run. It holds a lock
// file with an flock taken before the folder is in use and held for as long
// as the process lives, so the folder of a run that ended without removing
// it (a kill -9, a crash, a power cut) is told from a live one: its lock
// can be taken. RemoveStale removes those.

#include <string>
#include <sys/types.h>

class CRunFolder {
public:
    // The lock file inside every run folder.
    static constexpr const char* kLockName = ".run-lock";

    // Makes `base`/`prefix`XXXXXX (six random letters) with its lock held;
    // IsValid() is false when it cannot be made there.
    CRunFolder(const std::string& base, const std::string& prefix);
    // Removes the folder with everything in it, in the process that made
    // it only (a child forked from it leaves it to its parent).
    ~CRunFolder();
    CRunFolder(const CRunFolder&) = delete;
    CRunFolder& operator=(const CRunFolder&) = delete;

    bool IsValid() const { return m_lockFd >= 0; }
    // The folder's path; empty when it could not be made.
    const std::string& GetPath() const { return m_strPath; }

    // Removes every folder `base`/`prefix`XXXXXX of a run that has ended:
    // only a real folder (never a symbolic link), of the effective user,
    // mode 0700, named as this class names its folders, that holds a
    // regular lock file no live process holds. Nothing inside is followed:
    // a link in it is removed as a link. A folder whose lock is held (a live
    // run, one being made) or that has no lock file stays. Returns how many
    // folders it removed.
    static int RemoveStale(const std::string& base, const std::string& prefix);

private:
    std::string m_strPath;
    int m_lockFd = -1;
    pid_t m_owner = 0;
};
