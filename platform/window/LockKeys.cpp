#include "platform/window/LockKeys.h"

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

LockKeyStates ReadLockKeys() {
    LockKeyStates states;
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return states;
    // Where each named indicator sits in the keyboard's indicator mask is
    // the server's for the session: ask once per display, then read the
    // whole mask with one request each time.
    static Display* s_pDisplay = nullptr;
    static int s_index[3] = {-1, -1, -1};
    if (s_pDisplay != pDisplay) {
        for (LockKey k : {LockKey::caps, LockKey::num, LockKey::scroll}) {
            int& index = s_index[static_cast<int>(k)];
            index = -1;
            Atom atom = XInternAtom(pDisplay, IndicatorName(k), False);
            int ndx = -1;
            Bool bOn = False;
            if (atom != None && XkbGetNamedIndicator(pDisplay, atom, &ndx, &bOn, nullptr, nullptr))
                index = ndx;
        }
        s_pDisplay = pDisplay;
    }
    unsigned int mask = 0;
    if (XkbGetIndicatorState(pDisplay, XkbUseCoreKbd, &mask) != Success)
        return states;
    for (int k = 0; k < 3; ++k)
        if (s_index[k] >= 0 && s_index[k] < 32)
            states.m_state[k] = ((mask >> s_index[k]) & 1u) != 0;
    return states;
}

std::optional<bool> GetLockKeyState(LockKey key) {
    return ReadLockKeys()[key];
}
