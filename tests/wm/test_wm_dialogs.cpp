// The dialogs as a window manager (openbox, on the display run_under_wm.sh
// starts) takes them in: the login window opens iconic, every dialog asks
// for one fixed size and is offered neither resize nor maximize, the
// Enter password dialog starts in its first empty field, and a short
// message box shows its whole title.

#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/ModalScript.h"
#include "tests/support/X11Window.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CAppIdentity.h"
#include "ui/CAboutDlg.h"
#include "ui/CDefaultPasswordDlg.h"
#include "ui/CEnterPasswordDlg.h"
#include "ui/CLoginStatusDlg.h"
#include "ui/CSetPasswordDlg.h"
#include "ui/CredentialErrorBox.h"
#include "ui/Resource.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QList>
#include <QLocale>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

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

// The title as drawn: the columns of `picture` between the first and the
// last that differ from its first column (the title's background, the same
// in every column where nothing is drawn); empty where nothing is drawn.
QImage TitleInk(const QImage& picture) {
    const auto column = [&picture](int x) {
        QList<QRgb> pixels;
        for (int y = 0; y < picture.height(); ++y)
            pixels << picture.pixel(x, y);
        return pixels;
    };
    const QList<QRgb> background = column(0);
    int nFirst = -1;
    int nLast = -1;
    for (int x = 0; x < picture.width(); ++x)
        if (column(x) != background) {
            nFirst = nFirst < 0 ? x : nFirst;
            nLast = x;
        }
    return nFirst < 0 ? QImage() : picture.copy(nFirst, 0, nLast - nFirst + 1, picture.height());
}

// The title of `pWnd` as the window manager draws it while the window is
// active, once two looks in a row find the same.
QImage ActiveTitleInk(QWidget* pWnd) {
    EXPECT_TRUE(QTest::qWaitForWindowActive(pWnd, kWaitMs)) << "the window got no focus";
    QImage last;
    QImage ink;
    (void)QTest::qWaitFor(
        [&] {
            const auto picture = x11test::TitlePicture(pWnd->winId());
            last = std::exchange(ink, picture ? TitleInk(*picture) : QImage());
            return !ink.isNull() && ink == last;
        },
        kWaitMs);
    return ink;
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

TEST_F(WindowManagerTest, AShortMessageBoxShowsItsWholeTitle) {
    // openbox draws a title that does not fit its room shortened: a box's
    // title must be drawn exactly as that of a window wide enough for any
    // title, with the same text and the same focus.
    struct Case {
        const char* pszWhat;
        QLocale locale;
        bool bCredentialBox;
    };
    const Case cases[] = {
        {"English", QLocale::c(), false},
        {"German", QLocale(QLocale::German, QLocale::Germany), false},
        {"French", QLocale(QLocale::French, QLocale::France), false},
        {"the credential error", QLocale::c(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        AfxInstallTranslations(c.locale);
        const QString title =
            AfxText(c.bCredentialBox ? TextId::errorTitle : AfxGetAppIdentity().m_title);
        QImage whole;
        {
            QWidget wide;
            wide.setWindowTitle(title);
            wide.resize(1000, 100);
            wide.show();
            whole = ActiveTitleInk(&wide);
        }
        ASSERT_FALSE(whole.isNull()) << "no title drawn for a wide window";

        QImage shown;
        int nBoxWidth = 0;
        qvtest::ModalScript script;
        script.Then([&](QWidget* pBox) {
            ASSERT_TRUE(ManagedState(pBox).has_value()) << "the window manager never took it in";
            shown = ActiveTitleInk(pBox);
            nBoxWidth = pBox->width();
            qvtest::ModalScript::Box(QMessageBox::Ok)(pBox);
        });
        if (c.bCredentialBox)
            AfxCredentialErrorBox(AfxText(TextId::invalidCredentials));
        else
            AfxMessageBox(AfxText(TextId::failedToOpen), MB_OK | MB_ICONEXCLAMATION);
        EXPECT_TRUE(script.Done()) << "no box came up";
        EXPECT_FALSE(shown.isNull()) << "no title drawn for the box";
        EXPECT_TRUE(shown == whole)
            << title.toStdString() << ": drawn " << shown.width() << " pixels wide in a box "
            << nBoxWidth << " wide, the whole title " << whole.width();
    }
    AfxInstallTranslations(QLocale::c());
}
