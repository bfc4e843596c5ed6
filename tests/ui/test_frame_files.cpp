// The recent-file list in the File menu, opening from it without the file
// dialog, a failed entry kept, and Open of the document that is open.

#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FrameFixture.h"

#include <QDir>
#include <QFile>

QV_GUI_TEST_ENVIRONMENT;

namespace {

class FrameFiles : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        m_oldCwd = QDir::currentPath();
        // Files here are shown by their names alone.
        QDir::setCurrent(QString::fromStdString(m_dir));
        QDir().mkdir(QStringLiteral("sub"));
    }
    void TearDown() override {
        QDir::setCurrent(m_oldCwd);
        FrameFixture::TearDown();
    }
    // The recent-file part of the File menu as it shows when opened.
    QStringList RecentItems() {
        QMenu* pMenu = Frame()->GetMenu("&File");
        pMenu->popup(Frame()->mapToGlobal(QPoint(0, 0)));
        Idle();
        QStringList items = MenuTexts("&File");
        pMenu->hide();
        // Between the second and the third separator.
        const qsizetype first = items.indexOf("-", items.indexOf("-") + 1) + 1;
        const qsizetype last = items.indexOf("-", first);
        return items.mid(first, last - first);
    }
    QAction* RecentAction(const QString& text) {
        for (QAction* pAction : Frame()->GetMenu("&File")->actions())
            if (pAction->text() == text)
                return pAction;
        return nullptr;
    }
    QString m_oldCwd;
};

// The working folder left where it is: files show by their full paths.
class FrameRecentPaths : public FrameFixture {};

} // namespace

TEST_F(FrameFiles, RecentFilesMostRecentFirstOpenWithoutDialogAndFailedEntryKept) {
    // An empty list: the disabled placeholder.
    EXPECT_EQ(RecentItems(), QStringList{"Recent File"});
    QAction* pPlaceholder = RecentAction("Recent File");
    ASSERT_NE(pPlaceholder, nullptr);
    EXPECT_FALSE(pPlaceholder->isEnabled());

    const std::string sub = Path("sub/a.qvn");
    SaveAs(sub);
    SaveAs(Path("b.qvn"));
    EXPECT_EQ(RecentItems(),
              QStringList({"&1 b.qvn", QStringLiteral("&2 ") + QString::fromStdString(sub)}));
    for (const char* name : {"c.qvn", "d.qvn", "e.qvn"})
        SaveAs(Path(name));
    // Four at most, the oldest gone.
    EXPECT_EQ(RecentItems(), QStringList({"&1 e.qvn", "&2 d.qvn", "&3 c.qvn", "&4 b.qvn"}));
    EXPECT_EQ(RecentAction("&1 e.qvn")->statusTip(), "Open this document");

    // Chosen from the menu: opened at once, no file dialog, and moved first.
    {
        qvtest::ModalScript script;
        QAction* pEntry = RecentAction("&3 c.qvn");
        ASSERT_NE(pEntry, nullptr);
        ASSERT_TRUE(pEntry->isEnabled());
        pEntry->trigger();
        Idle();
        EXPECT_TRUE(script.Seen().isEmpty()) << script.Seen().join(';').toStdString();
        EXPECT_EQ(Doc()->GetPathName(), Path("c.qvn"));
        EXPECT_TRUE(Frame()->windowTitle().endsWith(" - C.QVN"));
    }
    EXPECT_EQ(RecentItems(), QStringList({"&1 c.qvn", "&2 e.qvn", "&3 d.qvn", "&4 b.qvn"}));

    // An entry whose file is gone fails to open and stays where it was.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(Path("b.qvn"))));
    {
        qvtest::ModalScript script;
        script.Then(qvtest::ModalScript::Box(QMessageBox::Ok));
        RecentAction("&4 b.qvn")->trigger();
        Idle();
        EXPECT_EQ(script.Seen().size(), 1) << script.Seen().join(';').toStdString();
        EXPECT_TRUE(script.Unexpected().isEmpty());
    }
    EXPECT_EQ(Doc()->GetPathName(), Path("c.qvn"));
    EXPECT_EQ(RecentItems(), QStringList({"&1 c.qvn", "&2 e.qvn", "&3 d.qvn", "&4 b.qvn"}));
}

