// The main window under a window manager (openbox, on the display
// run_under_wm.sh starts): how the desktop knows it, where it lies, the edit
// field's context menu, files and text dropped on it, the keyboard reaching
// the text again after a menu command chosen with the keyboard, and the
// question a file opened beside the copy of an unfinished save asks.

#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/OtherUsers.h"
#include "tests/support/X11Window.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QScreen>
#include <QTreeView>
#include <QUrl>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

QV_GUI_TEST_ENVIRONMENT;

namespace {

constexpr int kWaitMs = 10000;
constexpr long kNormalState = 1; // WM_STATE of a window shown normally

Display* X11Display() {
    auto* pX11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return pX11 ? pX11->display() : nullptr;
}

// Presses and releases a key on the X server, as the keyboard would, so it
// goes wherever the window manager has put the focus; `modifier` (a keysym,
// or 0) is held down meanwhile.
void PressKey(KeySym key, KeySym modifier = 0) {
    Display* pDisplay = X11Display();
    ASSERT_NE(pDisplay, nullptr);
    const KeyCode mod = modifier ? XKeysymToKeycode(pDisplay, modifier) : 0;
    const KeyCode code = XKeysymToKeycode(pDisplay, key);
    ASSERT_NE(code, 0);
    if (mod)
        XTestFakeKeyEvent(pDisplay, mod, True, CurrentTime);
    XTestFakeKeyEvent(pDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(pDisplay, code, False, CurrentTime);
    if (mod)
        XTestFakeKeyEvent(pDisplay, mod, False, CurrentTime);
    XFlush(pDisplay);
}

// The value of `key` in the [Desktop Entry] of a desktop file.
std::string DesktopEntryValue(const std::string& path, const std::string& key) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "<none>";
}

// A drag of `pData` entering the edit field and dropped on it, through Qt's
// own delivery (enter goes up to whoever takes it, the drop to that one).
// `offered` are the source's actions, `modifiers` the keys held (Shift
// proposes a move); `pTaken` gets the action the drop took.
bool DragAndDrop(QWidget* pTarget, QMimeData* pData, Qt::DropActions offered = Qt::CopyAction,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::DropAction* pTaken = nullptr) {
    const QPoint pos = pTarget->rect().center();
    QDragEnterEvent enter(pos, offered, pData, Qt::LeftButton, modifiers);
    QApplication::sendEvent(pTarget, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), offered, pData, Qt::LeftButton, modifiers);
    QApplication::sendEvent(pTarget, &drop);
    if (pTaken)
        *pTaken = drop.dropAction();
    return drop.isAccepted();
}

} // namespace

class FrameUnderWindowManager : public FrameFixture {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run through run_under_wm.sh";
        ASSERT_FALSE(x11test::WindowManagerName().isEmpty()) << "no window manager runs";
        FrameFixture::SetUp();
    }
    QWidget* Viewport() const { return View()->viewport(); }

    // Runs a command that opens a file dialog and hands the dialog, once the
    // window manager has mapped it, to `done` as events pass, until it
    // returns true; then closes it. False when no file dialog opened.
    bool InFileDialog(int nCommand, const std::function<bool(QFileDialog*)>& done) {
        // A dialog `done` never takes is a failure, closed by the backstop
        // (long, as the window manager's answers can be slow under load).
        qvtest::ModalScript backstop(qvtest::ModalScript::Extras::Leave, 20000);
        bool bSeen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!pDialog || !x11test::WmState(pDialog->winId()).has_value() || !done(pDialog))
                return;
            poll.stop();
            bSeen = true;
            pDialog->reject();
        });
        poll.start();
        Run(nCommand);
        return bSeen;
    }

    // Opens the edit field's context menu as a right click would and hands
    // its items ("-" for a separator, else the text, with "(off)" when
    // disabled) to `use`, which may trigger one; the menu is closed after.
    QStringList ContextMenu(const std::function<void(QMenu*)>& use = {}) {
        QStringList items;
        bool bSeen = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu || !pMenu->isVisible())
                return;
            poll.stop();
            bSeen = true;
            for (QAction* pAction : pMenu->actions())
                items << (pAction->isSeparator()
                              ? QStringLiteral("-")
                              : ShownText(pAction) + (pAction->isEnabled() ? "" : " (off)"));
            if (use)
                use(pMenu);
            if (pMenu->isVisible())
                pMenu->close();
        });
        poll.start();
        const QPoint pos = Viewport()->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, Viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Viewport(), &event);
        EXPECT_TRUE(bSeen) << "no context menu opened";
        return items;
    }
};

