#pragma once
// A stand-in for logind on a test's private bus (CPrivateBus): a process
// that owns org.freedesktop.login1, answers GetSession and GetSessionByPID
// with one session's path, and sends that session's Lock when asked. It
// ends with the object.

#include <string>
#include <sys/types.h>

namespace qvtest {

class CBusLogind {
public:
    // Starts it on the bus of DBUS_SESSION_BUS_ADDRESS; IsReady() says
    // whether it owns the name.
    explicit CBusLogind(const std::string& sessionPath);
    ~CBusLogind();
    CBusLogind(const CBusLogind&) = delete;
    CBusLogind& operator=(const CBusLogind&) = delete;

    bool IsReady() const { return m_bReady; }
    // Broadcasts the session's Lock; whatever is sent on the bus afterwards
    // arrives after it.
    bool Lock();

private:
    // The next line it says, without its line break; empty at its end.
    std::string ReadLine();

    pid_t m_pid = -1;
    int m_fdIn = -1, m_fdOut = -1;
    bool m_bReady = false;
    std::string m_strPending;
};

} // namespace qvtest
