#pragma once
// CSessionLockWatch: tells `qvn login` when the desktop session locks, over
// sd-bus: the screen saver's ActiveChanged(true) on the session bus
// (org.freedesktop.ScreenSaver and GNOME's org.gnome.ScreenSaver, from any
// sender on any path, since desktops differ in both) and logind's Lock
// signal for this program's own session on the system bus (from
// org.freedesktop.login1 only). A bus that is not there, or a logind that
// does not answer within a second, is simply not watched.

#include "cli/CLogoutSignals.h"

#include <vector>

struct sd_bus;
struct sd_bus_slot;

class CSessionLockWatch : public ILogoutSource {
public:
    CSessionLockWatch();
    ~CSessionLockWatch() override;
    CSessionLockWatch(const CSessionLockWatch&) = delete;
    CSessionLockWatch& operator=(const CSessionLockWatch&) = delete;

    // Whether anything is watched.
    bool IsWatching() const { return !m_buses.empty(); }

    void Prepare(std::vector<pollfd>& fds, int* pTimeoutMs) override;
    // Handles what the buses brought; true once the session has locked.
    bool Ended() override;

private:
    struct Bus {
        sd_bus* pBus = nullptr;
        std::vector<sd_bus_slot*> slots;
    };
    void WatchScreenSaver();
    void WatchLogind();
    void Keep(Bus bus);

    std::vector<Bus> m_buses;
    bool m_bLocked = false;
};