TEST_F(FrameUnderWindowManager, DesktopKnowsTheWindowByItsClassAndDesktopEntry) {
    const WId id = Frame()->winId();
    const std::string entry = QV_SOURCE_DIR "/packaging/org.quorvane.Quorvane.desktop";
    const QStringList wmClass = x11test::TextProperty(id, "WM_CLASS");
    ASSERT_EQ(wmClass.size(), 2);
    EXPECT_EQ(wmClass[1].toStdString(), DesktopEntryValue(entry, "StartupWMClass"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.quorvane.Quorvane");
}

TEST_F(FrameUnderWindowManager, FirstWindowLiesInsideTheScreensFreeArea) {
    const WId id = Frame()->winId();
    ASSERT_TRUE(QTest::qWaitFor([&] { return x11test::WmState(id).has_value(); }, kWaitMs));
    const auto area = x11test::WorkArea();
    ASSERT_TRUE(area.has_value());
    const auto frame = x11test::FrameOnScreen(id);
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(area->contains(*frame))
        << "frame " << frame->x() << "," << frame->y() << " " << frame->width() << "x"
        << frame->height() << " outside " << area->width() << "x" << area->height() << " at scale "
        << qgetenv("QT_SCALE_FACTOR").toStdString();
    // The status bar is on the screen, inside the frame.
    QWidget* pStatus = Frame()->GetControlBar(AFX_IDW_STATUS_BAR);
    ASSERT_NE(pStatus, nullptr);
    EXPECT_TRUE(pStatus->isVisible());
    const QRect statusOnScreen(pStatus->mapToGlobal(QPoint(0, 0)), pStatus->size());
    EXPECT_TRUE(Frame()->screen()->availableGeometry().contains(statusOnScreen));
}

TEST_F(FrameUnderWindowManager, FileDialogsLieInsideTheScreensFreeArea) {
    const auto area = x11test::WorkArea();
    ASSERT_TRUE(area.has_value());
    for (const int nCommand : {ID_FILE_OPEN, ID_FILE_SAVE_AS}) {
        SCOPED_TRACE(nCommand);
        std::optional<QRect> frame;
        // The window manager places the dialog after it maps, and the dialog
        // widens (and moves) once its folder is read: wait for it to lie
        // inside; one that never does is closed by the modal backstop, and
        // the last frame seen is told.
        const bool bInside = InFileDialog(nCommand, [&](QFileDialog* pDialog) {
            frame = x11test::FrameOnScreen(pDialog->winId());
            return frame.has_value() && area->contains(*frame);
        });
        ASSERT_TRUE(frame.has_value()) << "no file dialog opened";
        EXPECT_TRUE(bInside) << "frame " << frame->x() << "," << frame->y() << " " << frame->width()
                             << "x" << frame->height() << " outside " << area->width() << "x"
                             << area->height() << " at scale "
                             << qgetenv("QT_SCALE_FACTOR").toStdString();
    }
}

namespace {

// Why a column of the dialog's detail view cuts its header or a cell's
// text, or the view cuts a column; empty when every one shows whole. With
// bNameMayBeCut, the name column's cells are not asked to.
QString CutColumns(QFileDialog* pDialog, bool bNameMayBeCut) {
    auto* pView = pDialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!pView || !pView->isVisible())
        return QStringLiteral("no detail view shown");
    const QHeaderView* pHeader = pView->header();
    const QAbstractItemModel* pModel = pView->model();
    QString why;
    int nRight = 0;
    for (int c = 0; c < pHeader->count(); ++c) {
        if (pHeader->isSectionHidden(c))
            continue;
        const int nSize = pHeader->sectionSize(c);
        nRight = std::max(nRight, pHeader->sectionViewportPosition(c) + nSize);
        const QString title = pModel->headerData(c, Qt::Horizontal).toString();
        if (pHeader->sectionSizeHint(c) > nSize)
            why += QStringLiteral("header %1 needs %2, has %3; ")
                       .arg(title)
                       .arg(pHeader->sectionSizeHint(c))
                       .arg(nSize);
        for (int r = 0; r < pModel->rowCount(pView->rootIndex()) && !(c == 0 && bNameMayBeCut);
             ++r) {
            const QModelIndex cell = pModel->index(r, c, pView->rootIndex());
            if (pView->sizeHintForIndex(cell).width() > nSize)
                why += QStringLiteral("\"%1\" needs %2, has %3; ")
                           .arg(cell.data().toString())
                           .arg(pView->sizeHintForIndex(cell).width())
                           .arg(nSize);
        }
    }
    if (nRight > pView->viewport()->width())
        why += QStringLiteral("columns end at %1 in a view %2 wide")
                   .arg(nRight)
                   .arg(pView->viewport()->width());
    return why;
}

} // namespace

TEST_F(FrameUnderWindowManager, FileDialogsShowTheirColumnsWhole) {
    // Sizes, types and a date as long as they come, names of some length;
    // a name longer than a small screen holds, which only its own column
    // may cut (at scale 2), never the others.
    const std::string dir = Path("columns");
    const std::string longer = Path("longer");
    for (const std::string& d : {dir, longer}) {
        ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir((d + "/drafts").c_str(), 0700), 0);
        std::ofstream(d + "/notes.qvn") << std::string(177, 'x');
    }
    for (const std::string& big :
         {dir + "/letter.qvn", longer + "/a letter to the bank about the loan on the house.qvn"}) {
        std::ofstream(big) << "x";
        ASSERT_EQ(::truncate(big.c_str(), (1023LL << 20) + 1000000), 0);
        const timespec times[2] = {{0, UTIME_OMIT}, {1830293938, 0}}; // 31 Dec 2027 22:58:58 UTC
        ASSERT_EQ(::utimensat(AT_FDCWD, big.c_str(), times, 0), 0);
    }
    const QRect area = Frame()->screen()->availableGeometry();
    const bool bSmallScreen = area.width() < 1000;

    for (const int nCommand : {ID_FILE_OPEN, ID_FILE_SAVE_AS})
        for (const std::string& d : {dir, longer}) {
            SCOPED_TRACE(std::to_string(nCommand) + " " + d);
            const QString folder = QString::fromStdString(d);
            const bool bNameMayBeCut = d == longer && bSmallScreen;
            QString cut = QStringLiteral("no file dialog opened");
            QRect frame;
            // Until the columns show whole and the dialog lies inside: the
            // fit follows the folder's read, and the window manager's resize
            // follows the fit. One that never gets there is closed by the
            // modal backstop, and what was cut last is told.
            InFileDialog(nCommand, [&](QFileDialog* pDialog) {
                if (pDialog->directory().absolutePath() != folder) {
                    pDialog->setDirectory(folder);
                    return false;
                }
                // The folder's three entries in, each with its date.
                auto* pModel = pDialog->findChild<QFileSystemModel*>();
                auto* pView = pDialog->findChild<QTreeView*>(QStringLiteral("treeView"));
                const QModelIndex root = pView ? pView->rootIndex() : QModelIndex();
                bool bRead =
                    pModel && pModel->filePath(root) == folder && pModel->rowCount(root) == 3;
                for (int r = 0; bRead && r < 3; ++r)
                    bRead = !pModel->index(r, 3, root).data().toString().isEmpty();
                if (!bRead)
                    return false;
                cut = CutColumns(pDialog, bNameMayBeCut);
                frame = pDialog->frameGeometry();
                return cut.isEmpty() && area.contains(frame);
            });
            EXPECT_EQ(cut.toStdString(), "")
                << "at scale " << qgetenv("QT_SCALE_FACTOR").toStdString();
            EXPECT_TRUE(area.contains(frame))
                << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                << frame.height() << " outside " << area.width() << "x" << area.height();
        }
}

