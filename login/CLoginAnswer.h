#pragma once
// The agent's answer on its socket: one message that holds the whole pair,
// so a reader never mixes the user name of one pair with the password of
// another.
//
//   byte 0        kVersion
//   byte 1        n, the user name's length (0 to kMaxCredentialChars)
//   byte 2        m, the password's length (0 to kMaxCredentialChars)
//   n + m bytes   the user name, then the password, without zeros
//
// The server closes the connection after it, so nothing may follow.

#include "login_api/CredentialLimit.h"

#include <cstddef>
#include <string_view>

class CLoginAnswer {
public:
    static constexpr unsigned char kVersion = 1;
    static constexpr std::size_t kHeaderSize = 3;
    static constexpr std::size_t kMaxSize = kHeaderSize + 2 * std::size_t{kMaxCredentialChars};

    // Writes the answer for the pair into `out` (kMaxSize bytes) and returns
    // its length; returns 0 and writes nothing when either text is longer
    // than kMaxCredentialChars.
    static std::size_t Encode(std::string_view user, std::string_view password, unsigned char* out);

    // When `data` holds exactly one whole answer, copies its texts into
    // `user` and `password`, each zero-terminated (at most kMaxCredentialChars + 1
    // bytes each), and returns true. Otherwise returns false and writes
    // nothing.
    static bool Decode(const unsigned char* data, std::size_t size, char* user, char* password);
};
