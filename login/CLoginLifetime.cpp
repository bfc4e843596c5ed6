#include "login/CLoginLifetime.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kNsPerSecond = 1000000000;
constexpr std::int64_t kNever = INT64_MAX;

} // namespace

CLoginLifetime::~CLoginLifetime() {
    Reset();
    if (m_fdChanged >= 0)
        close(m_fdChanged);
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
    return m_fdChanged >= 0;
}

int CLoginLifetime::Limit(std::uint32_t idleSeconds, std::uint32_t maxSeconds) {
    // Without a way to wake the server's thread, a limit would not hold.
    if (m_fdChanged < 0)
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

int CLoginLifetime::TimeLeft() const {
    if (m_bRunOut)
        return -1;
    const std::int64_t deadline = Deadline();
    if (deadline == kNever)
        return -1;
    const std::int64_t left = deadline - Now();
    if (left <= 0)
        return 0;
    // Rounded up, so the thread wakes at or after the deadline, never before.
    return static_cast<int>(std::min<std::int64_t>((left + 999999) / 1000000, INT_MAX));
}

void CLoginLifetime::Reset() {
    const int fd = m_fd.exchange(-1);
    if (fd >= 0)
        close(fd);
    m_nIdle = 0;
    m_nMax = 0;
    m_bRunOut = false;
}
