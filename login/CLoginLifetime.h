#pragma once
// CLoginLifetime: how long the agent keeps serving the pair. It runs out
// once `idle` seconds have passed since a CHECK last got the pair, or `max`
// seconds since LOGIN (0: no limit), counted on CLOCK_BOOTTIME so that time
// spent suspended counts as well: a laptop that slept through the limit
// serves nothing when it wakes.
//
// The server's thread asks it before every answer and sleeps on
// TimerDescriptor, armed for the pair's end; the program that logged in
// waits on Descriptor(), which turns readable once the pair has run out, and
// then logs out. Limits and the descriptor may be set and read from any
// thread.

#include <atomic>
#include <cstdint>

class CLoginLifetime {
public:
    CLoginLifetime() = default;
    ~CLoginLifetime();
    CLoginLifetime(const CLoginLifetime&) = delete;
    CLoginLifetime& operator=(const CLoginLifetime&) = delete;

    // LOGIN: counting starts now, with no limits. False when no descriptor
    // could be made; the pair then has no limits.
    bool Start();
    // Sets the limits in seconds (0: none), counted from Start and from the
    // last Served. Returns the descriptor, made on first use (-1 when none
    // could be made).
    int Limit(std::uint32_t idleSeconds, std::uint32_t maxSeconds);
    // A CHECK got the pair: the idle time starts again.
    void Served();
    // Whether the pair has run out; the first time it has, Descriptor()
    // turns readable.
    bool RunOut();
    // Arms TimerDescriptor() for the moment the pair runs out on
    // CLOCK_BOOTTIME, so that it turns readable then, time suspended
    // included; disarms it when the pair never runs out or already has.
    // TimerFired() clears it.
    void ArmTimer();
    int TimerDescriptor() const { return m_fdTimer; }
    void TimerFired();
    // A descriptor that turns readable when the limits change, so that a
    // thread sleeping on the timer wakes to the new ones; Changed() clears it.
    int ChangedDescriptor() const { return m_fdChanged; }
    void Changed();
    // Closes the descriptor and forgets the limits (LOGOUT).
    void Reset();

    // The clock: nanoseconds on CLOCK_BOOTTIME.
    static std::int64_t Now();

    // The rule itself, on given times (ns): whether a pair logged in at
    // `start` and last served at `served` has run out at `now`.
    static bool IsRunOut(std::int64_t now, std::int64_t start, std::int64_t served,
                         std::uint32_t idleSeconds, std::uint32_t maxSeconds);

private:
    std::int64_t Deadline() const;

    std::atomic<std::int64_t> m_nStart{0};
    std::atomic<std::int64_t> m_nServed{0};
    std::atomic<std::uint32_t> m_nIdle{0};
    std::atomic<std::uint32_t> m_nMax{0};
    std::atomic<int> m_fd{-1};
    std::atomic<int> m_fdChanged{-1};
    std::atomic<int> m_fdTimer{-1};
    std::atomic<bool> m_bRunOut{false};
};
