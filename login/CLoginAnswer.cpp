/*
 * Packs a user name and password into one length-prefixed message and unpacks it again, with the
 * same length limit both ways.
 */
#include "login/CLoginAnswer.h"

#include <cstring>

std::size_t CLoginAnswer::Encode(std::string_view user, std::string_view password,
                                 unsigned char* out) {
    if (user.size() > kMaxCredentialChars || password.size() > kMaxCredentialChars)
        return 0;
    out[0] = kVersion;
    // Each length gets one byte, so kMaxCredentialChars must not exceed 255.
    out[1] = static_cast<unsigned char>(user.size());
    out[2] = static_cast<unsigned char>(password.size());
    // An empty view may have a null address, which memcpy does not take even for zero bytes.
    if (!user.empty())
        std::memcpy(out + kHeaderSize, user.data(), user.size());
    if (!password.empty())
        std::memcpy(out + kHeaderSize + user.size(), password.data(), password.size());
    return kHeaderSize + user.size() + password.size();
}

bool CLoginAnswer::Decode(const unsigned char* data, std::size_t size, char* user, char* password) {
    if (size < kHeaderSize || data[0] != kVersion)
        return false;
    const std::size_t nUser = data[1];
    const std::size_t nPassword = data[2];
    // With lengths 2 and 3 only a size of 8 passes, so cut-off messages and trailing bytes are
    // refused.
    if (nUser > kMaxCredentialChars || nPassword > kMaxCredentialChars ||
        size != kHeaderSize + nUser + nPassword)
        return false;
    std::memcpy(user, data + kHeaderSize, nUser);
    user[nUser] = '\0';
    std::memcpy(password, data + kHeaderSize + nUser, nPassword);
    password[nPassword] = '\0';
    return true;
}
