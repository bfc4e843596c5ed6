#pragma once
// CSessionLockWatch: the session-lock watch of libqvsession.so over sd-bus
// (what counts is in ISessionLockWatch.h).

#include "platform/session/ISessionLockWatch.h"

#include <list>
#include <string>
#include <vector>

struct sd_bus;
struct sd_bus_message;
struct sd_bus_slot;

class CSessionLockWatch : public ISessionLockWatch {
public:
    CSessionLockWatch();
    ~CSessionLockWatch() override;
    CSessionLockWatch(const CSessionLockWatch&) = delete;
    CSessionLockWatch& operator=(const CSessionLockWatch&) = delete;

    bool IsWatching() const override { return !m_buses.empty(); }
    void Prepare(std::vector<pollfd>& fds, int* pTimeoutMs) override;
    int TakeLocks() override;

    // A well-known name whose owner's signals count, and its owner now (a
    // unique name; empty while nobody owns it).
    struct Owned {
        CSessionLockWatch* pWatch = nullptr;
        std::string strName;
        std::string strOwner;
        // Whether `pMessage` was sent by the owner.
        bool SentBy(sd_bus_message* pMessage) const;
    };
    void CountLock() { ++m_nLocks; }

private:
    struct Bus {
        sd_bus* pBus = nullptr;
        std::vector<sd_bus_slot*> slots;
    };
    // Follows the owner of `strName` on `bus`; nullptr when the bus cannot
    // be asked.
    Owned* Follow(Bus& bus, const char* pszName);
    void WatchScreenSaver();
    void WatchLogind();
    void Keep(Bus bus);
    static void Close(Bus& bus);

    std::vector<Bus> m_buses;
    // Stable addresses: the buses' callbacks hold them.
    std::list<Owned> m_owned;
    int m_nLocks = 0;
};
