/*
 * Watches for the lock of the desktop session over sd-bus, from two sources: screen saver signals
 * on the user bus and the Lock signal of logind on the system bus. The constructor subscribes to
 * both, and a source that cannot be reached is left out without an error. The caller's poll loop
 * then alternates two calls: Prepare adds the descriptors and shortens the timeout, and Ended
 * dispatches what has arrived, which runs the handlers. The handlers set one shared flag through a
 * pointer to the member, so the object must stay at its address while subscribed. Nothing here
 * clears the flag again.
 */
#include "cli/CSessionLockWatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <string>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace {

const char* const kScreenSaverMatches[] = {
    "type='signal',interface='org.freedesktop.ScreenSaver',member='ActiveChanged'",
    "type='signal',interface='org.gnome.ScreenSaver',member='ActiveChanged'",
};

// A logind that does not answer at once must not delay the login.
constexpr std::uint64_t kLogindTimeoutUsec = 1000000;

int OnActiveChanged(sd_bus_message* pMessage, void* pLocked, sd_bus_error*) {
    // sd-bus stores a boolean as an int, so a bool would be too small here. A signal with false,
    // the screen saver ending, leaves the flag as it is.
    int active = 0;
    if (sd_bus_message_read(pMessage, "b", &active) >= 0 && active)
        *static_cast<bool*>(pLocked) = true;
    return 0;
}

int OnSessionLock(sd_bus_message*, void* pLocked, sd_bus_error*) {
    *static_cast<bool*>(pLocked) = true;
    return 0;
}

// The object path of this program's logind session, or empty.
std::string FindSessionPath(sd_bus* pBus) {
    // The desktop session names itself; a program started outside one has
    // its session found through its process.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const char* pszId = std::getenv("XDG_SESSION_ID");
        sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
        sd_bus_message* pReply = nullptr;
        // Stays negative when the first round has no session id to ask for, so the reply is not
        // read and the second round asks by process id.
        int r = -1;
        if (attempt == 0 && pszId && *pszId)
            r = sd_bus_call_method(pBus, "org.freedesktop.login1", "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", "GetSession", &error, &pReply,
                                   "s", pszId);
        else if (attempt == 1)
            r = sd_bus_call_method(pBus, "org.freedesktop.login1", "/org/freedesktop/login1",
                                   "org.freedesktop.login1.Manager", "GetSessionByPID", &error,
                                   &pReply, "u", static_cast<std::uint32_t>(getpid()));
        std::string path;
        const char* pszPath = nullptr;
        // The path points into the reply, so it is copied before the reply is released.
        if (r >= 0 && sd_bus_message_read(pReply, "o", &pszPath) >= 0 && pszPath)
            path = pszPath;
        sd_bus_message_unref(pReply);
        sd_bus_error_free(&error);
        if (!path.empty())
            return path;
    }
    return {};
}

} // namespace

CSessionLockWatch::CSessionLockWatch() {
    WatchScreenSaver();
    WatchLogind();
}

CSessionLockWatch::~CSessionLockWatch() {
    for (Bus& bus : m_buses) {
        for (sd_bus_slot* pSlot : bus.slots)
            sd_bus_slot_unref(pSlot);
        sd_bus_flush_close_unref(bus.pBus);
    }
}

// Takes over the bus: it is stored with its slots, or closed here when no match was added, so poll
// never gets a connection without a subscription.
void CSessionLockWatch::Keep(Bus bus) {
    if (bus.slots.empty()) {
        sd_bus_flush_close_unref(bus.pBus);
        return;
    }
    m_buses.push_back(bus);
}

void CSessionLockWatch::WatchScreenSaver() {
    Bus bus;
    if (sd_bus_open_user(&bus.pBus) < 0)
        return;
    for (const char* pszMatch : kScreenSaverMatches) {
        sd_bus_slot* pSlot = nullptr;
        if (sd_bus_add_match(bus.pBus, &pSlot, pszMatch, OnActiveChanged, &m_bLocked) >= 0)
            bus.slots.push_back(pSlot);
    }
    Keep(bus);
}

void CSessionLockWatch::WatchLogind() {
    Bus bus;
    if (sd_bus_open_system(&bus.pBus) < 0)
        return;
    // Must precede the lookup, whose two calls may each wait this long.
    sd_bus_set_method_call_timeout(bus.pBus, kLogindTimeoutUsec);
    const std::string path = FindSessionPath(bus.pBus);
    if (!path.empty()) {
        // The path limits the match to this session; the lock of another user's session does not
        // count.
        const std::string match = "type='signal',sender='org.freedesktop.login1',path='" + path +
                                  "',interface='org.freedesktop.login1.Session',member='Lock'";
        sd_bus_slot* pSlot = nullptr;
        if (sd_bus_add_match(bus.pBus, &pSlot, match.c_str(), OnSessionLock, &m_bLocked) >= 0)
            bus.slots.push_back(pSlot);
    }
    Keep(bus);
}

void CSessionLockWatch::Prepare(std::vector<pollfd>& fds, int* pTimeoutMs) {
    for (Bus& bus : m_buses) {
        const int fd = sd_bus_get_fd(bus.pBus);
        const int events = sd_bus_get_events(bus.pBus);
        if (fd < 0 || events < 0)
            continue;
        fds.push_back({fd, static_cast<short>(events), 0});
        std::uint64_t until = 0;
        // The bus gives an absolute monotonic time in microseconds, and UINT64_MAX for no
        // deadline.
        if (sd_bus_get_timeout(bus.pBus, &until) >= 0 && until != UINT64_MAX) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const std::uint64_t nowUsec = static_cast<std::uint64_t>(now.tv_sec) * 1000000 +
                                          static_cast<std::uint64_t>(now.tv_nsec) / 1000;
            // Rounded up, so that poll does not wake before the deadline: 1500 microseconds left
            // give 2 ms. A deadline already past gives 0.
            const std::uint64_t waitMs = until <= nowUsec ? 0 : (until - nowUsec + 999) / 1000;
            const int ms = static_cast<int>(std::min<std::uint64_t>(waitMs, 60000));
            // A negative timeout means no limit yet; otherwise the shorter one wins.
            if (*pTimeoutMs < 0 || ms < *pTimeoutMs)
                *pTimeoutMs = ms;
        }
    }
}

bool CSessionLockWatch::Ended() {
    for (auto it = m_buses.begin(); it != m_buses.end();) {
        // Everything that has arrived, without waiting.
        int r = 0;
        while ((r = sd_bus_process(it->pBus, nullptr)) > 0) {
        }
        // A lost bus does not count as a lock. It is dropped, and the other one is still watched.
        if (r < 0) { // the bus went away: nothing more to watch there
            for (sd_bus_slot* pSlot : it->slots)
                sd_bus_slot_unref(pSlot);
            sd_bus_flush_close_unref(it->pBus);
            it = m_buses.erase(it);
        } else {
            ++it;
        }
    }
    return m_bLocked;
}
