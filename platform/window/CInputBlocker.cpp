/*
 * Swallows user input by returning true from an event filter, which in Qt ends delivery before the
 * target sees the event; types outside the list pass through untouched.
 */
#include "platform/window/CInputBlocker.h"

#include <QEvent>

bool CInputBlocker::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    // Qt can run an action from the shortcut events alone, so they are dropped along with the
    // plain key presses.
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    case QEvent::Close:
        // The window manager's close; the program's own closes pass.
        return event->spontaneous();
    default:
        return false;
    }
}
