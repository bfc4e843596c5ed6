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

// Asks the display server to send an event whenever an indicator of the
// keyboard changes, so the states need not be asked for again. Returns the
// event code XKB's events carry on this display, or -1 where there is no
// X11 display with XKB (then no such event comes).
int WatchLockKeys();

// When `pXcbEvent` (an event of the display's xcb connection, as Qt's
// native event filters see it) is XKB's notice that the indicators changed,
// the states it reports; otherwise nothing. `nXkbEventBase` is what
// WatchLockKeys returned.
std::optional<LockKeyStates> LockKeysFromEvent(const void* pXcbEvent, int nXkbEventBase);
