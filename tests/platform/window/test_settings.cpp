// The settings file: the recent-file list written under exactly the names
// the program uses, read back, and left alone when nothing changed.

#include "platform/window/AfxMessageBox.h"
#include "platform/window/CAppIdentity.h"
#include "platform/window/CEditClipboard.h"
#include "platform/window/CProfile.h"
#include "platform/window/CRecentFileList.h"
#include "platform/window/CWinApp.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TempFolder.h"
#include "ui/QuorvaneIdentity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <sys/stat.h>

// Runs the settings code against real files in temporary folders and checks both the bytes on disk
// and what a later load gives back. The tests with a CWinApp set m_strProfilePath before
// LoadStdProfileSettings, except the identity test, where the path follows from XDG_CONFIG_HOME;
// ExitInstance or SaveStdProfileSettings then writes the list. Two tests go below the application:
// CRecentFileList passes its names through a CProfile, which loads and saves the file. The
// environment and the application identity are shared by the whole process, so a test that changes
// them affects those after it.
QV_GUI_TEST_ENVIRONMENT;

using qvtest::ReadFileBytes;
using qvtest::WriteFileBytes;

TEST(Settings, PathFollowsXdgConfigHome) {
    qvtest::EnvGuard config("XDG_CONFIG_HOME", "/x/cfg");
    qvtest::EnvGuard home("HOME");
    // An absolute value is the base directory as it stands: no .config is put between it and the
    // application's folder.
    EXPECT_EQ(AfxSettingsPath(AfxGetAppIdentity()), "/x/cfg/quorvane/QUORVANE.INI");
    // A relative value is not a base directory: the home's .config is used.
    ::setenv("XDG_CONFIG_HOME", "rel", 1);
    ::setenv("HOME", "/home/lisa", 1);
    EXPECT_EQ(AfxSettingsPath(AfxGetAppIdentity()), "/home/lisa/.config/quorvane/QUORVANE.INI");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(AfxSettingsPath(AfxGetAppIdentity()), "/home/lisa/.config/quorvane/QUORVANE.INI");
}

TEST(Settings, RecentFilesAreWrittenAndReadBack) {
    // The quorvane folder does not exist yet, so saving has to create it; its mode is checked
    // further down.
    std::string path = qvtest::MakeTempDir() + "/quorvane/QUORVANE.INI";
    {
        CWinApp app;
        app.m_strProfilePath = path;
        app.LoadStdProfileSettings();
        EXPECT_TRUE(app.GetRecentFiles().empty()); // missing file: empty list
        // The list holds four names, newest first. After five.qvn it is five, four, three, two,
        // and one.qvn has dropped out; adding two.qvn again moves it to the front instead of
        // listing it twice, which gives two, five, four, three.
        for (const char* p : {"/a/one.qvn", "/b/two.qvn", "/c/three.qvn", "/d/four.qvn",
                              "/e/five.qvn", "/b/two.qvn"})
            app.AddToRecentFileList(p);
        EXPECT_EQ(app.ExitInstance(), 0);
    }
    // The folder is the user's own; the keys are written as named.
    struct stat st {};
    ASSERT_EQ(::stat(path.substr(0, path.rfind('/')).c_str(), &st), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("[Recent File List]"), std::string::npos) << text;
    EXPECT_NE(text.find("File1=/b/two.qvn"), std::string::npos) << text;
    EXPECT_NE(text.find("File4=/c/three.qvn"), std::string::npos) << text;
    EXPECT_EQ(text.find("one.qvn"), std::string::npos) << text;
    EXPECT_EQ(text.find("PreviewPages"), std::string::npos) << text; // 0 is not written

    // A second application object starts with no names of its own, so what it lists below must
    // come from the file.
    CWinApp again;
    again.m_strProfilePath = path;
    again.LoadStdProfileSettings();
    EXPECT_EQ(again.GetRecentFiles(), (std::vector<std::string>{"/b/two.qvn", "/e/five.qvn",
                                                                "/d/four.qvn", "/c/three.qvn"}));
}

