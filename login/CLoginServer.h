#pragma once
// The agent's server: a thread in the program that called LOGIN which
// answers every connection on <folder>/login.sock from a process of the same
// user with one fixed answer, and closes it. It never reads from a client
// and never waits on one, so a client that sends nothing or stays connected
// holds up nobody.

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <thread>

class CLoginLifetime;

class CLoginServer {
public:
    CLoginServer() = default;
    ~CLoginServer();
    CLoginServer(const CLoginServer&) = delete;
    CLoginServer& operator=(const CLoginServer&) = delete;

    // Starts answering with the `size` bytes at `answer`, which must stay
    // unchanged until Stop. The socket is made under a temporary name no
    // longer than login.sock (so it fits wherever login.sock fits) and
    // renamed over login.sock, so it takes the place of any earlier server
    // or of a stale socket left by a crash without a moment in which there
    // is none. Returns only once the thread waits for connections, so a
    // fork that follows finds it holding no lock. Returns false, with
    // nothing left behind and the reason in `*pFault` when given, when the
    // socket cannot be set up.
    // With `pLifetime` (which must outlive the server) the pair is served
    // only while it has not run out (CLoginLifetime): each answer counts as
    // the pair being used, and once it has run out every connection is
    // closed unanswered, so CHECK gets two empty strings.
    bool Start(const std::string& folder, const unsigned char* answer, std::size_t size,
               std::string* pFault = nullptr, CLoginLifetime* pLifetime = nullptr);

    // True while login.sock is still the socket this server made (no later
    // server has taken it over and nobody removed it).
    bool IsPublished() const;

    // Removes login.sock if it is still the socket this server made (a later
    // server's socket stays), then ends the thread and closes the socket.
    void Stop();

    // For a child made by fork: the thread does not exist there and the
    // socket belongs to the parent. Closes this process's copies of the
    // descriptors and forgets the server without touching the thread or
    // the socket file; the object can then be started afresh. Takes no lock
    // and allocates nothing, so it may run in a fork handler.
    void Abandon();

    bool IsRunning() const { return m_bRunning; }

private:
    // The thread: tells `fdReady` that it runs, then answers until woken.
    void Run(int fdReady);
    void AnswerPending();
    // Closes the listening and wake descriptors and forgets the answer.
    void ReleaseDescriptors();

    std::string m_strSocketPath;
    std::string m_strLockPath;
    const unsigned char* m_pAnswer = nullptr;
    CLoginLifetime* m_pLifetime = nullptr;
    std::size_t m_nAnswer = 0;
    int m_fdListen = -1;
    int m_fdWake = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    bool m_bRunning = false;
    std::thread m_thread;
};
