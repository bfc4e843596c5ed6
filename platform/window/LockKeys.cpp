#include "platform/window/LockKeys.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// The X11 modifier bits the Wayland keyboard's map uses too.
constexpr quint32 kLockModifier = 1u << 1;
constexpr quint32 kNumLockModifier = 1u << 4; // Mod2

// Nothing can be told: every pane stays empty.
class CNoLockKeys : public CLockKeyWatch {
public:
    LockKeyStates States() const override { return {}; }
};

// Learns the states from the key events the application gets; empty until
// the first one.
class CKeyEventLockKeys : public CLockKeyWatch {
public:
    CKeyEventLockKeys() { qGuiApp->installEventFilter(this); }
    LockKeyStates States() const override { return m_states; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease) {
            const LockKeyStates states =
                LockKeysFromModifiers(static_cast<QKeyEvent*>(pEvent)->nativeModifiers());
            if (states != m_states) {
                m_states = states;
                emit Changed(m_states);
            }
        }
        return CLockKeyWatch::eventFilter(pWatched, pEvent);
    }

private:
    LockKeyStates m_states;
};

} // namespace

LockKeyStates LockKeysFromModifiers(quint32 nNativeModifiers) {
    LockKeyStates states;
    states.m_state[static_cast<int>(LockKey::caps)] = (nNativeModifiers & kLockModifier) != 0;
    states.m_state[static_cast<int>(LockKey::num)] = (nNativeModifiers & kNumLockModifier) != 0;
    return states;
}

std::unique_ptr<CLockKeyWatch> AfxCreateLockKeyWatch() {
    if (!qGuiApp)
        return std::make_unique<CNoLockKeys>();
    if (std::unique_ptr<CLockKeyWatch> pX11 = AfxCreateX11LockKeyWatch())
        return pX11;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<CKeyEventLockKeys>();
    return std::make_unique<CNoLockKeys>();
}
