#pragma once
// The art compiled into the program (quorvane.qrc): icons under :/icons/
// (quorvane-N.png, login-N.png for N = 16, 32, 48, 64, 128) and the toolbar
// strip under :/toolbar/ (toolbar.png 144 x 15 of nine 16 x 15 images,
// toolbar@2x.png 288 x 30 for screens of device pixel ratio 2).

// Registers the art with Qt's resource system. The art lives in a static
// library, whose registration the linker would otherwise drop; call this once
// before the first :/ path is used. Calling it again is harmless.
void QvInitResources();
