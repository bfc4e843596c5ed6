/*
 * Reads properties, geometry and the window tree through Xlib, over the connection Qt already
 * holds, and returns them as Qt and standard types. ReadProperty fetches raw property data and
 * frees it again; LongProperty and TextProperty decode formats 32 and 8 on top of it, and
 * NormalHints asks Xlib directly. TitlePicture climbs from the window to its frame, then searches
 * down for the title. Nothing is kept between calls, and without an X11 connection the answers are
 * empty.
 */
#include "tests/support/X11Window.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace x11test {

namespace {

// Null before a QGuiApplication exists or on another platform. Qt owns the connection, so callers
// must not close it.
Display* X11Display() {
    auto* pX11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return pX11 ? pX11->display() : nullptr;
}

// Reads the property `pszName` of `window` (at most `nLongs` 32-bit units,
// of `type` or AnyPropertyType) and, when it is set, hands its format, item
// count and data to `use`; false when it could not be read.
template <typename Use>
bool ReadProperty(Window window, const char* pszName, Atom type, long nLongs, Use use) {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return false;
    // Waits until the server has handled the requests sent so far on this connection, so the read
    // sees their effect. It does not wait for the window manager to react.
    XSync(pDisplay, False);
    Atom actualType = None;
    int format = 0;
    unsigned long nItems = 0;
    unsigned long nAfter = 0;
    unsigned char* pData = nullptr;
    const Atom name = XInternAtom(pDisplay, pszName, False);
    if (XGetWindowProperty(pDisplay, window, name, 0, nLongs, False, type, &actualType, &format,
                           &nItems, &nAfter, &pData) != Success)
        return false;
    // An unset property still counts as Success, with type None: `use` is not called, yet the
    // result is true. A property of another type than asked for arrives with zero items.
    if (pData && actualType != None)
        use(format, nItems, pData);
    if (pData)
        XFree(pData);
    return true;
}

// The 32-bit items of a property (as longs, Xlib's form), or none when unset.
std::optional<std::vector<long>> LongProperty(Window window, const char* pszName, Atom type) {
    std::optional<std::vector<long>> result;
    ReadProperty(window, pszName, type, 1024,
                 [&](int format, unsigned long nItems, const unsigned char* pData) {
                     if (format != 32)
                         return;
                     // Xlib stores each 32-bit item in a long, 8 bytes on 64-bit Linux, so the
                     // data must be stepped through as longs. The items are copied here because
                     // ReadProperty frees them after this call.
                     const auto* pLongs = reinterpret_cast<const long*>(pData);
                     result.emplace(pLongs, pLongs + nItems);
                 });
    return result;
}

} // namespace

bool OnX11() {
    return X11Display() != nullptr;
}

QString WindowManagerName() {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return {};
    const auto check =
        LongProperty(DefaultRootWindow(pDisplay), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
    if (!check || check->empty())
        return {};
    const QStringList name = TextProperty(static_cast<WId>(check->front()), "_NET_WM_NAME");
    // "?" keeps a manager without a readable name apart from the empty answer for no manager.
    return name.isEmpty() ? QStringLiteral("?") : name.front();
}

std::optional<long> WmState(WId window) {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return std::nullopt;
    // The property's type is an atom also called WM_STATE; the state is its first item.
    const auto state = LongProperty(window, "WM_STATE", XInternAtom(pDisplay, "WM_STATE", False));
    if (!state || state->empty())
        return std::nullopt;
    return state->front();
}

std::optional<SizeHints> NormalHints(WId window) {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return std::nullopt;
    XSync(pDisplay, False);
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(pDisplay, window, &hints, &supplied))
        return std::nullopt;
    SizeHints result;
    // The sizes are copied whether or not their flag is set, so they mean something only where
    // bMin or bMax is true.
    result.bMin = (hints.flags & PMinSize) != 0;
    result.bMax = (hints.flags & PMaxSize) != 0;
    result.nMinWidth = hints.min_width;
    result.nMinHeight = hints.min_height;
    result.nMaxWidth = hints.max_width;
    result.nMaxHeight = hints.max_height;
    return result;
}

QStringList TextProperty(WId window, const char* pszName) {
    QStringList result;
    ReadProperty(window, pszName, AnyPropertyType, 4096,
                 [&](int format, unsigned long nItems, const unsigned char* pData) {
                     if (format != 8 || nItems == 0)
                         return;
                     const QByteArray bytes(reinterpret_cast<const char*>(pData),
                                            static_cast<int>(nItems));
                     // Strings are separated by zero bytes: "a\0B\0" splits into "a", "B" and an
                     // empty tail, which is dropped.
                     for (const QByteArray& part : bytes.split('\0'))
                         if (!part.isEmpty())
                             result.push_back(QString::fromUtf8(part));
                 });
    return result;
}

QStringList AtomListProperty(WId window, const char* pszName) {
    Display* pDisplay = X11Display();
    const auto atoms = LongProperty(window, pszName, XA_ATOM);
    QStringList result;
    if (!pDisplay || !atoms)
        return result;
    for (long atom : *atoms)
        if (char* pszAtom = XGetAtomName(pDisplay, static_cast<Atom>(atom))) {
            result.push_back(QString::fromLatin1(pszAtom));
            XFree(pszAtom);
        }
    return result;
}

