// The file dialogs: their captions, and file types that match as their names
// say on Linux ("*" for All Files, the document extension in any case).

#include "platform/window/AfxRes.h"
#include "platform/window/CFileDialog.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/ModalScript.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

QV_GUI_TEST_ENVIRONMENT;

using qvtest::ModalScript;

namespace {

// The names the dialog lists in `dir`, sorted.
QStringList Listed(QFileDialog* pDialog, const QString& dir) {
    auto* pModel = pDialog->findChild<QFileSystemModel*>();
    if (!pModel)
        return {};
    QModelIndex root = pModel->index(dir);
    QStringList names;
    for (int r = 0; r < pModel->rowCount(root); ++r) {
        QModelIndex index = pModel->index(r, 0, root);
        // Names that do not pass the patterns are filtered out of the list.
        names << index.data().toString();
    }
    names.sort();
    return names;
}

// What the dialog lists in `dir` once it shows `expected`, or after a bound
// that only a dialog that never lists them reaches. The model reads the
// folder on its own thread and hands the names over in batches, and applies
// a changed filter on a later turn of the event loop, so the list can be
// short or stale at first.
QStringList ListedOnceShown(QFileDialog* pDialog, const QString& dir, const QStringList& expected) {
    (void)QTest::qWaitFor([&] { return Listed(pDialog, dir) == expected; }, 30000);
    return Listed(pDialog, dir);
}

} // namespace

TEST(FileDialog, FileTypesMatchAsTheySay) {
    std::string dir = qvtest::MakeTempDir();
    for (const char* name : {"letter.qvn", "LETTER.QVN", "Mixed.Qvn", "noext", "other.txt"})
        qvtest::WriteFileBytes(dir + "/" + name, "x");
    const QString qdir = QString::fromStdString(dir);
    const QStringList kDocs{"LETTER.QVN", "Mixed.Qvn", "letter.qvn"};
    const QStringList kAll{"LETTER.QVN", "Mixed.Qvn", "letter.qvn", "noext", "other.txt"};

    QStringList docs, all, types;
    QString title;
    ModalScript script;
    script.Then([&](QWidget* w) {
        auto* pDialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(pDialog, nullptr);
        title = pDialog->windowTitle();
        types = pDialog->nameFilters();
        docs = ListedOnceShown(pDialog, qdir, kDocs);
        auto* pTypes = pDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(pTypes, nullptr);
        // The user picks the second type with the keyboard.
        pTypes->setFocus();
        QTest::keyClick(pTypes, Qt::Key_Down);
        all = ListedOnceShown(pDialog, qdir, kAll);
        pDialog->reject();
    });
    CFileDialog dlg(true, QStringLiteral(".qvn"), dir + "/");
    dlg.AddFilter(QStringLiteral("QUORVA Files (*.qvn)"), {QStringLiteral("*.qvn")});
    dlg.AddFilter(QStringLiteral("All Files (*.*)"), {QStringLiteral("*")});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(title, QStringLiteral("File Open"));
    EXPECT_EQ(types, (QStringList{"QUORVA Files (*.qvn)", "All Files (*.*)"}));
    EXPECT_EQ(docs, kDocs);
    EXPECT_EQ(all, kAll);
}

TEST(FileDialog, SaveAsAddsTheExtensionAndAsksBeforeReplacing) {
    std::string dir = qvtest::MakeTempDir();
    qvtest::WriteFileBytes(dir + "/taken.qvn", "old");
    {
        ModalScript script;
        script.Then(ModalScript::File(dir + "/fresh"));
        CFileDialog dlg(false, QStringLiteral(".qvn"));
        dlg.AddFilter(QStringLiteral("QUORVA Files (*.qvn)"), {QStringLiteral("*.qvn")});
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), dir + "/fresh.qvn");
        EXPECT_EQ(script.Seen(), QStringList{"File Save As"});
    }
    {
        ModalScript script;
        script.Then(ModalScript::File(dir + "/taken.qvn")).Then(ModalScript::Box(QMessageBox::Yes));
        CFileDialog dlg(false, QStringLiteral(".qvn"));
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.GetPathName(), dir + "/taken.qvn");
        ASSERT_EQ(script.Seen().size(), 2);
        EXPECT_TRUE(script.Seen()[1].contains(QStringLiteral("already exists")))
            << script.Seen()[1].toStdString();
    }
}

TEST(FileDialog, SaveAsRequiresTheChosenFolderToExist) {
    const std::string dir = qvtest::MakeTempDir();
    const std::string missing = dir + "/missing";
    // A name in a folder that does not exist, typed whole or relative to
    // the folder shown: refused with a word, and the dialog stays open for
    // another name.
    for (const std::string& typed : {missing + "/letter", std::string("missing/letter")}) {
        SCOPED_TRACE(typed);
        bool bStayedOpen = false;
        ModalScript script;
        script
            .Then([&](QWidget* w) {
                auto* pDialog = qobject_cast<QFileDialog*>(w);
                ASSERT_NE(pDialog, nullptr);
                pDialog->setDirectory(QString::fromStdString(dir));
                ModalScript::File(typed)(w);
                bStayedOpen = pDialog->isVisible();
                // The user types another name once the box has gone.
                QTimer::singleShot(0, w, [w] { ModalScript::File("letter")(w); });
            })
            .Then(ModalScript::Box(QMessageBox::Ok));
        CFileDialog dlg(false, QStringLiteral(".qvn"));
        dlg.AddFilter(QStringLiteral("QUORVA Files (*.qvn)"), {QStringLiteral("*.qvn")});
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(bStayedOpen);
        EXPECT_EQ(script.Seen(),
                  (QStringList{"File Save As", "QUORVANE Windows Application|" +
                                                   QString::fromStdString(missing) +
                                                   "\nThis folder does not exist. Choose a "
                                                   "folder that exists."}));
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        EXPECT_EQ(dlg.GetPathName(), dir + "/letter.qvn");
        EXPECT_FALSE(std::filesystem::exists(missing));
    }
}

TEST(FileDialog, LeavesNoHistoryOfFoldersInTheUsersSettings) {
    const std::string config = std::getenv("XDG_CONFIG_HOME");
    const std::string dir = qvtest::MakeTempDir() + "/private-folder-name";
    std::filesystem::create_directory(dir);
    qvtest::WriteFileBytes(dir + "/secret.qvn", "x");
    for (int i = 0; i < 2; ++i) {
        ModalScript script;
        script.Then(ModalScript::File(dir + "/secret.qvn"));
        CFileDialog dlg(true, QStringLiteral(".qvn"));
        ASSERT_EQ(dlg.DoModal(), IDOK);
    }
    // Qt's own settings of this run are kept apart from the user's.
    const QString qtSettings =
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    EXPECT_FALSE(qtSettings.startsWith(QString::fromStdString(config))) << qtSettings.toStdString();
    EXPECT_FALSE(std::filesystem::exists(config + "/QtProject.conf"));
    // No file under the settings folder names the folder visited.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(config)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        const std::string bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("private-folder-name"), std::string::npos) << entry.path();
    }
}
