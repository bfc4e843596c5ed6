#include "login/CLoginLifetime.h"

#include <algorithm>
#include <ctime>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kNever = INT64_MAX;

} // namespace

CLoginLifetime::~CLoginLifetime() {
    Reset();
    if (m_fdChanged >= 0)
        close(m_fdChanged);
    if (m_fdTimer >= 0)
        close(m_fdTimer);
}

std::int64_t CLoginLifetime::Now() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * kNsPerSecond + ts.tv_nsec;
}

bool CLoginLifetime::IsRunOut(std::int64_t now, std::int64_t start, std::int64_t served,
                              std::uint32_t idleSeconds, std::uint32_t maxSeconds) {
    if (maxSeconds != 0 && now - start >= std::int64_t{maxSeconds} * kNsPerSecond)
        return true;
    return idleSeconds != 0 && now - served >= std::int64_t{idleSeconds} * kNsPerSecond;
}

bool CLoginLifetime::Start() {
    Reset();
    const std::int64_t now = Now();
    m_nStart = now;
    m_nServed = now;
    if (m_fdChanged < 0)
        m_fdChanged = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // The server's thread sleeps until the deadline on this clock, not with
    // poll's timeout: that one stops while the machine is suspended, and a
    // pair that ran out during the sleep would stay held until as long again
    // had passed awake.
    if (m_fdTimer < 0)
        m_fdTimer = timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC | TFD_NONBLOCK);
    return m_fdChanged >= 0 && m_fdTimer >= 0;
}

int CLoginLifetime::Limit(std::uint32_t idleSeconds, std::uint32_t maxSeconds) {
    // Without a way to wake the server's thread, a limit would not hold.
    if (m_fdChanged < 0 || m_fdTimer < 0)
        return -1;
    if (m_fd < 0)
        m_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_nIdle = idleSeconds;
    m_nMax = maxSeconds;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(m_fdChanged, &one, sizeof one);
    return m_fd;
}

void CLoginLifetime::Changed() {
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t n = read(m_fdChanged, &count, sizeof count);
}

void CLoginLifetime::Served() {
    m_nServed = Now();
}

bool CLoginLifetime::RunOut() {
    if (m_bRunOut)
        return true;
    if (!IsRunOut(Now(), m_nStart, m_nServed, m_nIdle, m_nMax))
        return false;
    if (!m_bRunOut.exchange(true) && m_fd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(m_fd, &one, sizeof one);
    }
    return true;
}

std::int64_t CLoginLifetime::Deadline() const {
    std::int64_t deadline = kNever;
    if (m_nMax != 0)
        deadline = std::min(deadline, m_nStart + std::int64_t{m_nMax} * kNsPerSecond);
    if (m_nIdle != 0)
        deadline = std::min(deadline, m_nServed + std::int64_t{m_nIdle} * kNsPerSecond);
    return deadline;
}

void CLoginLifetime::ArmTimer() {
    itimerspec when{}; // all zero: disarmed
    const std::int64_t deadline = m_bRunOut ? kNever : Deadline();
    if (deadline != kNever) {
        // A deadline already past fires at once.
        when.it_value.tv_sec = static_cast<time_t>(deadline / kNsPerSecond);
        when.it_value.tv_nsec = static_cast<long>(deadline % kNsPerSecond);
    }
    timerfd_settime(m_fdTimer, TFD_TIMER_ABSTIME, &when, nullptr);
}

void CLoginLifetime::TimerFired() {
    std::uint64_t count = 0;
    [[maybe_unused]] ssize_t n = read(m_fdTimer, &count, sizeof count);
}

void CLoginLifetime::Reset() {
    const int fd = m_fd.exchange(-1);
    if (fd >= 0)
        close(fd);
    m_nIdle = 0;
    m_nMax = 0;
    m_bRunOut = false;
}