TEST(Settings, UnknownEntriesSurviveAndUnchangedListsAreNotWritten) {
    std::string dir = qvtest::MakeTempDir();
    std::string path = dir + "/QUORVANE.INI";
    // The content holds what a rewrite could damage: a space and a non-ASCII letter in a name, a
    // section besides the program's own, and backslashes that must not be taken as escapes.
    const std::string original = "[Recent File List]\nFile1=/x/Letter Ä.QVN\nFile2=/y/b.qvn\n\n"
                                 "[Settings]\nPreviewPages=2\n\n[Other]\nKey=C:\\path\\kept\n";
    WriteFileBytes(path, original);
    {
        CWinApp app;
        app.m_strProfilePath = path;
        app.LoadStdProfileSettings();
        EXPECT_EQ(app.GetRecentFiles(), (std::vector<std::string>{"/x/Letter Ä.QVN", "/y/b.qvn"}));
        EXPECT_EQ(app.m_nNumPreviewPages, 2);
        app.ExitInstance();
    }
    EXPECT_EQ(ReadFileBytes(path), original); // nothing changed: byte for byte as it was
    {
        CWinApp app;
        app.m_strProfilePath = path;
        app.LoadStdProfileSettings();
        // The name is already second in the list, so adding it swaps the two entries. The order
        // alone counts as a change, and the file is written this time.
        app.AddToRecentFileList("/y/b.qvn");
        app.ExitInstance();
    }
    std::string text = ReadFileBytes(path);
    EXPECT_NE(text.find("File1=/y/b.qvn"), std::string::npos) << text;
    EXPECT_NE(text.find("File2=/x/Letter Ä.QVN"), std::string::npos) << text;
    EXPECT_NE(text.find("PreviewPages=2"), std::string::npos) << text;
    EXPECT_NE(text.find("Key=C:\\path\\kept"), std::string::npos) << text; // backslashes kept
}

TEST(Settings, DamagedOrStrangeFilesGiveAnEmptyList) {
    std::string dir = qvtest::MakeTempDir();
    // The binary content is given with its length, because a plain C string would end at the
    // leading zero byte. In the other two cases File2 holds a good name but File1 is missing or
    // empty, and the list ends there, before File2 is reached.
    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"binary", std::string("\0\xff\xfe[Recent\x01", 9)},
        {"gap", "[Recent File List]\nFile2=/only/second.qvn\n"},
        {"empty-first", "[Recent File List]\nFile1=\nFile2=/b.qvn\n"},
    };
    for (const auto& c : cases) {
        std::string path = dir + "/" + c.name + ".ini";
        WriteFileBytes(path, c.content);
        // A new application for each case keeps names from an earlier case out of the result.
        CWinApp app;
        app.m_strProfilePath = path;
        app.LoadStdProfileSettings();
        EXPECT_TRUE(app.GetRecentFiles().empty()) << c.name;
    }
    // A directory in the settings file's place is not an error either.
    CWinApp app;
    app.m_strProfilePath = dir;
    app.LoadStdProfileSettings();
    EXPECT_TRUE(app.GetRecentFiles().empty());
}

TEST(Settings, EntriesAnIniLineCannotHoldEndTheWrittenList) {
    std::string path = qvtest::MakeTempDir() + "/QUORVANE.INI";
    CProfile profile;
    CRecentFileList list("Recent File List", "File%d", 4);
    // The newest name comes first, so the order to write is first.qvn, the name with the line
    // break, last.qvn. Written as it is, the second would spill onto a line of its own; the list
    // stops before it, and last.qvn is given up too although it is valid.
    list.Add("/ok/last.qvn");
    list.Add("/bad/line\nbreak.qvn");
    list.Add("/ok/first.qvn");
    list.WriteList(profile);
    ASSERT_TRUE(profile.Save(path));
    // Reading into a separate profile shows what reached the file, not what the first one still
    // holds in memory.
    CProfile back;
    back.Load(path);
    CRecentFileList read("Recent File List", "File%d", 4);
    read.ReadList(back);
    EXPECT_EQ(read.GetNames(), (std::vector<std::string>{"/ok/first.qvn"}));
}

TEST(Settings, TheSettingsFileIsSavedAsADocumentIs) {
    // A dotfile link: the link stays and the file it names gets the list,
    // with its mode; a read-only settings file is left as it is.
    std::string dir = qvtest::MakeTempDir();
    ASSERT_EQ(::mkdir((dir + "/dotfiles").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir + "/quorvane").c_str(), 0700), 0);
    const std::string real = dir + "/dotfiles/QUORVANE.INI";
    const std::string path = dir + "/quorvane/QUORVANE.INI";
    WriteFileBytes(real, "[Settings]\nPreviewPages=2\n");
    // Under the common umask of 022 a new file gets 0644, so a save that put a new file in place
    // without carrying the mode over would show in the check for 0640.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // A relative link target is resolved from the folder that holds the link, so ../dotfiles leads
    // from quorvane to its sibling.
    ASSERT_EQ(::symlink("../dotfiles/QUORVANE.INI", path.c_str()), 0);
    CProfile profile;
    profile.Load(path);
    profile.SetString("Recent File List", "File1", "/a/b.qvn");
    ASSERT_TRUE(profile.Save(path));
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the regular file even if the
    // link were intact.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::string text = ReadFileBytes(real);
    EXPECT_NE(text.find("File1=/a/b.qvn"), std::string::npos) << text;
    EXPECT_NE(text.find("PreviewPages=2"), std::string::npos) << text;

    ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
    // The new value differs from the one on disk, so a save that got through would change the
    // bytes compared below.
    profile.SetString("Recent File List", "File1", "/c/d.qvn");
    EXPECT_FALSE(profile.Save(path));
    EXPECT_EQ(ReadFileBytes(real), text);
}

