#pragma once
// The room a top-level window may take at first: the screen's free area
// less a tenth for the window manager's frame, which is unknown before the
// first show. Holds at any scale.

#include <QScreen>
#include <QSize>

inline QSize BoundedByScreen(const QSize& size, const QScreen* pScreen) {
    return pScreen ? size.boundedTo(pScreen->availableGeometry().size() * 9 / 10) : size;
}
