#pragma once
// How `qvn login` waits for its end. The signals that would otherwise kill
// it (interrupt, terminate, hang-up, quit) are taken from a descriptor
// instead, so that every way of ending still reaches LOGOUT; standard input
// ending is the other way.

#include <span>
#include <vector>

struct pollfd;

// Another way for the wait to end (the session locking, the pair running
// out): what to wait on, and whether it has come.
class ILogoutSource {
public:
    virtual ~ILogoutSource() = default;
    // Appends the descriptors to wait on; lowers *pTimeoutMs (-1: none) to
    // when it must be asked again at the latest.
    virtual void Prepare(std::vector<pollfd>& fds, int* pTimeoutMs) = 0;
    // Asked after every wakeup, never blocking: whether the login ends.
    virtual bool Ended() = 0;
};

class CLogoutSignals {
public:
    // Blocks the logout signals in the calling thread and opens a signalfd
    // for them; a broken pipe no longer kills the program either. Make it
    // before LOGIN: the store's thread, which LOGIN starts, inherits the
    // mask. Where no signalfd can be made the signals are unblocked again,
    // so that one ends the program, and the pair with it.
    CLogoutSignals();
    // Closes the descriptor; the signals stay blocked.
    ~CLogoutSignals();
    CLogoutSignals(const CLogoutSignals&) = delete;
    CLogoutSignals& operator=(const CLogoutSignals&) = delete;

    // Returns when a logout signal arrives or standard input ends (its end,
    // a hang-up or an error), with -1; or when one of `sources` ends the
    // login, with its index. What standard input carries meanwhile is read
    // and dropped.
    int WaitForLogout(std::span<ILogoutSource* const> sources = {});

private:
    int m_fd = -1;
};
