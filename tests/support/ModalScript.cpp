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

#include <utility>

namespace qvtest {

namespace {

void ClickButton(QWidget* dialog, int nID, const QString& fallbackText) {
    QWidget* pButton = FindDlgItem(dialog, nID);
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

ModalScript::ModalScript() {
    m_poll.setInterval(10);
    QObject::connect(&m_poll, &QTimer::timeout, [this]() { Poll(); });
    m_poll.start();
}

ModalScript::~ModalScript() {
    m_poll.stop();
}

ModalScript& ModalScript::Then(Step step) {
    m_steps.push_back(std::move(step));
    return *this;
}

void ModalScript::Poll() {
    QWidget* pModal = QApplication::activeModalWidget();
    if (!pModal || !pModal->isVisible())
        return;
    bool bHandled = false;
    for (const auto& p : m_handled)
        bHandled = bHandled || p == pModal;
    if (bHandled) {
        // A window that got its step already: a box it opened has closed and
        // it is finishing, or the step left it open. In the latter case close
        // it after a while so the test goes on and fails instead of hanging.
        if (pModal != m_pCurrent) {
            m_pCurrent = pModal;
            m_nPollsOnCurrent = 0;
        }
        if (++m_nPollsOnCurrent > 300) {
            m_unexpected << QStringLiteral("left open: ") + Describe(pModal);
            if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                pDialog->reject();
            else
                pModal->close();
        }
        return;
    }
    m_pCurrent = pModal;
    m_nPollsOnCurrent = 0;
    m_handled.push_back(pModal);
    m_seen << Describe(pModal);
    if (m_steps.empty()) {
        m_unexpected << Describe(pModal);
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
            if (QAbstractButton* b = pBox->escapeButton())
                b->click();
            else
                pBox->reject();
        } else if (auto* pDialog = qobject_cast<QDialog*>(pModal)) {
            pDialog->reject();
        }
        return;
    }
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    QPointer<QWidget> guard(pModal);
    QTimer::singleShot(0, pModal, [step, guard]() {
        if (guard)
            step(guard.data());
    });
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

QObject* WhenModal(std::function<void(QWidget*)> action, std::function<bool(QWidget*)> accept) {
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
                         poll->stop();
                         poll->deleteLater();
                         action(modal);
                     });
    poll->start();
    return poll;
}

} // namespace qvtest
