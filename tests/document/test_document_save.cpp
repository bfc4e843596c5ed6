// Saving from the running editor: a linked document stays a link and its
// file gets the text, and a file another program changed since it was
// opened or last saved is replaced only when the user says so.

#include "platform/window/AfxRes.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ModalScript.h"

#include <QDir>
#include <QMessageBox>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

QV_GUI_TEST_ENVIRONMENT;

using qvtest::ModalScript;
using qvtest::ReadFileBytes;
using qvtest::WriteFileBytes;

namespace {

// A file as the editor writes it with an empty password and no user name.
std::string PlainFile(const std::string& text) {
    return qvtest::PlainFile("", text);
}

QStringList Entries(const std::string& dir) {
    return QDir(QString::fromStdString(dir))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The changed-file question: checks the question icon and the Yes and No
// buttons, records the text, clicks `answer`.
ModalScript::Step ChangedQuestion(QMessageBox::StandardButton answer, QString* pText) {
    return [answer, pText](QWidget* w) {
        auto* pBox = qobject_cast<QMessageBox*>(w);
        if (!pBox)
            return;
        if (pBox->icon() == QMessageBox::Question &&
            pBox->standardButtons() == (QMessageBox::Yes | QMessageBox::No))
            *pText = pBox->text();
        ModalScript::Box(answer)(w);
    };
}

// Rewrites `path` in place with `bytes` (as many as it holds) and puts its
// access and modification times back, as touch -r or cp -p leave it: only
// the change time tells. Written once the file system's clock has moved on
// from the file's change time, so that the change time can differ at all.
void RewriteWithTimePutBack(const std::string& path, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ASSERT_EQ(static_cast<std::size_t>(before.st_size), bytes.size());
    const std::string tick = path + ".tick";
    struct stat now {};
    do {
        WriteFileBytes(tick, "");
        ASSERT_EQ(::stat(tick.c_str(), &now), 0);
    } while (now.st_ctim.tv_sec == before.st_ctim.tv_sec &&
             now.st_ctim.tv_nsec == before.st_ctim.tv_nsec);
    std::filesystem::remove(tick);
    WriteFileBytes(path, bytes);
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

using DocumentSave = EditorFixture;

TEST_F(DocumentSave, ALinkedDocumentIsSavedThroughItsLink) {
    const std::string sync = Path("sync");
    std::filesystem::create_directory(sync);
    const std::string target = sync + "/notes.qvn";
    const std::string link = Path("notes.qvn");
    WriteFileBytes(target, PlainFile("old text"));
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(::symlink("sync/notes.qvn", link.c_str()), 0);

    ASSERT_NE(m_app->OpenDocumentFile(link), nullptr);
    ASSERT_EQ(Text(), "old text");
    QTest::keyClick(View(), Qt::Key_End, Qt::ControlModifier);
    Type(QStringLiteral(" and more"));
    ModalScript script; // nothing may ask
    QTest::keyClick(Frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();

    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(std::filesystem::read_symlink(link), "sync/notes.qvn");
    EXPECT_EQ(ReadFileBytes(target), PlainFile("old text and more"));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Now(), (State{"NOTES.QVN", link, "old text and more", false, "", ""}));
    EXPECT_EQ(Entries(sync), QStringList{"notes.qvn"});
    EXPECT_TRUE(Entries(m_dir).contains("notes.qvn"));
    for (const QString& name : Entries(m_dir))
        EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
}

TEST_F(DocumentSave, EveryHardLinkSeesTheSave) {
    const std::string f = Path("f.qvn"), g = Path("g.qvn");
    WriteFileBytes(f, PlainFile("the old text of both names"));
    ASSERT_EQ(::link(f.c_str(), g.c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(f.c_str(), &before), 0);

    ASSERT_NE(m_app->OpenDocumentFile(f), nullptr);
    QTest::keyClick(View(), Qt::Key_End, Qt::ControlModifier);
    Type(QStringLiteral(", saved"));
    ModalScript script; // nothing may ask
    QTest::keyClick(Frame(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();

    EXPECT_FALSE(Doc()->IsModified());
    for (const std::string& name : {f, g}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFileBytes(name), PlainFile("the old text of both names, saved"));
        struct stat st {};
        ASSERT_EQ(::stat(name.c_str(), &st), 0);
        EXPECT_EQ(st.st_ino, before.st_ino);
        EXPECT_EQ(st.st_nlink, 2u);
    }
    EXPECT_EQ(Entries(m_dir).filter(".qvn"), (QStringList{"f.qvn", "g.qvn"}))
        << "nothing beside the names";

    // The other name opens with the save's text.
    ASSERT_NE(m_app->OpenDocumentFile(g), nullptr);
    EXPECT_EQ(Text(), "the old text of both names, saved");
}

TEST_F(DocumentSave, AFileChangedByAnotherProgramIsReplacedOnlyOnYes) {
    enum class Change {
        replaced,    // by rename: a new inode
        rewritten,   // in place, to another size
        timePutBack, // in place, to the same size, its modification time put back
    };
    struct Case {
        const char* why;
        Change change;
    } cases[] = {{"another program replaced the file", Change::replaced},
                 {"another program rewrote the file in place", Change::rewritten},
                 {"another program rewrote the file to the same size and put its time back "
                  "(touch -r, cp -p, rsync --inplace -t)",
                  Change::timePutBack}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = Path(("doc" + std::to_string(++n) + ".qvn").c_str());
        ASSERT_TRUE(Run(ID_FILE_NEW));
        Type(QStringLiteral("mine"));
        ASSERT_TRUE(Doc()->DoSave(path));

        // The other program's version: a different size from ours, or the
        // same size with the time put back.
        const std::string theirs =
            PlainFile(c.change == Change::timePutBack ? "MINE" : "the other program's text");
        switch (c.change) {
        case Change::replaced:
            WriteFileBytes(path + ".new", theirs);
            ASSERT_EQ(std::rename((path + ".new").c_str(), path.c_str()), 0);
            break;
        case Change::rewritten:
            WriteFileBytes(path, theirs);
            break;
        case Change::timePutBack:
            ASSERT_NO_FATAL_FAILURE(RewriteWithTimePutBack(path, theirs));
            break;
        }
        Type(QStringLiteral(" edited"));
        const QString question = QString::fromStdString(path).toUpper() +
                                 "\nThis file has been changed by another program. Replace it?";

        // No: nothing written, the document still modified.
        {
            QString shown;
            ModalScript script;
            script.Then(ChangedQuestion(QMessageBox::No, &shown));
            Run(ID_FILE_SAVE);
            EXPECT_TRUE(script.Done());
            EXPECT_TRUE(script.Unexpected().isEmpty())
                << script.Unexpected().join(", ").toStdString();
            EXPECT_EQ(shown, question);
        }
        EXPECT_EQ(ReadFileBytes(path), theirs);
        EXPECT_TRUE(Doc()->IsModified());
        EXPECT_EQ(Entries(m_dir).filter(".qv").size(), n) << "nothing beside the files";

        // Yes: replaced; and the next save, of a file that is again the one
        // this editor saved, asks nothing.
        {
            QString shown;
            ModalScript script;
            script.Then(ChangedQuestion(QMessageBox::Yes, &shown));
            Run(ID_FILE_SAVE);
            EXPECT_TRUE(script.Done());
            EXPECT_EQ(shown, question);
        }
        EXPECT_EQ(ReadFileBytes(path), PlainFile("mine edited"));
        EXPECT_FALSE(Doc()->IsModified());
        Type(QStringLiteral("!"));
        {
            ModalScript script;
            Run(ID_FILE_SAVE);
            EXPECT_TRUE(script.Unexpected().isEmpty())
                << script.Unexpected().join(", ").toStdString();
        }
        EXPECT_EQ(ReadFileBytes(path), PlainFile("mine edited!"));
    }

    // The same holds for a file that was opened rather than saved, whether
    // the other program changed its size or kept it and put the time back,
    // and the save question's Yes stops at No: the editor stays open and
    // modified.
    for (const bool bTimePutBack : {false, true}) {
        SCOPED_TRACE(bTimePutBack ? "same size, time put back" : "another size");
        const std::string opened = Path(bTimePutBack ? "same.qvn" : "opened.qvn");
        const std::string theirs = PlainFile(bTimePutBack ? "ON DISK" : "changed on disk");
        WriteFileBytes(opened, PlainFile("on disk"));
        ASSERT_NE(m_app->OpenDocumentFile(opened), nullptr);
        Type(QStringLiteral("x"));
        if (bTimePutBack)
            ASSERT_NO_FATAL_FAILURE(RewriteWithTimePutBack(opened, theirs));
        else
            WriteFileBytes(opened, theirs);
        QString shown;
        ModalScript script;
        script.Then(ModalScript::Box(QMessageBox::Yes))
            .Then(ChangedQuestion(QMessageBox::No, &shown));
        EXPECT_FALSE(Doc()->SaveModified());
        EXPECT_TRUE(script.Done());
        EXPECT_EQ(shown, QString::fromStdString(opened).toUpper() +
                             "\nThis file has been changed by another program. Replace it?");
        EXPECT_EQ(ReadFileBytes(opened), theirs);
        EXPECT_TRUE(Doc()->IsModified());
        Doc()->SetModifiedFlag(false);
    }
}

TEST_F(DocumentSave, AFailedOpenNamesTheCopyAnUnfinishedSaveLeft) {
    // A rewrite in place killed part-way: the file cut short, the copy of
    // its old bytes beside it.
    const std::string path = Path("half.qvn");
    const std::string copy = Path(".half.qvn.qvold-Xy12Ab");
    WriteFileBytes(path, std::string(1, '\x05'));
    WriteFileBytes(copy, PlainFile("the old text"));
    ModalScript script;
    script.Then(ModalScript::Box(QMessageBox::Ok));
    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
    EXPECT_EQ(script.Seen(), QStringList{"QUORVANE Windows Application|Unexpected file format.\n"
                                         "A save that did not finish kept the file's earlier "
                                         "content in " +
                                         QString::fromStdString(copy) + "."});
}

} // namespace
