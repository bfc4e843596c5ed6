#pragma once
// The real state of the lock keys, read from the X server's keyboard
// extension (XKB) on the display the program runs on.

#include <optional>

enum class LockKey { caps, num, scroll };

// Whether the lock key's indicator is on; nothing where the session cannot
// tell (no X11 display: Wayland, offscreen, or a server without XKB or
// without that indicator). Never guesses.
std::optional<bool> GetLockKeyState(LockKey key);

// All three at once, with one request to the display server.
struct LockKeyStates {
    std::optional<bool> m_state[3];
    const std::optional<bool>& operator[](LockKey key) const {
        return m_state[static_cast<int>(key)];
    }
};
LockKeyStates ReadLockKeys();
