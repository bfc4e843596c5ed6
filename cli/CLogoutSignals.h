#pragma once
// How `qvn login` waits for its end. The signals that would otherwise kill
// it (interrupt, terminate, hang-up, quit) are taken from a descriptor
// instead, so that every way of ending still reaches LOGOUT; standard input
// ending is the other way.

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
    // a hang-up or an error); what standard input carries meanwhile is read
    // and dropped.
    void WaitForLogout();

private:
    int m_fd = -1;
};
