/*
 * Counts screen locks announced over D-Bus, by screen savers on the user bus and by logind on the
 * system bus. The constructor opens each bus, follows who owns the watched name and then
 * subscribes to the lock signal; a bus or name that cannot be watched is left out without an
 * error. A poll loop calls Prepare for descriptors and a timeout, then TakeLocks, which runs the
 * signal handlers and hands over the count. A lock signal counts only when its sender is the
 * name's current owner, as the Owned records keep it.
 */
#include "platform/session/CSessionLockWatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace {

const char* const kScreenSaverNames[] = {"org.freedesktop.ScreenSaver", "org.gnome.ScreenSaver"};
const char* const kLogind = "org.freedesktop.login1";
// The bus itself: the one sender that only the bus daemon can be.
const char* const kBusName = "org.freedesktop.DBus";

// A logind (or a bus) that does not answer at once must not delay the login.
constexpr std::uint64_t kCallTimeoutUsec = 1000000;

// Keeps strOwner current. A name that loses its owner arrives with an empty new owner, which makes
// SentBy refuse signals until another takes the name. Returning 0 lets sd-bus go on to other
// handlers of the message.
int OnOwnerChanged(sd_bus_message* pMessage, void* pOwned, sd_bus_error*) {
    auto* pName = static_cast<CSessionLockWatch::Owned*>(pOwned);
    const char* pszSender = sd_bus_message_get_sender(pMessage);
    if (!pszSender || std::string_view(pszSender) != kBusName)
        return 0;
    const char *pszName = nullptr, *pszOld = nullptr, *pszNew = nullptr;
    if (sd_bus_message_read(pMessage, "sss", &pszName, &pszOld, &pszNew) >= 0 && pszName &&
        pszNew && pName->strName == pszName)
        pName->strOwner = pszNew;
    return 0;
}

// sd-bus reads a D-Bus boolean into an int. A false value means the screen saver is no longer
// active, and is not counted.
int OnActiveChanged(sd_bus_message* pMessage, void* pOwned, sd_bus_error*) {
    auto* pName = static_cast<CSessionLockWatch::Owned*>(pOwned);
    int active = 0;
    if (pName->SentBy(pMessage) && sd_bus_message_read(pMessage, "b", &active) >= 0 && active)
        pName->pWatch->CountLock();
    return 0;
}

int OnSessionLock(sd_bus_message* pMessage, void* pOwned, sd_bus_error*) {
    auto* pName = static_cast<CSessionLockWatch::Owned*>(pOwned);
    if (pName->SentBy(pMessage))
        pName->pWatch->CountLock();
    return 0;
}

// The reply's one string or object path (`type` "s" or "o"), or empty.
std::string CallForText(sd_bus* pBus, const char* pszDestination, const char* pszPath,
                        const char* pszInterface, const char* pszMethod, const char* pszReplyType,
                        const char* pszArgType, const void* pArg) {
    sd_bus_error error{}; // SD_BUS_ERROR_NULL, without its C compound literal
    sd_bus_message* pReply = nullptr;
    int r = -1;
    // The argument type decides how pArg is read: for "s" it is the string itself, for anything
    // else a pointer to a 32-bit number.
    if (*pszArgType == 's')
        r = sd_bus_call_method(pBus, pszDestination, pszPath, pszInterface, pszMethod, &error,
                               &pReply, "s", static_cast<const char*>(pArg));
    else
        r = sd_bus_call_method(pBus, pszDestination, pszPath, pszInterface, pszMethod, &error,
                               &pReply, "u", *static_cast<const std::uint32_t*>(pArg));
    std::string text;
    const char* pszText = nullptr;
    // pszText points into the reply, so it is copied before the reply is released. A failed call
    // leaves pReply null, which the unref accepts.
    if (r >= 0 && sd_bus_message_read(pReply, pszReplyType, &pszText) >= 0 && pszText)
        text = pszText;
    sd_bus_message_unref(pReply);
    sd_bus_error_free(&error);
    return text;
}

// The object path of this program's logind session, or empty.
std::string FindSessionPath(sd_bus* pBus) {
    // The desktop session names itself; a program started outside one has
    // its session found through its process.
    const char* const pszPath = "/org/freedesktop/login1";
    const char* const pszManager = "org.freedesktop.login1.Manager";
    if (const char* pszId = std::getenv("XDG_SESSION_ID"); pszId && *pszId) {
        std::string path =
            CallForText(pBus, kLogind, pszPath, pszManager, "GetSession", "o", "s", pszId);
        if (!path.empty())
            return path;
    }
    const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
    return CallForText(pBus, kLogind, pszPath, pszManager, "GetSessionByPID", "o", "u", &pid);
}

} // namespace

// Signals carry the sender's unique bus name, such as :1.42, not the well-known one, hence the
// comparison with the owner. While the name has no owner, nothing matches.
bool CSessionLockWatch::Owned::SentBy(sd_bus_message* pMessage) const {
    const char* pszSender = sd_bus_message_get_sender(pMessage);
    return pszSender && !strOwner.empty() && strOwner == pszSender;
}

CSessionLockWatch::CSessionLockWatch() {
    WatchScreenSaver();
    WatchLogind();
}

CSessionLockWatch::~CSessionLockWatch() {
    for (Bus& bus : m_buses)
        Close(bus);
}

// The slots go before the bus they belong to. Once they are released, no handler can run with an
// Owned pointer from this bus.
void CSessionLockWatch::Close(Bus& bus) {
    for (sd_bus_slot* pSlot : bus.slots)
        sd_bus_slot_unref(pSlot);
    bus.slots.clear();
    sd_bus_flush_close_unref(bus.pBus);
    bus.pBus = nullptr;
}