TEST(Settings, NumbersAreReadAsWrittenAndSaturateBeyondAnInt) {
    const std::string path = qvtest::MakeTempDir() + "/QUORVANE.INI";
    // 4294967296 is 2 to the 32nd, whose low 32 bits are all zero, so cutting it down to an int
    // would give 0. The Huge value does not fit in 64 bits either, so it also covers overflow
    // while the digits are being parsed.
    WriteFileBytes(path, "[Login]\n"
                         "Plain=90\n"
                         "Negative=-5\n"
                         "Wraps=4294967296\n"
                         "Huge=99999999999999999999999\n"
                         "Word=yes\n"
                         "Empty=\n");
    CWinApp app;
    app.m_strProfilePath = path;
    app.LoadStdProfileSettings();
    const struct {
        const char* entry;
        int expected;
    } cases[] = {
        {"Plain", 90},
        {"Negative", -5},
        // Once read as 0, which every limit takes as "never".
        {"Wraps", std::numeric_limits<int>::max()},
        {"Huge", std::numeric_limits<int>::max()},
        {"Word", 7}, // not a number: the default
        {"Empty", 7},
        {"Missing", 7},
    };
    // The default passed is 7, a value no entry in the file holds, so a result of 7 can only mean
    // that the default was used.
    for (const auto& c : cases)
        EXPECT_EQ(app.GetProfileInt("Login", c.entry, 7), c.expected) << c.entry;
}

// The framework names what it makes after the application that runs on it:
// another application on the same framework gets its own settings file, its
// own title on every message box and its own clipboard formats, and nothing
// of the editor's.
TEST(Settings, FrameworkTakesTheApplicationsIdentity) {
    struct Case {
        const char* pszWhy;
        CAppIdentity identity;
        const char* pszSettings; // under XDG_CONFIG_HOME
        const char* pszTitle;
        const char* pszByteMime;
    };
    const Case cases[] = {
        {"the editor", QuorvaneIdentity(), "quorvane/QUORVANE.INI", "QUORVANE Windows Application",
         "application/x-quorvane-bytes"},
        {"another application",
         CAppIdentity{"inkwell", "inkwell.conf", "application/x-inkwell-", "inkwell-qt-",
                      TextRef("Inkwell Notes"), ""},
         "inkwell/inkwell.conf", "Inkwell Notes", "application/x-inkwell-bytes"},
    };
    qvtest::EnvGuard configHome("XDG_CONFIG_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhy);
        const std::string config = qvtest::MakeTempDir();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        {
            // No path is set here: it has to follow from the identity given and from
            // XDG_CONFIG_HOME, which must therefore be set before this point.
            CWinApp app(c.identity);
            app.LoadStdProfileSettings();
            app.AddToRecentFileList("/tmp/letter.txt");
            app.SaveStdProfileSettings();
            EXPECT_EQ(app.m_strProfilePath, config + "/" + c.pszSettings);
            EXPECT_EQ(app.m_strAppTitle, QString::fromLatin1(c.pszTitle));
            // Neither this call nor AfxMessageBox below is handed the application, so both must
            // find its identity in state the whole process shares.
            EXPECT_EQ(CEditClipboard::ByteMimeType(), QString::fromLatin1(c.pszByteMime));

            // The box is modal and holds up the call until it is answered, so the answerer has to
            // be in place before it opens.
            qvtest::ModalScript answerer(qvtest::ModalScript::Extras::AnswerOk);
            AfxMessageBox(QStringLiteral("Saved."));
            ASSERT_EQ(answerer.Boxes().size(), 1u);
            EXPECT_EQ(answerer.Boxes()[0].title, QString::fromLatin1(c.pszTitle));
        }
        EXPECT_NE(ReadFileBytes(config + "/" + c.pszSettings).find("/tmp/letter.txt"),
                  std::string::npos);
        // Only the application's own settings folder was made.
        EXPECT_EQ(qvtest::FolderNames(config).size(), 1u);
    }
    // Puts the editor's identity back, since the last case leaves Inkwell's in force and other
    // tests, such as the one for the settings path, expect the quorvane names.
    AfxSetAppIdentity(QuorvaneIdentity());
}
