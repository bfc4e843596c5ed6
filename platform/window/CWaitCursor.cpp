#include "platform/window/CWaitCursor.h"

#include <QApplication>
#include <QCursor>

CWaitCursor::CWaitCursor(bool bShow) : m_bShown(bShow && qobject_cast<QApplication*>(qApp)) {
    if (m_bShown) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        // On the screen before the work starts, without running any event.
        QGuiApplication::sync();
    }
}

CWaitCursor::~CWaitCursor() {
    if (m_bShown)
        QApplication::restoreOverrideCursor();
}
