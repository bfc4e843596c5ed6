#pragma once
// A private D-Bus session bus for one test program: a dbus-daemon of its own
// whose address replaces DBUS_SESSION_BUS_ADDRESS and
// DBUS_SYSTEM_BUS_ADDRESS for the program and the processes it starts, so no
// test reaches the desktop's buses; the old values come back when it ends. The daemon dies with the
// program however the program ends (the kernel kills it when its parent goes), and the destructor
// ends it at once.

#include <string>
#include <sys/types.h>

namespace qvtest {

class CPrivateBus {
public:
    // Starts the daemon; Address() stays empty when it could not start
    // within 20 seconds (dbus-daemon missing, say).
    CPrivateBus();
    ~CPrivateBus();
    CPrivateBus(const CPrivateBus&) = delete;
    CPrivateBus& operator=(const CPrivateBus&) = delete;

    const std::string& Address() const { return m_strAddress; }

    // Emits `signal` ("interface.Member") from `path` with `args` ("true",
    // "false" or "" for none) on this bus, from a connection that owns the
    // name the interface is named after (as a screen saver does). Returns
    // whether that succeeded; whatever is sent on the bus afterwards arrives
    // after it. Needs the program's DBUS_SESSION_BUS_ADDRESS to be still this
    // bus's.
    bool Emit(const std::string& path, const std::string& signal, const std::string& args) const;
    // The same signal from a connection that owns no name, sent straight to
    // every other connection of the bus and broadcast too: a forgery.
    bool Forge(const std::string& path, const std::string& signal, const std::string& args) const;

private:
    pid_t m_pid = -1;
    std::string m_strAddress;
    // The variables as they were: set, and their values.
    bool m_bHadSession = false, m_bHadSystem = false;
    std::string m_strOldSession, m_strOldSystem;
};

} // namespace qvtest
