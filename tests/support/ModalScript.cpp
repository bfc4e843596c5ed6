/*
 * Answers a test's modal windows from timer callbacks, which still run inside a modal's own event
 * loop. Living scripts form one stack, and the top one looks every 10 ms at the active modal
 * window: a new one is recorded, then goes to the first waiting step or is treated as an extra.
 * Steps are closures that type into the window and click its buttons. A window still open after
 * that is closed by the time limit in the poll, as a test failure.
 */
#include "tests/support/ModalScript.h"

#include "platform/window/AfxRes.h"
#include "platform/window/CDialog.h"
#include "tests/support/Typing.h"
#include "ui/Resource.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace qvtest {

namespace {

void ClickButton(QWidget* dialog, int nID, const QString& fallbackText) {
    QWidget* pButton = FindDlgItem(dialog, nID);
    // When the id finds no widget the label decides, without its mnemonic mark: "&OK" matches
    // "OK". Without a match nothing is clicked and the window stays open.
    if (!pButton)
        for (auto* b : dialog->findChildren<QAbstractButton*>())
            if (b->text().remove(QLatin1Char('&')) == fallbackText)
                pButton = b;
    if (pButton)
        QTest::mouseClick(pButton, Qt::LeftButton);
}

void RetypeField(QWidget* dialog, int nID, const QString& text) {
    if (text.isNull())
        return;
    auto* pEdit = qobject_cast<QLineEdit*>(FindDlgItem(dialog, nID));
    if (!pEdit)
        return;
    pEdit->setFocus();
    Retype(pEdit, text);
}

} // namespace

QString Describe(QWidget* modal) {
    if (auto* pBox = qobject_cast<QMessageBox*>(modal))
        return pBox->windowTitle() + QLatin1Char('|') + pBox->text();
    return modal->windowTitle();
}

namespace {

// The scripts alive, the last made last: only that one answers.
std::vector<ModalScript*>& Scripts() {
    static std::vector<ModalScript*> scripts;
    return scripts;
}

constexpr int kDefaultBackstopMs = 5000;

void CloseModal(QWidget* pModal) {
    if (auto* pDialog = qobject_cast<QDialog*>(pModal))
        pDialog->reject();
    else
        pModal->close();
}

} // namespace

ModalScript::ModalScript(Extras extras, int backstopMs)
    : m_extras(extras), m_nBackstopMs(backstopMs) {
    // Read before this script joins the stack, otherwise back() would be this script itself. Above
    // a script with 2000 ms a passed 0 becomes 2000; on an empty stack it becomes 5000.
    if (m_nBackstopMs <= 0)
        m_nBackstopMs = Scripts().empty() ? kDefaultBackstopMs : Scripts().back()->m_nBackstopMs;
    Scripts().push_back(this);
    m_poll.setInterval(10);
    QObject::connect(&m_poll, &QTimer::timeout, [this]() { Poll(); });
    m_poll.start();
}

ModalScript::~ModalScript() {
    m_poll.stop();
    // Removed by value, not popped, so scripts need not end in reverse order of their making.
    std::erase(Scripts(), this);
}

ModalScript& ModalScript::Then(Step step, Accept accept) {
    m_steps.push_back({std::move(step), std::move(accept)});
    return *this;
}

void ModalScript::Poll() {
    if (Scripts().empty() || Scripts().back() != this)
        return;
    QWidget* pModal = QApplication::activeModalWidget();
    if (!pModal || !pModal->isVisible()) {
        m_pWatched = nullptr;
        return;
    }
    // The backstop: a window open too long, whoever should have closed it.
    if (pModal != m_pWatched || pModal == *m_pInStep) {
        // The clock starts again for a new window, and at each poll while the window's own step
        // runs. With a limit of 5000 ms, a step that keeps events running for 8000 ms is no
        // failure; the 5000 count from about its return.
        m_pWatched = pModal;
        m_openFor.start();
    } else if (m_openFor.elapsed() >= m_nBackstopMs) {
        ADD_FAILURE() << "a modal window was left open: " << Describe(pModal).toStdString();
        m_unexpected << QStringLiteral("left open: ") + Describe(pModal);
        ++m_nClosed;
        m_pWatched = nullptr;
        CloseModal(pModal);
        return;
    }
    // A script takes up a window once. The entries are QPointers, which turn null when a window
    // dies, so a later window at the same address still counts as new.
    for (const auto& p : m_handled)
        if (p == pModal)
            return;
    m_handled.push_back(pModal);
    m_seen << Describe(pModal);
    if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
        BoxSeen s;
        s.title = pBox->windowTitle();
        s.text = pBox->text();
        s.icon = pBox->icon();
        s.buttons = pBox->standardButtons();
        s.modality = pBox->windowModality();
        s.format = pBox->textFormat();
        s.parent = pBox->parentWidget();
        m_boxes.push_back(s);
    }
    if (m_steps.empty() || (m_steps.front().accept && !m_steps.front().accept(pModal))) {
        Extra(pModal);
        return;
    }
    // The step leaves the queue before it runs, so a second modal it opens gets the following
    // step. Done() is therefore true once the last step is handed out, not when it ends.
    Step step = std::move(m_steps.front().step);
    m_steps.pop_front();
    QPointer<QWidget> guard(pModal);
    // Queued instead of called here, so that Poll() has returned and can fire again while the step
    // waits in an event loop. With the window as context, the call is dropped if the window dies
    // first. The shared pointer is captured by value because the script itself may be gone by
    // then.
    QTimer::singleShot(0, pModal, [step, guard, pInStep = m_pInStep]() {
        if (!guard)
            return;
        // Steps nest: one on window A may open box B, whose step runs inside it; afterwards A is
        // again the window in step.
        const QPointer<QWidget> outer = *pInStep;
        *pInStep = guard;
        step(guard.data());
        *pInStep = outer;
    });
}

