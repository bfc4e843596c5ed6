#pragma once
// What the window manager sees of a window, read from the X server the test
// runs on (run_under_wm.sh): the properties a window manager reads and the
// ones it writes back.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWindow>

#include <optional>

namespace x11test {

// Whether the program runs on X11 (else every call below answers nothing).
bool OnX11();

// The window manager's name (_NET_WM_NAME of its check window), empty when
// none runs.
QString WindowManagerName();

// WM_STATE's state as the window manager set it: 1 normal, 3 iconic; none
// before the manager has taken the window in.
std::optional<long> WmState(WId window);

// WM_NORMAL_HINTS: the sizes the window asks to keep within.
struct SizeHints {
    bool bMin = false;
    bool bMax = false;
    int nMinWidth = 0;
    int nMinHeight = 0;
    int nMaxWidth = 0;
    int nMaxHeight = 0;
};
std::optional<SizeHints> NormalHints(WId window);

// The strings of a text property (WM_CLASS has two), empty when unset.
QStringList TextProperty(WId window, const char* pszName);

// The names of the atoms in an atom-list property (_NET_WM_STATE,
// _NET_WM_ALLOWED_ACTIONS), empty when unset.
QStringList AtomListProperty(WId window, const char* pszName);

// The window's frame on the screen as the window manager placed it: the
// window's own rectangle grown by _NET_FRAME_EXTENTS.
std::optional<QRect> FrameOnScreen(WId window);

// _NET_WORKAREA of the first desktop: the screen less panels and docks.
std::optional<QRect> WorkArea();

// What the window manager shows of the window's title: the picture of the
// widest window it shows in the frame's title strip (above the window,
// among the frame's windows that hold no others and are at least half the
// strip's height: openbox's title label, beside its icon and buttons);
// none before the window is framed or where the frame has no title strip.
std::optional<QImage> TitlePicture(WId window);

} // namespace x11test
