#pragma once
// The session-lock module's interface: what the programs ask of
// libqvsession.so, the one part of the system that links libsystemd (for
// sd-bus). `qvn login --logout-on-lock` and login mode with LogoutOnLock
// load it when they start watching (SessionLockModule.h); no other command
// or start pays for loading libsystemd and the libraries under it.
//
// What counts as the session locking: the screen saver's
// ActiveChanged(true) on the session bus (org.freedesktop.ScreenSaver and
// GNOME's org.gnome.ScreenSaver, on any path, since desktops differ), and
// logind's Lock for this program's own session on the system bus. Each
// counts only when its sender is, at that moment, the owner of the name
// the interface is named after (org.freedesktop.login1 for logind's): the
// owner is asked once (GetNameOwner) and then followed through the bus's
// own NameOwnerChanged. A signal that another connection sends straight to
// the watcher, or broadcasts, is ignored. A bus that is not there, or a
// logind that does not answer within a second, is simply not watched.
//
// Both sides are built from this header; the entry point refuses an
// interface version it was not built for.

#include <vector>

struct pollfd;

class ISessionLockWatch {
public:
    virtual ~ISessionLockWatch() = default;

    // Whether anything is watched (a session bus or logind was reached, and
    // is still there).
    virtual bool IsWatching() const = 0;
    // Appends the descriptors to wait on; lowers *pTimeoutMs (-1: none) to
    // when the watch must be asked again at the latest.
    virtual void Prepare(std::vector<pollfd>& fds, int* pTimeoutMs) = 0;
    // Handles what the buses brought, never blocking; returns how many times
    // the session locked since the last call. A bus that went away is
    // watched no more.
    virtual int TakeLocks() = 0;
};

// The interface version this header describes.
inline constexpr int kSessionLockVersion = 1;

// The module's one exported call: a new watch, owned by the caller, or
// nullptr when `nVersion` is not the module's kSessionLockVersion.
extern "C" ISessionLockWatch* QvCreateSessionLockWatch(int nVersion);
using PFN_QvCreateSessionLockWatch = ISessionLockWatch* (*)(int nVersion);
inline constexpr const char* kCreateSessionLockEntry = "QvCreateSessionLockWatch";
