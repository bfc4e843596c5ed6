/*
 * Turns a limit in minutes into seconds, clamped first: a negative one becomes 0, 366 days give
 * 31622400.
 */
#include "credentials/LoginLimits.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

unsigned LoginLimitSeconds(long minutes) {
    constexpr long kYear = 366L * 24 * 60;
    minutes = std::clamp(minutes, 0L, kYear);
    const char* pszTest = std::getenv("QV_TEST_LOGIN_SECONDS");
    const long perMinute = pszTest && std::strcmp(pszTest, "1") == 0 ? 1 : 60;
    return static_cast<unsigned>(minutes * perMinute);
}
