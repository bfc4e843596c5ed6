// A program in login mode for the agent's tests. It reads one command a
// line on stdin and answers one line on stdout:
//   login HEXUSER HEXPASSWORD   LOGIN with those bytes        -> ok
//   logout                      LOGOUT                        -> ok
//   check                       CHECK in this program         -> HEXUSER HEXPASSWORD
//   status                      how the program is protected  -> dumpable=N core=N
//   cycle N TAG                 N rounds of LOGIN with the load pairs of TAG,
//                               LOGOUT now and then, LOGOUT at the end -> ok
//   fork-logout                 a child made by fork calls LOGOUT and
//                               exit()s                       -> ok STATUS
//   fault                       LoginFault                    -> served, or
//                                                                fault FOLDER: REASON
//   umask OCTAL                 sets the umask                -> ok
//   limit IDLE MAX              LOGINLIFETIME(IDLE, MAX) seconds -> ok | none
//   wait-out SECONDS            waits that long at most for the pair to
//                               run out                       -> out | timeout
//   quit                        ends without LOGOUT
// End of input ends it too.

#include "login_api/Login.h"
#include "secret/CSecret.h"
#include "tests/support/LoadPairs.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The bytes are built in one heap block that moves into the CString and
// is wiped there after LOGIN, so the library's page holds the only copy of
// the pair that the memory test may find.
std::string FromHex(const std::string& hex) {
    std::string bytes;
    bytes.reserve(32);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string ToHex(const char* text) {
    std::string hex;
    char digits[3];
    for (const char* p = text; *p; ++p) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(*p));
        hex += digits;
    }
    return hex;
}

// What the last "limit" returned.
int g_fdRunOut = -1;

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "login") {
            // "-" stands for an empty text.
            std::string user, password;
            in >> user >> password;
            CString strUser(FromHex(user == "-" ? "" : user));
            CString strPassword(FromHex(password == "-" ? "" : password));
            LOGIN(strUser, strPassword);
            CSecret::WipeBytes(strUser.GetBuffer(), strUser.Str().size());
            CSecret::WipeBytes(strPassword.GetBuffer(), strPassword.Str().size());
            std::cout << "ok" << std::endl;
        } else if (command == "logout") {
            LOGOUT();
            std::cout << "ok" << std::endl;
        } else if (command == "check") {
            char user[kLoginBufferSize];
            char password[kLoginBufferSize];
            CHECK(user, password);
            std::cout << "u=" << ToHex(user) << " p=" << ToHex(password) << std::endl;
        } else if (command == "status") {
            rlimit core{};
            getrlimit(RLIMIT_CORE, &core);
            std::cout << "dumpable=" << prctl(PR_GET_DUMPABLE, 0, 0, 0, 0)
                      << " core=" << core.rlim_cur << "/" << core.rlim_max << std::endl;
        } else if (command == "cycle") {
            int rounds = 0;
            char tag = 'a';
            in >> rounds >> tag;
            for (int i = 0; i < rounds; ++i) {
                auto [user, password] = loadpairs::Pair(tag, i);
                CString strUser(user), strPassword(password);
                LOGIN(strUser, strPassword);
                usleep(300);
                if (i % 3 == 2)
                    LOGOUT();
            }
            LOGOUT();
            std::cout << "ok" << std::endl;
        } else if (command == "fork-logout") {
            std::cout.flush();
            const pid_t child = fork();
            if (child == 0) {
                LOGOUT();
                std::exit(0); // runs the library's clean-up at exit as well
            }
            int status = -1;
            waitpid(child, &status, 0);
            std::cout << "ok " << status << std::endl;
        } else if (command == "fault") {
            CString folder, reason;
            if (LoginFault(folder, reason))
                std::cout << "fault " << folder.View() << ": " << reason.View() << std::endl;
            else
                std::cout << "served" << std::endl;
        } else if (command == "umask") {
            std::string mask;
            in >> mask;
            umask(static_cast<mode_t>(std::stoul(mask, nullptr, 8)));
            std::cout << "ok" << std::endl;
        } else if (command == "limit") {
            unsigned idle = 0, max = 0;
            in >> idle >> max;
            g_fdRunOut = LOGINLIFETIME(idle, max);
            std::cout << (g_fdRunOut >= 0 ? "ok" : "none") << std::endl;
        } else if (command == "wait-out") {
            int seconds = 0;
            in >> seconds;
            pollfd pfd{g_fdRunOut, POLLIN, 0};
            const bool out = g_fdRunOut >= 0 && poll(&pfd, 1, seconds * 1000) == 1;
            std::cout << (out ? "out" : "timeout") << std::endl;
        } else if (command == "quit") {
            return 0;
        } else {
            std::cout << "unknown" << std::endl;
        }
    }
    return 0;
}
