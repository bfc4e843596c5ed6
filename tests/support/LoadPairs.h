#pragma once
// The pairs the load test stores: each password follows from its user name,
// so a reader can tell a whole stored pair from a mix of two.

#include <string>
#include <string_view>
#include <utility>

namespace loadpairs {

inline std::string PasswordFor(std::string_view user) {
    std::string password = "pw";
    for (char c : user)
        password += static_cast<char>('a' + (static_cast<unsigned char>(c) * 7 + 3) % 26);
    password += std::to_string(user.size());
    return password.substr(0, 20);
}

// Pair `i` of the writer named `tag` ('a', 'b', ...).
inline std::pair<std::string, std::string> Pair(char tag, int i) {
    std::string user = "u";
    user += tag;
    user += std::to_string(i);
    return {user, PasswordFor(user)};
}

// True for a pair made by Pair().
inline bool IsStoredPair(std::string_view user, std::string_view password) {
    if (user.size() < 3 || user[0] != 'u')
        return false;
    for (char c : user.substr(2))
        if (c < '0' || c > '9')
            return false;
    return password == PasswordFor(user);
}

} // namespace loadpairs
