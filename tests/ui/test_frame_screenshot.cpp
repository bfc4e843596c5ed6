// The main window on a real X server (run_screenshot.sh starts a private
// Xvfb): menu bar, toolbar with all nine images and status bar are on the
// screen, the lock-key panes follow the keyboard's real state, and the
// window is kept as PNG files for review (QV_SCREENSHOT_DIR).

#include "tests/support/FrameFixture.h"

#include "platform/window/LockKeys.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

QV_GUI_TEST_ENVIRONMENT;

namespace {

Display* X11Display() {
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 ? pX11->display() : nullptr;
}

// Whether `image` (opaque pixels only) appears in `shot` with its top-left
// corner somewhere inside `area`.
bool Contains(const QImage& shot, const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            bool bMatch = true;
            for (int iy = 0; iy < image.height() && bMatch; ++iy)
                for (int ix = 0; ix < image.width() && bMatch; ++ix) {
                    QRgb want = image.pixel(ix, iy);
                    if (qAlpha(want) < 255)
                        continue;
                    if (!shot.valid(x + ix, y + iy) ||
                        (shot.pixel(x + ix, y + iy) & 0xFFFFFF) != (want & 0xFFFFFF))
                        bMatch = false;
                }
            if (bMatch)
                return true;
        }
    return false;
}

std::string ShotPath(const char* name) {
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    return std::string(dir && *dir ? dir : ".") + "/" + name;
}

} // namespace

class FrameScreenshot : public FrameFixture {};

TEST_F(FrameScreenshot, MainWindowShowsMenuToolbarWithAllImagesAndStatusBar) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through run_screenshot.sh";
    Display* pDisplay = X11Display();
    ASSERT_NE(pDisplay, nullptr);

    // Every button enabled, so every image shows in its own colours.
    View()->SetBytes("The quick brown fox\r\njumps over the lazy dog.\r\n");
    Select(4, 9);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    Frame()->move(0, 0);
    Frame()->resize(640, 360);
    Idle();

    // Caps Lock on, as the keyboard says it is: the CAP pane shows it. The
    // pane learns it from the server's notice, which comes as an event.
    CStatusBar& statusBar = Frame()->m_wndStatusBar;
    const CLockKeyWatch* pLockKeys = statusBar.GetLockKeys();
    ASSERT_NE(pLockKeys, nullptr);
    ASSERT_TRUE(pLockKeys->States()[LockKey::caps].has_value());
    XkbLockModifiers(pDisplay, XkbUseCoreKbd, LockMask, LockMask);
    XSync(pDisplay, False);
    (void)QTest::qWaitFor([&] { return statusBar.GetPane(ID_INDICATOR_CAPS)->text() == "CAP"; },
                          10000);
    EXPECT_EQ(pLockKeys->States()[LockKey::caps], std::optional<bool>(true));
    EXPECT_EQ(statusBar.GetPane(ID_INDICATOR_CAPS)->text(), "CAP");
    EXPECT_TRUE(statusBar.GetPane(ID_INDICATOR_CAPS)->isVisible());
    EXPECT_TRUE(statusBar.GetPane(ID_INDICATOR_NUM)->isVisible());
    EXPECT_EQ(statusBar.GetPane(ID_INDICATOR_NUM)->text(),
              pLockKeys->States()[LockKey::num].value_or(false) ? "NUM" : "");
    for (int i = 0; i < 5; ++i)
        Idle();

    QScreen* pScreen = Frame()->screen();
    const QRect frame = Frame()->frameGeometry();
    const QImage shot = pScreen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(shot.isNull());
    const std::string path = ShotPath("frame-screenshot.png");
    ASSERT_TRUE(shot.save(QString::fromStdString(path)));
    std::printf("screenshot: %s\n", path.c_str());

    EXPECT_TRUE(Frame()->menuBar()->isVisible());
    EXPECT_TRUE(Frame()->m_wndToolBar.isVisible());
    EXPECT_TRUE(statusBar.isVisible());
    EXPECT_EQ(Message(), "Ready");

    // Each of the nine images is on the screen inside its button.
    const QImage strip =
        QImage(QStringLiteral(":/toolbar/toolbar.png")).convertToFormat(QImage::Format_ARGB32);
    const QPoint origin = Frame()->mapToGlobal(QPoint(0, 0)) - frame.topLeft();
    int nFound = 0;
    for (QAction* pAction : Frame()->m_wndToolBar.actions()) {
        if (pAction->isSeparator())
            continue;
        const int nImage =
            CMainFrame::MainCommandTable().Find(pAction->property("qv_command_id").toInt())->nImage;
        QWidget* pButton = Frame()->m_wndToolBar.widgetForAction(pAction);
        const QRect button(pButton->mapTo(Frame(), QPoint(0, 0)) + origin, pButton->size());
        const QRect corners(button.topLeft(), button.size() - QSize(16, 15) + QSize(1, 1));
        if (Contains(shot, strip.copy(nImage * 16, 0, 16, 15), corners))
            ++nFound;
        else
            ADD_FAILURE() << "image " << nImage + 1 << " not on its button";
    }
    EXPECT_EQ(nFound, 9);

    // The File menu dropped down, for the record.
    QMenu* pMenu = Frame()->GetMenu("&File");
    pMenu->popup(Frame()->mapToGlobal(
        Frame()->menuBar()->actionGeometry(Frame()->menuBar()->actions().front()).bottomLeft()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pMenu));
    pMenu->setActiveAction(Action(ID_FILE_OPEN));
    for (int i = 0; i < 5; ++i)
        Idle();
    EXPECT_EQ(Message(), "Open an existing document");
    const QRect both = frame.united(pMenu->geometry());
    const QImage menuShot =
        pScreen->grabWindow(0, both.x(), both.y(), both.width(), both.height()).toImage();
    ASSERT_TRUE(menuShot.save(QString::fromStdString(ShotPath("frame-screenshot-menu.png"))));
    pMenu->hide();

    // The Find and Replace dialogs, for the record of their layout.
    for (int nID : {ID_EDIT_FIND, ID_EDIT_REPLACE}) {
        ASSERT_TRUE(Run(nID));
        CFindReplaceDialog* pDlg = AfxGetApp()->GetSearchState().pDlg;
        ASSERT_NE(pDlg, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pDlg));
        for (int i = 0; i < 3; ++i)
            Idle();
        const char* name = nID == ID_EDIT_FIND ? "frame-find.png" : "frame-replace.png";
        EXPECT_TRUE(pDlg->grab().save(QString::fromStdString(ShotPath(name))));
    }
    AfxGetApp()->GetSearchState().pDlg->close();

    XkbLockModifiers(pDisplay, XkbUseCoreKbd, LockMask, 0);
    XSync(pDisplay, False);
    (void)QTest::qWaitFor([&] { return statusBar.GetPane(ID_INDICATOR_CAPS)->text().isEmpty(); },
                          10000);
    EXPECT_EQ(statusBar.GetPane(ID_INDICATOR_CAPS)->text(), "");
}
