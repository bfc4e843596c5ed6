#include "platform/window/LockKeys.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <cstring>

namespace {

// The indicator names the XKB keyboard descriptions use, in LockKey order.
const char* const kIndicatorNames[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};

Display* X11Display() {
    auto* pApp = qGuiApp;
    if (!pApp)
        return nullptr;
    auto* pX11 = pApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 ? pX11->display() : nullptr;
}

// Where each named indicator sits in the keyboard's indicator mask, -1 for
// none. It is the server's for the session: asked once per display, with
// one request for the three atoms and one for the keyboard's indicator names.
const int* IndicatorIndexes(Display* pDisplay) {
    static Display* s_pDisplay = nullptr;
    static int s_index[3] = {-1, -1, -1};
    if (s_pDisplay == pDisplay)
        return s_index;
    s_pDisplay = pDisplay;
    for (int& index : s_index)
        index = -1;
    char* names[3];
    for (int k = 0; k < 3; ++k)
        names[k] = const_cast<char*>(kIndicatorNames[k]);
    Atom atoms[3] = {None, None, None};
    // Only atoms that exist: an indicator is named by an existing atom.
    XInternAtoms(pDisplay, names, 3, True, atoms);
    XkbDescPtr pKeyboard = XkbAllocKeyboard();
    if (!pKeyboard)
        return s_index;
    pKeyboard->device_spec = XkbUseCoreKbd;
    if (XkbGetNames(pDisplay, XkbIndicatorNamesMask, pKeyboard) == Success && pKeyboard->names)
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < XkbNumIndicators && atoms[k] != None; ++i)
                if (pKeyboard->names->indicators[i] == atoms[k]) {
                    s_index[k] = i;
                    break;
                }
    XkbFreeKeyboard(pKeyboard, 0, True);
    return s_index;
}

LockKeyStates StatesFromMask(const int* pIndex, unsigned int mask) {
    LockKeyStates states;
    for (int k = 0; k < 3; ++k)
        if (pIndex[k] >= 0 && pIndex[k] < 32)
            states.m_state[k] = ((mask >> pIndex[k]) & 1u) != 0;
    return states;
}

} // namespace

LockKeyStates ReadLockKeys() {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return {};
    const int* pIndex = IndicatorIndexes(pDisplay);
    unsigned int mask = 0;
    if (XkbGetIndicatorState(pDisplay, XkbUseCoreKbd, &mask) != Success)
        return {};
    return StatesFromMask(pIndex, mask);
}

std::optional<bool> GetLockKeyState(LockKey key) {
    return ReadLockKeys()[key];
}

int WatchLockKeys() {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return -1;
    int nOpcode = 0, nEventBase = 0, nErrorBase = 0;
    int nMajor = XkbMajorVersion, nMinor = XkbMinorVersion;
    if (!XkbQueryExtension(pDisplay, &nOpcode, &nEventBase, &nErrorBase, &nMajor, &nMinor))
        return -1;
    IndicatorIndexes(pDisplay);
    if (!XkbSelectEventDetails(pDisplay, XkbUseCoreKbd, XkbIndicatorStateNotify,
                               XkbAllIndicatorsMask, XkbAllIndicatorsMask))
        return -1;
    XFlush(pDisplay);
    return nEventBase;
}

std::optional<LockKeyStates> LockKeysFromEvent(const void* pXcbEvent, int nXkbEventBase) {
    if (!pXcbEvent || nXkbEventBase < 0)
        return std::nullopt;
    // XKB's events share one event code; the second byte says which one. An
    // indicator-state notice carries the whole indicator mask at byte 12.
    const auto* pBytes = static_cast<const std::uint8_t*>(pXcbEvent);
    if ((pBytes[0] & 0x7f) != nXkbEventBase || pBytes[1] != XkbIndicatorStateNotify)
        return std::nullopt;
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return std::nullopt;
    std::uint32_t mask = 0;
    std::memcpy(&mask, pBytes + 12, sizeof mask);
    return StatesFromMask(IndicatorIndexes(pDisplay), mask);
}