void ModalScript::Extra(QWidget* pModal) {
    auto* pBox = qobject_cast<QMessageBox*>(pModal);
    switch (m_extras) {
    // A modal that is neither a box nor a dialog is only recorded here and stays for the backstop.
    case Extras::Refuse:
        m_unexpected << Describe(pModal);
        if (pBox) {
            if (QAbstractButton* b = pBox->escapeButton())
                b->click();
            else
                pBox->reject();
        } else if (auto* pDialog = qobject_cast<QDialog*>(pModal)) {
            pDialog->reject();
        }
        break;
    case Extras::AnswerOk:
        if (pBox) {
            if (QAbstractButton* b = pBox->button(QMessageBox::Ok))
                b->click();
            else
                pBox->reject();
        }
        break;
    case Extras::Leave:
        break;
    }
}

ModalScript::Step ModalScript::Box(QMessageBox::StandardButton button) {
    return [button](QWidget* w) {
        auto* pBox = qobject_cast<QMessageBox*>(w);
        if (!pBox)
            return;
        if (QAbstractButton* b = pBox->button(button))
            QTest::mouseClick(b, Qt::LeftButton);
    };
}

ModalScript::Step ModalScript::Password(const QString& password, const QString& user,
                                        const QString& verify) {
    return [password, user, verify](QWidget* w) {
        RetypeField(w, IDC_USERNAME, user);
        RetypeField(w, IDC_PASSWORD, password);
        RetypeField(w, IDC_VERIFY, verify);
        ClickButton(w, IDOK, QStringLiteral("OK"));
    };
}

ModalScript::Step ModalScript::TypedSecret(const CSecret& password,
                                           std::function<void()> beforeOk) {
    return [&password, beforeOk](QWidget* w) {
        if (auto* pEdit = qobject_cast<QLineEdit*>(FindDlgItem(w, IDC_PASSWORD))) {
            pEdit->setFocus();
            for (unsigned char c : password.View())
                QTest::keyClick(pEdit, static_cast<char>(c));
        }
        if (beforeOk)
            beforeOk();
        ClickButton(w, IDOK, QStringLiteral("OK"));
    };
}

ModalScript::Step ModalScript::Cancel() {
    return [](QWidget* w) {
        if (FindDlgItem(w, IDCANCEL))
            ClickButton(w, IDCANCEL, QStringLiteral("Cancel"));
        else if (auto* pDialog = qobject_cast<QDialog*>(w))
            pDialog->reject();
    };
}

ModalScript::Step ModalScript::File(const std::string& path) {
    return [path](QWidget* w) {
        auto* pDialog = qobject_cast<QFileDialog*>(w);
        if (!pDialog)
            return;
        // The name field of Qt's own file dialog; without it nothing is typed and the dialog stays
        // open.
        auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!pEdit)
            return;
        pEdit->setFocus();
        pEdit->clear();
        QTest::keyClicks(pEdit, QString::fromStdString(path));
        QTest::keyClick(pEdit, Qt::Key_Return);
    };
}

QDialog* AsDialog(QWidget* w) {
    return qobject_cast<QDialog*>(w);
}

// Meant for boxes that run their loop inside the click: the script's timer answers them before
// mouseClick returns, and the list is copied out before the script ends.
std::vector<BoxSeen> ClickCollectingBoxes(QWidget* button) {
    ModalScript script(ModalScript::Extras::AnswerOk);
    QTest::mouseClick(button, Qt::LeftButton);
    return script.Boxes();
}

std::vector<BoxSeen> KeyCollectingBoxes(QWidget* w, Qt::Key key) {
    ModalScript script(ModalScript::Extras::AnswerOk);
    QTest::keyClick(w, key);
    return script.Boxes();
}

} // namespace qvtest