TEST_F(FrameUnderWindowManager, ContextMenuHoldsTheFiveEditCommandsWithTheirStates) {
    // Nothing to undo, nothing selected, nothing on the clipboard, no text.
    EXPECT_EQ(ContextMenu(),
              (QStringList{"&Undo\tCtrl+Z (off)", "-", "Cu&t\tCtrl+X (off)", "&Copy\tCtrl+C (off)",
                           "&Paste\tCtrl+V (off)", "-", "Select &All (off)"}));

    Type("hello world");
    Select(0, 5);
    Idle();
    EXPECT_EQ(ContextMenu(), (QStringList{"&Undo\tCtrl+Z", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
                                          "&Paste\tCtrl+V (off)", "-", "Select &All"}));

    // Its items run the frame's commands: Cut cuts, Paste is then on.
    ContextMenu([&](QMenu* pMenu) {
        for (QAction* pAction : pMenu->actions())
            if (pAction == Action(ID_EDIT_CUT))
                pAction->trigger();
    });
    EXPECT_EQ(Text(), " world");
    EXPECT_EQ(QApplication::clipboard()->text(), "hello");
    EXPECT_TRUE(ContextMenu().contains("&Paste\tCtrl+V"));
}

TEST_F(FrameUnderWindowManager, DroppedFileOpensAfterTheSaveQuestion) {
    // The file, saved as Save would save it (no dialog needed for that).
    Type("in the file");
    ASSERT_TRUE(Doc()->OnSaveDocument(Path("dropped.qvn")));
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Type("unsaved");
    Idle();

    auto* pData = new QMimeData; // owned by the test, not by a drag
    std::unique_ptr<QMimeData> owner(pData);
    pData->setUrls({QUrl::fromLocalFile(QString::fromStdString(Path("dropped.qvn")))});
    pData->setText(QString::fromStdString("file://" + Path("dropped.qvn")));

    // The question answered No by the button itself: a click through the
    // window system could come before the window manager has shown the box.
    qvtest::ModalScript script;
    script.Then([](QWidget* w) {
        if (auto* pBox = qobject_cast<QMessageBox*>(w))
            if (QAbstractButton* pNo = pBox->button(QMessageBox::No))
                pNo->click();
    });
    // The source offers to copy or move and proposes the move (as a Qt
    // program or Shift held does): opening copies, so the source never
    // deletes the file it dragged.
    Qt::DropAction taken = Qt::IgnoreAction;
    ASSERT_TRUE(
        DragAndDrop(Viewport(), pData, Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier, &taken))
        << "the window took no file";
    EXPECT_EQ(taken, Qt::CopyAction);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Doc()->GetPathName() == Path("dropped.qvn"); }, kWaitMs));
    EXPECT_EQ(script.Seen(), QStringList{Box("Save Changes to Untitled?")});
    EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(';').toStdString();
    EXPECT_EQ(Text(), "in the file");
    EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(FrameUnderWindowManager, DroppedTextIsInsertedOnlyWhenItFits) {
    Type("ab");
    QMimeData text;
    text.setText(QStringLiteral("xyz"));
    ASSERT_TRUE(DragAndDrop(Viewport(), &text));
    EXPECT_NE(Text().find("xyz"), std::string::npos) << Text();
    EXPECT_EQ(Text().size(), 5u);

    // One byte more than the field holds: refused whole, the text unchanged.
    const std::string before = Text();
    QMimeData big;
    big.setText(QString(static_cast<qsizetype>(View()->GetLimitText() - before.size() + 1),
                        QLatin1Char('q')));
    DragAndDrop(Viewport(), &big);
    EXPECT_EQ(Text(), before);
}

