#pragma once
// The art compiled into the program (quorvane.qrc): icons under :/icons/
// (quorvane-N.png, login-N.png for N = 16, 32, 48, 64, 128; the window
// icons' sizes also as raw pixels, quorvane-N.rgba and login-N.rgba) and the toolbar
// strip under :/toolbar/ (toolbar.png 144 x 15 of nine 16 x 15 images, the
// same as raw pixels in toolbar.rgba, toolbar@2x.png 288 x 30 for screens
// of device pixel ratio 2).

#include <QIcon>
#include <QPixmap>

// Registers the art with Qt's resource system. The art lives in a static
// library, whose registration the linker would otherwise drop; call this once
// before the first :/ path is used. Calling it again is harmless.
void QvInitResources();

// The window icons from their raw pixels compiled in (icons/*.rgba), the
// same pixels as the PNGs of those sizes, without decoding a PNG. Each call makes
// a new icon. Needs the QGuiApplication.
// The program icon at 16, 32 and 48 px.
QIcon QvProgramWindowIcon();
// The login icon at 16, 32, 48, 64 and 128 px.
QIcon QvLoginWindowIcon();

// The toolbar strip, 144 x 15, from its raw pixels compiled in
// (toolbar/toolbar.rgba), the same pixels as toolbar.png without decoding
// it; a null pixmap when they are missing. Needs the QGuiApplication.
QPixmap QvToolbarStrip();
