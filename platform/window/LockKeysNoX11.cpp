#include "platform/window/LockKeys.h"

// Built without X11: no part reads the X server.
std::unique_ptr<CLockKeyWatch> AfxCreateX11LockKeyWatch() {
    return nullptr;
}
