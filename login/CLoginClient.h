#pragma once
// CHECK's side of the agent: asks the server of the same user for the pair.

#include <chrono>

class CLoginClient {
public:
    // The longest a fetch may take, from the start to the end of the call,
    // however slowly or strangely the other end behaves.
    static constexpr std::chrono::milliseconds kTimeout{250};

    // Connects to login.sock in the user's trusted folder, checks that the
    // server runs as the same user, and reads one whole answer. On success
    // writes the pair into `user` and `password`, each zero-terminated and at
    // most 21 bytes, and returns true. Otherwise (no folder, no server, a
    // server of another user, no answer in time, a malformed or too long
    // answer) returns false and leaves both buffers untouched.
    static bool Fetch(char* user, char* password);
};
