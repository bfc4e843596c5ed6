// ConfirmLogin: a login holds only what CHECK gives back; otherwise the
// module's reason is passed on, and the module is asked only then.

#include "credentials/ConfirmLogin.h"

#include "login_api/Login.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct FakeModule {
    std::string user; // what CHECK gives
    std::string password;
    bool bFaultKnown = false; // what LoginFault returns
    int faultCalls = 0;
};
FakeModule g_module;

void FakeCheck(char* user, char* password) {
    std::memset(user, 0, kLoginBufferSize);
    std::memset(password, 0, kLoginBufferSize);
    std::memcpy(user, g_module.user.data(), std::min(g_module.user.size(), kLoginBufferSize - 1));
    std::memcpy(password, g_module.password.data(),
                std::min(g_module.password.size(), kLoginBufferSize - 1));
}

bool FakeFault(CString& folder, CString& reason) {
    ++g_module.faultCalls;
    folder = "/run/user/1000/quorvane";
    reason = g_module.bFaultKnown ? "taken over by another login" : "";
    return g_module.bFaultKnown;
}

} // namespace

TEST(ConfirmLogin, HoldsOnlyThePairCheckGivesBack) {
    struct Case {
        const char* what;
        std::string servedUser;
        std::string servedPassword;
        bool bFaultKnown;
        std::string expected;
        int faultCalls;
    };
    const Case cases[] = {
        {"served as given", "ann", "pw", false, "", 0},
        {"nothing served, the module knows why", "", "", true,
         "/run/user/1000/quorvane: taken over by another login", 1},
        {"another pair served, the module knows why", "bob", "pw2", true,
         "/run/user/1000/quorvane: taken over by another login", 1},
        {"the password differs only in letter case", "ann", "PW", false,
         "/run/user/1000/quorvane: the socket gives another pair or none", 1},
        {"nothing served, the module knows nothing", "", "", false,
         "/run/user/1000/quorvane: the socket gives another pair or none", 1},
    };
    for (const Case& c : cases) {
        g_module = {c.servedUser, c.servedPassword, c.bFaultKnown, 0};
        EXPECT_EQ(ConfirmLogin(CString("ann"), CSecret("pw"), FakeCheck, FakeFault), c.expected)
            << c.what;
        EXPECT_EQ(g_module.faultCalls, c.faultCalls) << c.what;
    }
    // An empty pair is a pair like any other, and served as such; but CHECK
    // gives the same empty pair when nothing is served, so only the module
    // can tell the two apart.
    g_module = {"", "", false, 0};
    EXPECT_EQ(ConfirmLogin(CString(""), CSecret(), FakeCheck, FakeFault), "");
    g_module = {"", "", true, 0};
    EXPECT_EQ(ConfirmLogin(CString(""), CSecret(), FakeCheck, FakeFault),
              "/run/user/1000/quorvane: taken over by another login")
        << "an empty pair that is not served";
}