TEST_F(FrameUnderWindowManager, TypingReachesTheTextAfterAMenuCommandChosenByKeyboard) {
    View()->SetBytes("old text");
    Idle();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), kWaitMs));
    // Alt+F opens the File menu, N chooses New.
    PressKey(XK_f, XK_Alt_L);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, kWaitMs))
        << "Alt+F opened no menu";
    PressKey(XK_n);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Text().empty(); }, kWaitMs)) << "New did not run";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    for (KeySym key : {XK_a, XK_b, XK_c})
        PressKey(key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Text() == "abc"; }, kWaitMs)) << Text();
    EXPECT_EQ(Frame()->menuBar()->activeAction(), nullptr) << "the menu bar kept the keyboard";
    EXPECT_EQ(QApplication::focusWidget(), View());
}

TEST_F(FrameUnderWindowManager, AnUnfinishedSavesCopyIsPutBackOnYesAndKeptOnNo) {
    // What a killed in-place save left: the file part new, the copy of its
    // earlier content beside it. Under root the file is alice's, the
    // group's to write, as where a group member's save was killed.
    const std::string path = Path("a.qvn");
    const std::string copyName = ".a.qvn.qvold-Ab12Cd", copy = Path(copyName.c_str());
    const std::string mixed = qvtest::PlainFile("", "the new text, then the earl");
    const std::string earlier = qvtest::PlainFile("", "the earlier text, whole");
    const QString question =
        QString::fromStdString(path).toUpper() +
        "\nA save of this file did not finish, and it may hold part of the new text. Put back "
        "its earlier content from " +
        QString::fromStdString(copyName) + "?";
    const struct {
        QMessageBox::StandardButton answer;
        std::string shown; // the text the editor shows after the answer
        std::string file;  // the file's bytes then
        bool bCopyKept;
    } cases[] = {
        {QMessageBox::Yes, "the earlier text, whole", earlier, false},
        {QMessageBox::No, "the new text, then the earl", mixed, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == QMessageBox::Yes ? "Yes" : "No");
        qvtest::WriteFileBytes(path, mixed);
        qvtest::WriteFileBytes(copy, earlier);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.c_str(), qvtest::kAlice, qvtest::kTeam), 0);
            ASSERT_EQ(::chmod(path.c_str(), 0660), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        // Asked once the file is open and shown, with the question icon,
        // Yes and No, on a box the window manager has taken in; answered
        // by the button itself once it has.
        bool bAsked = false;
        std::optional<long> boxState;
        std::string textWhileAsked;
        qvtest::ModalScript script;
        script.Then([&](QWidget* w) {
            auto* pBox = qobject_cast<QMessageBox*>(w);
            if (!pBox)
                return;
            bAsked = pBox->text() == question && pBox->icon() == QMessageBox::Question &&
                     pBox->standardButtons() == (QMessageBox::Yes | QMessageBox::No);
            textWhileAsked = Text();
            const WId id = pBox->winId();
            (void)QTest::qWaitFor([&] { return x11test::WmState(id).has_value(); }, kWaitMs);
            boxState = x11test::WmState(id);
            pBox->button(c.answer)->click();
        });
        EXPECT_NE(m_app->OpenDocumentFile(path), nullptr);
        EXPECT_TRUE(script.Done());
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        EXPECT_EQ(script.Seen().size(), 1) << script.Seen().join(", ").toStdString();
        EXPECT_TRUE(bAsked) << script.Seen().join(", ").toStdString();
        EXPECT_EQ(textWhileAsked, "the new text, then the earl") << "the file open behind it";
        EXPECT_EQ(boxState, std::optional<long>(kNormalState));

        EXPECT_EQ(Text(), c.shown);
        EXPECT_EQ(Doc()->GetPathName(), path);
        EXPECT_FALSE(Doc()->IsModified());
        EXPECT_EQ(qvtest::ReadFileBytes(path), c.file);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "put back in place";
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(qvtest::ReadFileBytes(copy), c.bCopyKept ? earlier : "<missing>");
        std::filesystem::remove(copy);
        ASSERT_TRUE(Run(ID_FILE_NEW));
    }
}
