#pragma once
// The user's terminal (/dev/tty), for prompts and for typed passwords.
// Prompts never go to standard output or standard error, which may be a
// pipe or a file.

#include "cli/QvnResult.h"
#include "secret/CSecret.h"

#include <optional>
#include <string_view>
#include <termios.h>

class CTerminal {
public:
    CTerminal() = default;
    ~CTerminal();
    CTerminal(const CTerminal&) = delete;
    CTerminal& operator=(const CTerminal&) = delete;

    // Opens the controlling terminal. False when the program has none (run
    // from a script, a service, or git without a terminal).
    bool Open();

    // Writes text to the terminal.
    void Say(std::string_view text);

    // Shows `prompt` and reads one line with echo off; the terminal's own
    // settings come back afterwards, also when a signal ends the program
    // while it waits. Returns nothing (and no failure) when the user ends
    // the input with Ctrl-D before typing anything: a cancel.
    CResult<std::optional<CSecret>> ReadPassword(std::string_view prompt);

private:
    int m_fd = -1;
};