// Open of the file that is open, by any spelling of its path, loads nothing
// and asks nothing, however the text was changed.
TEST_F(FrameFiles, ReopeningTheOpenDocumentKeepsTheChangedText) {
    const std::string path = Path("letter.qvn");
    QTest::keyClicks(View(), "hello");
    SaveAs(path);
    EXPECT_TRUE(Frame()->windowTitle().endsWith(" - LETTER.QVN"));
    ASSERT_FALSE(Doc()->IsModified());
    Activate();
    QTest::keyClick(View(), Qt::Key_End);
    QTest::keyClicks(View(), " world");
    ASSERT_TRUE(Doc()->IsModified());

    // Through the file dialog. (The dialog keeps OK off for a name through
    // "..", and takes a relative name from the folder it shows, so those
    // spellings go to the program itself below.)
    {
        qvtest::ModalScript script;
        script.Then(qvtest::ModalScript::File(path));
        ASSERT_TRUE(Run(ID_FILE_OPEN));
        Idle();
        EXPECT_EQ(script.Seen(), QStringList{"File Open"}) << "no save question, no password";
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(';').toStdString();
        EXPECT_EQ(Text(), "hello world");
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Doc()->GetPathName(), path);
    }
    // Opened by the program itself (the command line, a recent file): from
    // the working folder, through "..", and through a folder that does not
    // exist.
    for (const std::string& spelling : {std::string("./letter.qvn"), Path("sub/../letter.qvn"),
                                        m_dir + "/./missing/../letter.qvn"}) {
        SCOPED_TRACE(spelling);
        qvtest::ModalScript script;
        EXPECT_EQ(m_app->OpenDocumentFile(spelling), Doc());
        EXPECT_TRUE(script.Seen().isEmpty()) << script.Seen().join(", ").toStdString();
        EXPECT_EQ(Text(), "hello world");
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Doc()->GetPathName(), path);
    }
    // From the recent-file list as well.
    qvtest::ModalScript script;
    RecentItems();
    QAction* pEntry = RecentAction("&1 letter.qvn");
    ASSERT_NE(pEntry, nullptr);
    pEntry->trigger();
    Idle();
    EXPECT_TRUE(script.Seen().isEmpty());
    EXPECT_EQ(Text(), "hello world");
    EXPECT_TRUE(Doc()->IsModified());
}

// A file outside the working folder shows by its full path, an "&" in it
// doubled so that it shows and underlines nothing; the command of an entry
// opens it without the file dialog.
TEST_F(FrameRecentPaths, FullPathsWithTheirAmpersandsAndTheEntryCommandOpens) {
    QMenu* pFile = Frame()->GetMenu("&File");
    ASSERT_NE(pFile, nullptr);
    Frame()->UpdateRecentFileMenu();
    EXPECT_TRUE(MenuTexts("&File").contains(QStringLiteral("Recent File")));
    for (const char* name : {"a.qvn", "b&c.qvn"}) {
        qvtest::WriteFileBytes(Path(name), qvtest::PlainFile("", ""));
        ASSERT_NE(m_app->OpenDocumentFile(Path(name)), nullptr);
    }
    Frame()->UpdateRecentFileMenu();
    QStringList texts = MenuTexts("&File");
    EXPECT_FALSE(texts.contains(QStringLiteral("Recent File")));
    EXPECT_TRUE(texts.contains(QStringLiteral("&1 ") + QString::fromStdString(Path("b&&c.qvn"))))
        << texts.join(", ").toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("&2 ") + QString::fromStdString(Path("a.qvn"))));
    qvtest::ModalScript script;
    ASSERT_TRUE(Run(ID_FILE_MRU_FILE1 + 1));
    EXPECT_TRUE(script.Seen().isEmpty());
    EXPECT_EQ(Doc()->GetTitle(), QStringLiteral("A.QVN"));
}
