#pragma once
// The users and groups that tests run real processes as, without accounts
// for them (the tests run as root, as CI does): alice and bob, both in the
// group team, and bob alone in the group outsiders.

#include <functional>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// Skips the running test unless the process is root: CI runs as root, and
// an ordinary user's run says in one line what the case needs root for
// ("needs root to ..."). For cases that give files to other users or run
// processes as them.
#define QV_SKIP_UNLESS_ROOT(toWhat)                                                                \
    do {                                                                                           \
        if (::geteuid() != 0)                                                                      \
            GTEST_SKIP() << "needs root " toWhat;                                                  \
    } while (0)

namespace qvtest {

inline constexpr uid_t kAlice = 40001;
inline constexpr uid_t kBob = 40002;
inline constexpr gid_t kTeam = 50000;
inline constexpr gid_t kOutsiders = 50001;

// A process's ids: user, group and supplementary groups (no others).
struct Ids {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

inline const Ids kAsAlice{kAlice, kAlice, {kTeam}};
inline const Ids kAsBob{kBob, kBob, {kTeam}};
inline const Ids kAsOutsider{kBob, kBob, {kOutsiders}};

// Gives the calling process `ids` for good, as `setpriv --reuid --regid
// --groups` would; for a forked child. Ends the process with 120 when a
// step fails.
void BecomeIds(const Ids& ids);

// Runs `fn` in a child process with `ids`; returns its exit code, 128 +
// signal when it was killed.
int RunAs(const Ids& ids, const std::function<int()>& fn);

// The setpriv command line that runs the program put after it with `ids`
// ("/usr/bin/setpriv --reuid=N --regid=N --groups=G,..."; `ids` has at
// least one group).
std::vector<std::string> SetprivAs(const Ids& ids);

} // namespace qvtest
