/*
 * Looks at the active modal window from a timer and closes one it finds on two looks running, as a
 * test failure. The timer fires only while an event loop runs, which an open modal's own loop
 * provides.
 */
#include "tests/support/ModalBackstop.h"

#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace qvtest {

ModalBackstop::ModalBackstop(int intervalMs) {
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal && pModal == m_pLast) {
            ADD_FAILURE() << "a modal window was left open: " << Describe(pModal).toStdString();
            ++m_nClosed;
            if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                pDialog->reject();
            else
                pModal->close();
            // Forgotten here, since closing may have destroyed the window.
            pModal = nullptr;
        }
        m_pLast = pModal;
    });
    m_timer.start();
}

ModalBackstop::~ModalBackstop() {
    m_timer.stop();
}

} // namespace qvtest
