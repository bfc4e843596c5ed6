/*
 * Answers modal message boxes while a test runs and records what each one showed. A timer polls
 * for the active box, which works because a modal box's own event loop keeps timers running. The
 * click and key helpers rely on this to get past the boxes their input opens.
 */
#include "tests/support/BoxAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace qvtest {

BoxAnswerer::BoxAnswerer(std::vector<QMessageBox::StandardButton> answers)
    : m_answers(std::move(answers)) {
    m_poll.setInterval(2);
    QObject::connect(&m_poll, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The poll may meet one box again before it closes, so the last one answered is skipped.
        if (!box || box == m_pLast || !box->isVisible())
            return;
        m_pLast = box;
        BoxSeen s;
        s.title = box->windowTitle();
        s.text = box->text();
        s.icon = box->icon();
        s.buttons = box->standardButtons();
        s.modality = box->windowModality();
        s.format = box->textFormat();
        s.parent = box->parentWidget();
        m_seen.push_back(s);
        // Used once the given answers run out. A box without the wanted button is rejected, so it
        // does not stay open.
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        if (!m_answers.empty()) {
            answer = m_answers.front();
            m_answers.erase(m_answers.begin());
        }
        if (QAbstractButton* b = box->button(answer))
            b->click();
        else
            box->reject();
    });
    m_poll.start();
}

BoxAnswerer::~BoxAnswerer() = default;

std::vector<BoxSeen> ClickCollectingBoxes(QWidget* button) {
    BoxAnswerer answerer;
    QTest::mouseClick(button, Qt::LeftButton);
    return answerer.Seen();
}

std::vector<BoxSeen> KeyCollectingBoxes(QWidget* w, Qt::Key key) {
    BoxAnswerer answerer;
    QTest::keyClick(w, key);
    return answerer.Seen();
}

} // namespace qvtest
