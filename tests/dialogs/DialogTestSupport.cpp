/*
 * Answers modal windows from inside the event loop: a dialog run with exec() holds up the code
 * that opened it, but timers still fire, so the watchers poll QApplication::activeModalWidget(). A
 * watcher therefore has to be set up before the step that opens the window. The click and key
 * helpers wrap that step in a short-lived box watcher; the typing helpers send key events straight
 * to a widget.
 */
#include "tests/dialogs/DialogTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <memory>

namespace dlgtest {

QObject* WhenModal(std::function<void(QWidget*)> action, std::function<bool(QWidget*)> accept) {
    // Guarded, so once this window is destroyed a new one at the same address is not skipped.
    QPointer<QWidget> skip = QApplication::activeModalWidget();
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout,
                     [poll, skip, action = std::move(action), accept = std::move(accept)] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!modal || !modal->isVisible())
                             return;
                         if (accept ? !accept(modal) : modal == skip.data())
                             return;
                         // Stopped first, since the action may run an event loop of its own in
                         // which the timer would fire again. deleteLater() keeps this lambda alive
                         // until it returns; after that the pointer given to the caller dangles.
                         poll->stop();
                         poll->deleteLater();
                         action(modal);
                     });
    poll->start();
    return poll;
}

BoxAnswerer::BoxAnswerer(std::vector<QMessageBox::StandardButton> answers)
    : m_answers(std::move(answers)) {
    m_poll.setInterval(2);
    QObject::connect(&m_poll, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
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
        QMessageBox::StandardButton answer = QMessageBox::Ok;
        // With answers {No, Yes} the first box gets No, the second Yes, a third Ok.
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

void TypeText(QWidget* w, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair goes out as one event: for "a" plus an emoji (size 3), i = 1 gives n =
        // 2 and the next round starts at 3.
        qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString one = text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
}

ModalBackstop::ModalBackstop(int intervalMs) {
    m_timer.setInterval(intervalMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        while (QWidget* w = QApplication::activeModalWidget()) {
            ++m_nClosed;
            if (auto* d = qobject_cast<QDialog*>(w))
                d->done(QDialog::Rejected);
            else
                w->close();
            // A window that stays active would keep this loop spinning, so it is left for the next
            // tick, which counts it again.
            if (QApplication::activeModalWidget() == w)
                break;
        }
    });
    m_timer.start();
}

ModalBackstop::~ModalBackstop() = default;

QDialog* AsDialog(QWidget* w) {
    return qobject_cast<QDialog*>(w);
}

} // namespace dlgtest