std::optional<QRect> FrameOnScreen(WId window) {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return std::nullopt;
    XSync(pDisplay, False);
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(pDisplay, window, &attrs))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = None;
    // The position in attrs is relative to the parent, which is no longer the root once the window
    // is framed, so the window's origin is translated to root coordinates.
    if (!XTranslateCoordinates(pDisplay, window, DefaultRootWindow(pDisplay), 0, 0, &x, &y, &child))
        return std::nullopt;
    QRect rect(x, y, attrs.width, attrs.height);
    // The extents come as left, right, top, bottom, while adjust takes left, top, right, bottom.
    // With extents 1, 1, 20, 5 a 200x150 window at (100, 100) gives 202x175 at (99, 80). Without
    // four values the bare window rectangle is returned.
    if (const auto extents = LongProperty(window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        extents && extents->size() == 4)
        rect.adjust(-static_cast<int>((*extents)[0]), -static_cast<int>((*extents)[2]),
                    static_cast<int>((*extents)[1]), static_cast<int>((*extents)[3]));
    return rect;
}

std::optional<QImage> TitlePicture(WId window) {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return std::nullopt;
    XSync(pDisplay, False);
    const auto children = [pDisplay](Window w, Window* pParent) {
        std::vector<Window> list;
        Window root = None;
        Window* pChildren = nullptr;
        unsigned int nChildren = 0;
        if (XQueryTree(pDisplay, w, &root, pParent, &pChildren, &nChildren) && pChildren) {
            list.assign(pChildren, pChildren + nChildren);
            XFree(pChildren);
        }
        return list;
    };
    // The frame: the window's ancestor that is a child of the root.
    const Window root = DefaultRootWindow(pDisplay);
    const auto client = static_cast<Window>(window);
    Window frame = client;
    // With the client inside A, and A inside B under the root, this stops with `frame` at B.
    // Resetting `parent` to None ends the climb when a query fails.
    for (Window parent = None;; frame = parent) {
        parent = None;
        children(frame, &parent);
        if (parent == root || parent == None)
            break;
    }
    int x = 0;
    int nTop = 0; // the title strip: the frame above the window
    Window child = None;
    // nTop becomes the client's top within the frame, which is the height of the strip above it.
    // An unframed window is its own frame and has no strip.
    if (frame == client ||
        !XTranslateCoordinates(pDisplay, client, frame, 0, 0, &x, &nTop, &child) || nTop <= 0)
        return std::nullopt;

    // Depth first through the frame's shown windows, the client's own aside.
    Window label = None;
    int nWidest = 0;
    std::vector<std::pair<Window, int>> pending{{frame, 0}}; // with its top in the frame
    while (!pending.empty()) {
        const auto [w, nY] = pending.back();
        pending.pop_back();
        Window parent = None;
        int nShown = 0;
        for (Window c : children(w, &parent)) {
            XWindowAttributes attrs{};
            if (c == client || !XGetWindowAttributes(pDisplay, c, &attrs) ||
                attrs.map_state != IsViewable)
                continue;
            ++nShown;
            // attrs.y is relative to `w`, so adding the parent's top gives a top within the frame:
            // a child at 2 in a window at 3 is at 5.
            pending.emplace_back(c, nY + attrs.y);
        }
        XWindowAttributes attrs{};
        if (nShown > 0 || w == frame || !XGetWindowAttributes(pDisplay, w, &attrs))
            continue;
        // With nTop 20, a window at 3 of height 16 fits: it ends at 19, and 32 is at least 20. One
        // of height 8 fails, as 16 is less than 20. On equal widths the first one found stays.
        if (nY + attrs.height <= nTop && 2 * attrs.height >= nTop && attrs.width > nWidest) {
            label = w;
            nWidest = attrs.width;
        }
    }
    XWindowAttributes attrs{};
    if (label == None || !XGetWindowAttributes(pDisplay, label, &attrs))
        return std::nullopt;
    XImage* pImage = XGetImage(pDisplay, label, 0, 0, static_cast<unsigned>(attrs.width),
                               static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
    if (!pImage)
        return std::nullopt;
    QImage picture(attrs.width, attrs.height, QImage::Format_RGB32);
    // The pixel value is used unchanged as 0xRRGGBB, which suits a TrueColor visual of that
    // layout; the top byte is set to make it opaque.
    for (int py = 0; py < attrs.height; ++py)
        for (int px = 0; px < attrs.width; ++px)
            picture.setPixel(px, py, static_cast<QRgb>(XGetPixel(pImage, px, py)) | 0xFF000000u);
    XDestroyImage(pImage);
    return picture;
}

std::optional<QRect> WorkArea() {
    Display* pDisplay = X11Display();
    if (!pDisplay)
        return std::nullopt;
    // The property holds x, y, width and height for each desktop in turn, so two desktops give
    // eight items and the first four are used.
    const auto area = LongProperty(DefaultRootWindow(pDisplay), "_NET_WORKAREA", XA_CARDINAL);
    if (!area || area->size() < 4)
        return std::nullopt;
    return QRect(static_cast<int>((*area)[0]), static_cast<int>((*area)[1]),
                 static_cast<int>((*area)[2]), static_cast<int>((*area)[3]));
}

} // namespace x11test
