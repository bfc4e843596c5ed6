// A program started with standard descriptors closed: each closed one is
// opened on /dev/null, an open one is left alone, and what the program
// opens next never takes 0, 1 or 2.
#include "platform/file/StandardDescriptors.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Target(int fd) {
    char buf[256] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// In a child: closes `closed`, calls OpenStandardDescriptors, and returns
// 0 when all is as promised, else the number of the first broken promise.
int RunClosed(const std::vector<int>& closed) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        struct stat before[3]{};
        for (int fd = 0; fd <= 2; ++fd)
            ::fstat(fd, &before[fd]);
        for (int fd : closed)
            ::close(fd);
        if (!OpenStandardDescriptors())
            ::_exit(1);
        for (int fd = 0; fd <= 2; ++fd) {
            bool bWasClosed = false;
            for (int c : closed)
                bWasClosed = bWasClosed || c == fd;
            struct stat st {};
            if (::fstat(fd, &st) != 0)
                ::_exit(2);
            if (bWasClosed && Target(fd) != "/dev/null")
                ::_exit(3);
            if (!bWasClosed && (st.st_ino != before[fd].st_ino || st.st_dev != before[fd].st_dev))
                ::_exit(4);
        }
        const int next = ::open("/dev/null", O_RDONLY);
        ::_exit(next > 2 ? 0 : 5);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

TEST(StandardDescriptors, ClosedOnesAreOpenedOnDevNull) {
    const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
    for (const auto& closed : cases) {
        std::string what = "closed:";
        for (int fd : closed)
            what += " " + std::to_string(fd);
        EXPECT_EQ(RunClosed(closed), 0) << what;
    }
}
