// The lock keys from the X server's keyboard extension (XKB), on Qt's own
// xcb connection: the three indicator names' atoms, the keyboard's
// indicator names and its indicator state are asked together and the
// answers read after one round trip; then the server's notices of every
// change keep the states, so nothing is asked while the program is idle.

#include "platform/window/LockKeys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>

#include <xcb/xcb.h>
// The C header names a member `explicit`, a keyword of C++.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The indicator names the XKB keyboard descriptions use, in LockKey order.
const char* const kIndicatorNames[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};

class CX11LockKeys : public CLockKeyWatch, private QAbstractNativeEventFilter {
public:
    CX11LockKeys(xcb_connection_t* pConnection, int nEventBase)
        : m_pConnection(pConnection), m_nEventBase(nEventBase) {
        Ask();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~CX11LockKeys() override {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    LockKeyStates States() const override { return m_states; }

private:
    void Ask();
    LockKeyStates FromMask(std::uint32_t mask) const {
        LockKeyStates states;
        for (int k = 0; k < 3; ++k)
            if (m_index[k] >= 0 && m_index[k] < 32)
                states.m_state[k] = ((mask >> m_index[k]) & 1u) != 0;
        return states;
    }
    bool nativeEventFilter(const QByteArray& eventType, void* pMessage, qintptr*) override;

    xcb_connection_t* m_pConnection;
    int m_nEventBase;
    int m_index[3] = {-1, -1, -1}; // each indicator's bit in the mask, -1: none
    LockKeyStates m_states;
};

void CX11LockKeys::Ask() {
    const xcb_xkb_device_spec_t device = XCB_XKB_ID_USE_CORE_KBD;
    // Notices first, then the state: a change in between is not lost.
    xcb_xkb_select_events(m_pConnection, device, XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0,
                          XCB_XKB_EVENT_TYPE_INDICATOR_STATE_NOTIFY, 0, 0, nullptr);
    xcb_intern_atom_cookie_t atoms[3];
    for (int k = 0; k < 3; ++k)
        atoms[k] = xcb_intern_atom(m_pConnection, 1,
                                   static_cast<std::uint16_t>(std::strlen(kIndicatorNames[k])),
                                   kIndicatorNames[k]);
    const xcb_xkb_get_names_cookie_t names =
        xcb_xkb_get_names(m_pConnection, device, XCB_XKB_NAME_DETAIL_INDICATOR_NAMES);
    const xcb_xkb_get_indicator_state_cookie_t state =
        xcb_xkb_get_indicator_state(m_pConnection, device);

    // The first answer waits for the server; the others have come with it.
    xcb_atom_t wanted[3] = {XCB_ATOM_NONE, XCB_ATOM_NONE, XCB_ATOM_NONE};
    for (int k = 0; k < 3; ++k)
        if (xcb_intern_atom_reply_t* pReply =
                xcb_intern_atom_reply(m_pConnection, atoms[k], nullptr)) {
            wanted[k] = pReply->atom;
            std::free(pReply);
        }
    if (xcb_xkb_get_names_reply_t* pNames =
            xcb_xkb_get_names_reply(m_pConnection, names, nullptr)) {
        xcb_xkb_get_names_value_list_t list{};
        xcb_xkb_get_names_value_list_unpack(xcb_xkb_get_names_value_list(pNames), pNames->nTypes,
                                            pNames->indicators, pNames->virtualMods,
                                            pNames->groupNames, pNames->nKeys, pNames->nKeyAliases,
                                            pNames->nRadioGroups, pNames->which, &list);
        // One name for each indicator the keyboard has, in bit order.
        int nName = 0;
        for (int bit = 0; bit < 32 && list.indicatorNames; ++bit) {
            if (!(pNames->indicators & (1u << bit)))
                continue;
            for (int k = 0; k < 3; ++k)
                if (wanted[k] != XCB_ATOM_NONE && list.indicatorNames[nName] == wanted[k])
                    m_index[k] = bit;
            ++nName;
        }
        std::free(pNames);
    }
    if (xcb_xkb_get_indicator_state_reply_t* pState =
            xcb_xkb_get_indicator_state_reply(m_pConnection, state, nullptr)) {
        m_states = FromMask(pState->state);
        std::free(pState);
    }
}

bool CX11LockKeys::nativeEventFilter(const QByteArray& eventType, void* pMessage, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !pMessage)
        return false;
    // XKB's events share one event code; the second byte says which one.
    const auto* pEvent = static_cast<const xcb_generic_event_t*>(pMessage);
    if ((pEvent->response_type & 0x7f) != m_nEventBase ||
        pEvent->pad0 != XCB_XKB_INDICATOR_STATE_NOTIFY)
        return false;
    const auto* pNotify = static_cast<const xcb_xkb_indicator_state_notify_event_t*>(pMessage);
    const LockKeyStates states = FromMask(pNotify->state);
    if (states != m_states) {
        m_states = states;
        emit Changed(m_states);
    }
    return false; // the event goes on to Qt
}

} // namespace

std::unique_ptr<CLockKeyWatch> AfxCreateX11LockKeyWatch() {
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* pConnection = pX11 ? pX11->connection() : nullptr;
    if (!pConnection)
        return nullptr;
    // Qt's xcb platform has asked for the extension already: this is its
    // answer, kept by xcb.
    const xcb_query_extension_reply_t* pXkb = xcb_get_extension_data(pConnection, &xcb_xkb_id);
    if (!pXkb || !pXkb->present)
        return nullptr;
    return std::make_unique<CX11LockKeys>(pConnection, pXkb->first_event);
}
