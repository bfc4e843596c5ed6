#include "LockKeys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace {

// The indicator names the XKB keyboard descriptions use.
const char* IndicatorName(LockKey key) {
    switch (key) {
    case LockKey::caps:
        return "Caps Lock";
    case LockKey::num:
        return "Num Lock";
    case LockKey::scroll:
        return "Scroll Lock";
    }
    return "";
}

Display* X11Display() {
    auto* pApp = qGuiApp;
    if (!pApp)
        return nullptr;
    auto* pX11 = pApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 ? pX11->display() : nullptr;
}

} // namespace

std::optional<bool> GetLockKeyState(LockKey key) {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return std::nullopt;
    // Atoms are the server's for the whole session: ask once per display.
    static Display* s_pAtomsDisplay = nullptr;
    static Atom s_atoms[3] = {None, None, None};
    if (s_pAtomsDisplay != pDisplay) {
        for (LockKey k : {LockKey::caps, LockKey::num, LockKey::scroll})
            s_atoms[static_cast<int>(k)] = XInternAtom(pDisplay, IndicatorName(k), False);
        s_pAtomsDisplay = pDisplay;
    }
    Atom atom = s_atoms[static_cast<int>(key)];
    if (atom == None)
        return std::nullopt;
    Bool bOn = False;
    if (!XkbGetNamedIndicator(pDisplay, atom, nullptr, &bOn, nullptr, nullptr))
        return std::nullopt;
    return bOn != False;
}
