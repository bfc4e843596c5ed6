#pragma once
// The state of the lock keys for the status bar's CAP, NUM and SCRL panes,
// from whatever the session can tell, never guessed. The part that reads it
// is chosen at build (QV_WITH_X11: the X11 part; without it only the others
// are built, and nothing links libX11 or xcb) and at run:
// - X11 (the xcb platform): the X server's keyboard extension, asked once,
//   with every request in one round trip, then followed through its notices;
// - Wayland: the locked modifiers that key events carry where the platform
//   gives them (Caps Lock and Num Lock; Scroll Lock is no modifier there);
// - elsewhere (offscreen, or X11 left out of the build): nothing.
// Where a state cannot be told it is empty, and the pane shows nothing.

#include <QObject>

#include <memory>
#include <optional>

enum class LockKey { caps, num, scroll };

// All three states; each empty where the session cannot tell.
struct LockKeyStates {
    std::optional<bool> m_state[3];
    const std::optional<bool>& operator[](LockKey key) const {
        return m_state[static_cast<int>(key)];
    }
    bool operator==(const LockKeyStates&) const = default;
};

class CLockKeyWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The states as last learnt.
    virtual LockKeyStates States() const = 0;

signals:
    // The states changed; `states` is what States() now gives.
    void Changed(const LockKeyStates& states);
};

// The part for this run.
std::unique_ptr<CLockKeyWatch> AfxCreateLockKeyWatch();

// The states a key event's native modifiers tell on Wayland (the keyboard's
// depressed, latched and locked modifiers together): Caps Lock from the
// Lock modifier, Num Lock from Mod2, where the keyboard's map puts it; no
// Scroll Lock.
LockKeyStates LockKeysFromModifiers(quint32 nNativeModifiers);

// The part that reads the X server, when built; nullptr where the program
// has no X11 display.
std::unique_ptr<CLockKeyWatch> AfxCreateX11LockKeyWatch();
