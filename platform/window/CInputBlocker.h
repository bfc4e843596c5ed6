#pragma once
// CInputBlocker: an application-wide event filter that drops what the user
// sends to the program's windows (keys, the mouse, touch, tablets, drags,
// input methods, the window manager's close) while long work runs, so that
// nothing changes under the work. The program's own closes pass.

#include <QObject>

class CInputBlocker : public QObject {
public:
    bool eventFilter(QObject* pWatched, QEvent* event) override;
};