void CSessionLockWatch::Keep(Bus bus) {
    if (bus.slots.empty()) {
        Close(bus);
        return;
    }
    m_buses.push_back(bus);
}

CSessionLockWatch::Owned* CSessionLockWatch::Follow(Bus& bus, const char* pszName) {
    // sd-bus keeps the address of this entry as handler data, here and in the caller's later
    // match, so entries must not move while the slots live.
    Owned& owned = m_owned.emplace_back();
    owned.pWatch = this;
    owned.strName = pszName;
    // The bus's notices first, then the question: a change that comes
    // between the two is handled after the answer, so the owner ends right.
    const std::string match = std::string("type='signal',sender='") + kBusName +
                              "',path='/org/freedesktop/DBus',interface='" + kBusName +
                              "',member='NameOwnerChanged',arg0='" + pszName + "'";
    sd_bus_slot* pSlot = nullptr;
    if (sd_bus_add_match(bus.pBus, &pSlot, match.c_str(), OnOwnerChanged, &owned) < 0) {
        m_owned.pop_back();
        return nullptr;
    }
    bus.slots.push_back(pSlot);
    // No owner (NameHasNoOwner) leaves it empty until one comes.
    owned.strOwner = CallForText(bus.pBus, kBusName, "/org/freedesktop/DBus", kBusName,
                                 "GetNameOwner", "s", "s", pszName);
    return &owned;
}

void CSessionLockWatch::WatchScreenSaver() {
    Bus bus;
    if (sd_bus_open_user(&bus.pBus) < 0)
        return;
    sd_bus_set_method_call_timeout(bus.pBus, kCallTimeoutUsec);
    // Follow adds a slot of its own, so a bus can have slots and yet no lock signal. This flag
    // tells the two apart, which the test for empty slots in Keep would not.
    bool bWatched = false;
    for (const char* pszName : kScreenSaverNames) {
        Owned* pOwned = Follow(bus, pszName);
        if (!pOwned)
            continue;
        // The screen saver's interface is named after its bus name.
        const std::string match = std::string("type='signal',sender='") + pszName +
                                  "',interface='" + pszName + "',member='ActiveChanged'";
        sd_bus_slot* pSlot = nullptr;
        if (sd_bus_add_match(bus.pBus, &pSlot, match.c_str(), OnActiveChanged, pOwned) >= 0) {
            bus.slots.push_back(pSlot);
            bWatched = true;
        }
    }
    if (!bWatched)
        Close(bus);
    else
        Keep(bus);
}

void CSessionLockWatch::WatchLogind() {
    Bus bus;
    if (sd_bus_open_system(&bus.pBus) < 0)
        return;
    sd_bus_set_method_call_timeout(bus.pBus, kCallTimeoutUsec);
    Owned* pOwned = Follow(bus, kLogind);
    const std::string path = pOwned ? FindSessionPath(bus.pBus) : std::string();
    // Empty also when Follow failed. Without the path the match could not be limited to this
    // session, and locks of other sessions would count.
    if (path.empty()) {
        Close(bus);
        return;
    }
    const std::string match = std::string("type='signal',sender='") + kLogind + "',path='" + path +
                              "',interface='org.freedesktop.login1.Session',member='Lock'";
    sd_bus_slot* pSlot = nullptr;
    if (sd_bus_add_match(bus.pBus, &pSlot, match.c_str(), OnSessionLock, pOwned) < 0) {
        Close(bus);
        return;
    }
    bus.slots.push_back(pSlot);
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
        if (sd_bus_get_timeout(bus.pBus, &until) >= 0 && until != UINT64_MAX) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            const std::uint64_t nowUsec = static_cast<std::uint64_t>(now.tv_sec) * 1000000 +
                                          static_cast<std::uint64_t>(now.tv_nsec) / 1000;
            // The deadline is absolute, in microseconds of the monotonic clock. The wait is
            // rounded up so that poll does not wake just before it: 1500 microseconds left give 2
            // ms. A deadline already past gives 0, which also keeps the unsigned subtraction from
            // wrapping.
            const std::uint64_t waitMs = until <= nowUsec ? 0 : (until - nowUsec + 999) / 1000;
            const int ms = static_cast<int>(std::min<std::uint64_t>(waitMs, 60000));
            // A negative timeout means waiting without end, as for poll, so a deadline replaces
            // it; otherwise the shortest wait among the buses and the caller wins.
            if (*pTimeoutMs < 0 || ms < *pTimeoutMs)
                *pTimeoutMs = ms;
        }
    }
}

int CSessionLockWatch::TakeLocks() {
    for (auto it = m_buses.begin(); it != m_buses.end();) {
        // Everything that has arrived, without waiting.
        int r = 0;
        // A positive result means something was handled and more may be queued; 0 means nothing is
        // left. The handlers run inside this call.
        while ((r = sd_bus_process(it->pBus, nullptr)) > 0) {
        }
        if (r < 0) { // the bus went away: nothing more to watch there
            Close(*it);
            it = m_buses.erase(it);
        } else {
            ++it;
        }
    }
    // Read after the loop so that locks just handled are included, then reset so that each is
    // reported once. Locks from a bus closed above still count.
    const int nLocks = m_nLocks;
    m_nLocks = 0;
    return nLocks;
}

extern "C" __attribute__((visibility("default"))) ISessionLockWatch*
QvCreateSessionLockWatch(int nVersion) {
    if (nVersion != kSessionLockVersion)
        return nullptr;
    return new CSessionLockWatch;
}
