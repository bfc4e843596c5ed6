// The dialogs as a window manager (openbox, on the display run_under_wm.sh
// starts) takes them in: the login window opens iconic, every dialog asks
// for one fixed size and is offered neither resize nor maximize, and the
// Enter password dialog starts in its first empty field.

#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/ModalScript.h"
#include "tests/support/X11Window.h"

#include "platform/window/AfxRes.h"
#include "ui/CAboutDlg.h"
#include "ui/CDefaultPasswordDlg.h"
#include "ui/CEnterPasswordDlg.h"
#include "ui/CLoginStatusDlg.h"
#include "ui/CSetPasswordDlg.h"
#include "ui/Resource.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

QV_GUI_TEST_ENVIRONMENT;

namespace {

constexpr long kIconicState = 3;
constexpr long kNormalState = 1;
constexpr int kWaitMs = 10000;

// Runs `dlg` modally; once its window is up, `check` runs on it from the
// dialog's own event loop, then the dialog is closed with Cancel unless the
// check closed it. Returns what DoModal returned.
int WhileOpen(CDialog& dlg, const std::function<void(QDialog*)>& check) {
    bool bRan = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QDialog* pWnd = dlg.GetSafeHwnd();
        if (!pWnd) {
            ADD_FAILURE() << "the dialog has no window while it runs";
            return;
        }
        bRan = true;
        check(pWnd);
        if (dlg.GetSafeHwnd() && dlg.GetSafeHwnd()->isVisible())
            dlg.EndDialog(IDCANCEL);
    });
    timer.start(0);
    const int nResult = dlg.DoModal();
    EXPECT_TRUE(bRan) << "the dialog did not run";
    return nResult;
}

// The window manager's WM_STATE once it has taken the window in.
std::optional<long> ManagedState(QWidget* pWnd) {
    const WId id = pWnd->winId();
    (void)QTest::qWaitFor([&] { return x11test::WmState(id).has_value(); }, kWaitMs);
    return x11test::WmState(id);
}

class WindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through run_under_wm.sh";
        ASSERT_FALSE(x11test::WindowManagerName().isEmpty()) << "no window manager runs";
    }
    qvtest::ModalScript m_backstop{qvtest::ModalScript::Extras::Leave};
};

} // namespace

TEST_F(WindowManagerTest, LoginWindowOpensIconicAndRestoresToNormal) {
    CLoginStatusDlg dlg;
    dlg.m_strUser = "alice";
    WhileOpen(dlg, [](QDialog* pWnd) {
        EXPECT_EQ(ManagedState(pWnd), std::optional<long>(kIconicState))
            << "the login window was not opened minimized";
        // And it stays so: nothing the program does once the window manager
        // has taken it in (a modal window's activation, say) restores it.
        QTest::qWait(300);
        EXPECT_EQ(x11test::WmState(pWnd->winId()), std::optional<long>(kIconicState))
            << "the login window was restored without the user";
        EXPECT_TRUE(pWnd->isMinimized());
        EXPECT_EQ(pWnd->windowTitle(), "Quorvane Login");
        EXPECT_FALSE(pWnd->windowIcon().isNull());

        // Restored by the user (as a task bar would ask), it shows normally.
        pWnd->setWindowState(pWnd->windowState() & ~Qt::WindowMinimized);
        const WId id = pWnd->winId();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return x11test::WmState(id) == std::optional<long>(kNormalState); }, kWaitMs));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(pWnd, kWaitMs));
    });
}

TEST_F(WindowManagerTest, DialogsAskForOneSizeAndAreOfferedNoResize) {
    struct Case {
        const char* pszName;
        std::function<std::unique_ptr<CDialog>()> make;
    };
    const Case cases[] = {
        {"Enter password", [] { return std::make_unique<CEnterPasswordDlg>(); }},
        {"Set password", [] { return std::make_unique<CSetPasswordDlg>(); }},
        {"Default password", [] { return std::make_unique<CDefaultPasswordDlg>(); }},
        {"About", [] { return std::make_unique<CAboutDlg>(); }},
        {"Login status", [] { return std::make_unique<CLoginStatusDlg>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::unique_ptr<CDialog> pDlg = c.make();
        WhileOpen(*pDlg, [](QDialog* pWnd) {
            ASSERT_TRUE(ManagedState(pWnd).has_value()) << "the window manager never took it in";
            const auto hints = x11test::NormalHints(pWnd->winId());
            ASSERT_TRUE(hints.has_value());
            EXPECT_TRUE(hints->bMin && hints->bMax);
            EXPECT_EQ(hints->nMinWidth, hints->nMaxWidth);
            EXPECT_EQ(hints->nMinHeight, hints->nMaxHeight);
            EXPECT_GT(hints->nMinWidth, 0);
            const QStringList allowed =
                x11test::AtomListProperty(pWnd->winId(), "_NET_WM_ALLOWED_ACTIONS");
            EXPECT_TRUE(allowed.contains("_NET_WM_ACTION_CLOSE"))
                << allowed.join(' ').toStdString();
            EXPECT_FALSE(allowed.contains("_NET_WM_ACTION_RESIZE"))
                << allowed.join(' ').toStdString();
            EXPECT_FALSE(allowed.contains("_NET_WM_ACTION_MAXIMIZE_HORZ"))
                << allowed.join(' ').toStdString();
        });
    }
}

TEST_F(WindowManagerTest, EnterPasswordStartsInTheFirstEmptyField) {
    struct Case {
        const char* pszUser;
        int nFocusID;
        QString typed;
        std::string wantUser;
        std::string wantPassword;
    };
    const Case cases[] = {
        // The file's user name is filled in: what is typed is the password.
        {"alice", IDC_PASSWORD, "secret", "alice", "secret"},
        // No name yet: typing starts with it.
        {"", IDC_USERNAME, "bob", "bob", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszUser);
        CEnterPasswordDlg dlg;
        dlg.m_strUser = c.pszUser;
        const int nResult = WhileOpen(dlg, [&](QDialog* pWnd) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(pWnd, kWaitMs)) << "the dialog got no focus";
            QWidget* pFocus = QApplication::focusWidget();
            ASSERT_NE(pFocus, nullptr);
            EXPECT_EQ(pFocus, dlg.GetDlgItem(c.nFocusID));
            QTest::keyClicks(pFocus, c.typed);
            QTest::keyClick(pFocus, Qt::Key_Return);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(dlg.m_strUser.Str(), c.wantUser);
        EXPECT_EQ(dlg.m_strPassword.View(), c.wantPassword);
    }
}
