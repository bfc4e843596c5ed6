// A separate program that asks the credential store once, as another
// running editor would, and prints what CHECK wrote: "user=HEX" and
// "password=HEX" (the bytes before the terminating zero), then "tail=ok" when
// nothing was written past the 22 bytes of either buffer.

#include "login_api/Login.h"

#include <cstdio>
#include <cstring>

namespace {

void PrintHex(const char* name, const char* s) {
    std::printf("%s=", name);
    for (const char* p = s; *p; ++p)
        std::printf("%02x", static_cast<unsigned char>(*p));
    std::printf("\n");
}

} // namespace

int main() {
    // Each buffer sits between guard bytes that CHECK must leave alone.
    constexpr std::size_t kGuard = 16;
    char user[kGuard + kLoginBufferSize + kGuard];
    char password[kGuard + kLoginBufferSize + kGuard];
    std::memset(user, 0x5A, sizeof user);
    std::memset(password, 0x5A, sizeof password);
    CHECK(user + kGuard, password + kGuard);
    PrintHex("user", user + kGuard);
    PrintHex("password", password + kGuard);
    bool tailOk = true;
    for (std::size_t i = 0; i < kGuard; ++i) {
        tailOk = tailOk && user[i] == 0x5A && password[i] == 0x5A &&
                 user[kGuard + kLoginBufferSize + i] == 0x5A &&
                 password[kGuard + kLoginBufferSize + i] == 0x5A;
    }
    std::printf("tail=%s\n", tailOk ? "ok" : "overwritten");
    return 0;
}
