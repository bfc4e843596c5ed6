// The editor's recovery copies inside one running editor: when a copy is
// written and when it goes, what it holds, what an ended editor's copy
// brings back at the next start, and the folder that is refused.

#include "document/CRecoveryKeeper.h"
#include "format/registry/FormatRegistry.h"
#include "platform/file/CArchive.h"
#include "platform/file/CFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/window/AfxRes.h"
#include "recovery/CRecoveryWriter.h"
#include "recovery/RecoveryName.h"
#include "secret/CSecret.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/ModalScript.h"
#include "tests/support/TempFolder.h"
#include "ui/Resource.h"

#include <QTest>

#include <cstdlib>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using qvtest::ModalScript;

// Runs the editor against a recovery folder of the test's own and compares what lies in that
// folder with what the user typed, saved, refused or sealed. SetUp() only prepares paths; Start()
// then runs the editor with the interval that Settings() passes on, so a test can place folders or
// an ended editor's copy in between. Copies() waits for the writer before it lists the folder, and
// OpenCopy() opens a listed copy with a password. Dialogs are answered by a ModalScript, which has
// to be set up before the command that raises them.
QV_GUI_TEST_ENVIRONMENT;

namespace {

// A copy opened with `password`, or nothing.
using Opened = qvtest::OpenedDocument;
// The result compares as user name, text and a flag; the tests expect the flag true for a copy
// under a password and false for one without. A password that does not open the copy gives
// nullopt, which the password test relies on.
std::optional<Opened> OpenCopy(const std::string& path, const CString& password) {
    return qvtest::OpenDocumentFile(path, password.Str());
}

class RecoveryKeeper : public EditorFixture {
protected:
    // Each test starts the editor itself, after it has set the folder up.
    void SetUp() override {
        // A new folder for each call: tests that loop over cases call SetUp() again, so no copy of
        // one case is seen by the next. The variable has to be set before the editor starts.
        m_state = qvtest::MakeTempDir();
        ::setenv("XDG_STATE_HOME", m_state.c_str(), 1);
        // Only the name is made here. Some tests create the folder with a mode or owner of their
        // own, and one checks that it never appears.
        m_folder = m_state + "/quorvane/recovery";
    }
    // The interval is stored before the base SetUp(), because Settings() reads it. The default of
    // an hour keeps the timer out of a test: a copy that appears then has another cause.
    void Start(int nSeconds = 3600) {
        m_nSeconds = nSeconds;
        EditorFixture::SetUp();
    }
    // Start(1) gives "RecoverySeconds=1", a copy soon after a change; Start(0) turns the recovery
    // copies off.
    std::string Settings() const override {
        return "[Settings]\nRecoverySeconds=" + std::to_string(m_nSeconds) + "\n";
    }
    // Needs a running editor, so it can be used only after Start().
    CRecoveryKeeper& Keeper() const { return *m_app->GetRecoveryKeeper(); }
    // The folder's names once the writer is done; none while it is missing.
    std::vector<std::string> Copies() const {
        // Without this wait the list could show the folder before a write or a removal that is
        // still under way.
        Keeper().WaitIdle();
        if (::access(m_folder.c_str(), F_OK) != 0)
            return {};
        return qvtest::FolderNames(m_folder);
    }
    // The name depends on the document's current path and this process, so it changes when another
    // document takes the window, but not when the password changes.
    std::string OwnCopy() const { return RecoveryCopyName(Doc()->GetPathName(), ::getpid()); }
    // A copy left by an editor that ended (process `pid`) of `docPath`.
    void LeaveOrphan(const std::string& docPath, pid_t pid, const CString& user,
                     const CString& password, const std::string& text) {
        ::mkdir((m_state + "/quorvane").c_str(), 0700);
        ::mkdir(m_folder.c_str(), 0700);
        // Failures of the two mkdir calls are ignored because the folders exist already when a
        // test leaves a second orphan. Their mode 0700 is the one the keeper accepts. Callers
        // start the editor or open the document straight after, so the copy has to be in the
        // folder when this function returns.
        CRecoveryWriter writer({}, CSealedLimits{1, 8});
        writer.Write(m_folder + "/" + RecoveryCopyName(docPath, pid), user,
                     CSecret(password.View()), text, ETextAlphabet::codePage);
    }

    int m_nSeconds = 3600;
    std::string m_state;
    std::string m_folder;
};

TEST_F(RecoveryKeeper, CopyFollowsTheChangesAndGoesWhenTheyAreSettled) {
    // One second, so that the copy comes from the timer and not from a forced write.
    Start(1);
    const std::string path = Path("notes.qvn");
    const std::string other = Path("other.qvn");
    qvtest::WriteFileBytes(other, qvtest::MakeDocument("", "", "other"));
    // Each action must leave the document without changes, since the next round begins with a File
    // New that has no answer prepared. An ASSERT inside a lambda leaves only the lambda; the loop
    // body goes on after it.
    const struct {
        const char* why;
        std::function<void()> settle;
    } cases[] = {
        {"saved", [&] { ASSERT_TRUE(Run(ID_FILE_SAVE)); }},
        {"No to the save question of File New",
         [&] {
             ModalScript script;
             script.Then(ModalScript::Box(QMessageBox::No));
             ASSERT_TRUE(Run(ID_FILE_NEW));
             EXPECT_TRUE(script.Done());
         }},
        {"another document takes the window",
         [&] {
             // Opening a file replaces the document in the same window, so the save question comes
             // here too. No gives up the typed text, and its copy must go with it.
             ModalScript script;
             script.Then(ModalScript::Box(QMessageBox::No));
             ASSERT_NE(m_app->OpenDocumentFile(other), nullptr);
             EXPECT_TRUE(script.Done());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        ASSERT_TRUE(Run(ID_FILE_NEW)); // no changes: nothing asked
        // Written again for each round: the first case saves "typedsaved" into this file, and the
        // next would otherwise start from that text.
        qvtest::WriteFileBytes(path, qvtest::MakeDocument("", "", "saved"));
        ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
        EXPECT_EQ(Copies(), std::vector<std::string>{}) << "no changes, no copy";
        Type("typed");
        // The copy follows the first change within the interval.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Copies().size() == 1; }, 30000));
        EXPECT_EQ(Copies(), std::vector<std::string>{OwnCopy()});
        // The text is typed in front of what the file held, hence "typedsaved"; the document has
        // neither user nor password, so the copy opens with an empty one.
        EXPECT_EQ(OpenCopy(m_folder + "/" + OwnCopy(), ""), (Opened{"", "typedsaved", false}));
        c.settle();
        EXPECT_EQ(Copies(), std::vector<std::string>{});
    }
}

TEST_F(RecoveryKeeper, NewPasswordRewritesTheCopyAtOnceUnderTheNewPair) {
    // With the interval at an hour, the copy found after the password is set can only come from
    // that command.
    Start();
    Type("secret text");
    EXPECT_EQ(Copies(), std::vector<std::string>{}) << "not before the interval";
    ModalScript script;
    script.Then(ModalScript::Password("pw1", "alice", "pw1"));
    ASSERT_TRUE(Run(ID_SET_PASSWORD));
    ASSERT_EQ(Copies(), std::vector<std::string>{OwnCopy()});
    // The same path serves for both passwords, so the second copy has to replace the first one.
    const std::string copy = m_folder + "/" + OwnCopy();
    EXPECT_EQ(OpenCopy(copy, "pw1"), (Opened{"alice", "secret text", true}));
    EXPECT_EQ(::access(copy.c_str(), F_OK), 0);
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    // The mask 07777 drops the file type and keeps the permission and special bits, so one extra
    // bit for group or others fails the test.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(m_folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    script.Then(ModalScript::Password("pw2", "bob", "pw2"));
    ASSERT_TRUE(Run(ID_SET_PASSWORD));
    // The file is there already from the first password; without the wait the next lines could
    // still read that older copy.
    Keeper().WaitIdle();
    EXPECT_EQ(OpenCopy(copy, "pw1"), std::nullopt) << "nothing stays under the replaced pair";
    EXPECT_EQ(OpenCopy(copy, "pw2"), (Opened{"bob", "secret text", true}));
}

TEST_F(RecoveryKeeper, UntitledStartOffersWhatAnEndedEditorLeft) {
    const struct {
        const char* why;
        QMessageBox::StandardButton answer;
        std::string text;
        bool modified;
    } cases[] = {
        {"Yes: the text, the document modified", QMessageBox::Yes, "left behind", true},
        {"No: nothing of it", QMessageBox::No, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The framework has called SetUp() once before the body; this call gives each case a
        // folder of its own, and the TearDown() at the end of the loop closes its editor.
        SetUp();
        LeaveOrphan("", 999999, "", "", "left behind");
        ModalScript script;
        // The answer is prepared before Start(), because the question comes up while the editor
        // starts.
        script.Then(ModalScript::Box(c.answer));
        Start();
        ASSERT_EQ(script.Seen().size(), 1);
        EXPECT_TRUE(script.Seen()[0].startsWith(
            Box("Untitled\nThis document has changes that were not saved when the editor last "
                "ended (")))
            << script.Seen()[0].toStdString();
        EXPECT_TRUE(script.Seen()[0].endsWith("). Recover them?"));
        EXPECT_EQ(Text(), c.text);
        // Recovered text is in no file yet, so the document counts as modified, and it has its own
        // copy at once although the interval is an hour.
        EXPECT_EQ(Doc()->IsModified(), c.modified);
        // Yes: this editor's own copy, the orphan gone; No: the orphan gone.
        EXPECT_EQ(Copies(),
                  c.modified ? std::vector<std::string>{OwnCopy()} : std::vector<std::string>{});
        TearDown();
    }
}

TEST_F(RecoveryKeeper, OpenedDocumentGetsItsCopyUnderItsPairOrTheCopyIsKept) {
    Start();
    const std::string path = Path("private.qvn");
    qvtest::WriteFileBytes(path, qvtest::MakeDocument("alice", "pw", "as saved"));
    const struct {
        const char* why;
        CString user, password;
        bool opens;
    } cases[] = {
        {"sealed under the document's pair", "alice", "pw", true},
        {"under a pair neither the document nor the default has", "alice", "other", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Takes the document out of the window, so that opening the same path below loads it again
        // and looks for its copy.
        ASSERT_TRUE(Run(ID_FILE_NEW)); // nothing to ask: the last case left no changes
        LeaveOrphan(path, 999999, c.user, c.password, "typed before the crash");
        const std::string orphan = m_folder + "/" + RecoveryCopyName(path, 999999);
        ModalScript script;
        script.Then(ModalScript::Password("pw"))
            .Then(ModalScript::Box(c.opens ? QMessageBox::Yes : QMessageBox::Ok));
        ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
        // Exactly two dialogs: the password of the document, then the message about the copy. No
        // second password is asked for, even when the copy does not open.
        ASSERT_EQ(script.Seen().size(), 2) << script.Seen().join(", ").toStdString();
        if (c.opens) {
            // The path as the save question shows it.
            EXPECT_TRUE(script.Seen()[1].startsWith(
                Box(QString::fromStdString(path).toUpper() +
                    "\nThis document has changes that were not saved when the editor")))
                << script.Seen()[1].toStdString();
            EXPECT_EQ(Now(),
                      (State{"PRIVATE.QVN", path, "typed before the crash", true, "alice", "pw"}));
            EXPECT_EQ(Copies(), std::vector<std::string>{OwnCopy()});
            EXPECT_EQ(OpenCopy(m_folder + "/" + OwnCopy(), "pw"),
                      (Opened{"alice", "typed before the crash", true}));
        } else {
            EXPECT_EQ(script.Seen()[1],
                      Box("A recovery copy of this document could not be opened; it is kept as " +
                          QString::fromStdString(orphan) + "."));
            // The unreadable copy does not stop the document from opening as it was saved,
            // unmodified and under its own pair.
            EXPECT_EQ(Now(), (State{"PRIVATE.QVN", path, "as saved", false, "alice", "pw"}));
            EXPECT_EQ(Copies(), std::vector<std::string>{RecoveryCopyName(path, 999999)});
        }
        // Settles the changes without a question, which removes the editor's own copy. The kept
        // orphan is not the keeper's to remove here, so it is unlinked by hand; in the first case
        // it is gone already and the unlink does nothing.
        Doc()->SetModifiedFlag(false);
        Keeper().OnChangesSettled();
        ::unlink(orphan.c_str());
        EXPECT_EQ(Copies(), std::vector<std::string>{});
    }
}

TEST_F(RecoveryKeeper, RefusedFolderIsToldOnceAndKeepsNoCopies) {
    // The folder is the runner's own but for what each case changes; only
    // root can give a folder to another user.
    const uid_t me = ::geteuid();
    const std::string mine = std::to_string(me);
    const struct {
        const char* why;
        mode_t mode;
        uid_t owner;
        std::string fault;
    } cases[] = {
        {"a folder others may read", 0755, me, "wrong mode (0755, not 0700)"},
        {"another user's folder", 0700, 65534, "wrong owner (uid 65534, not " + mine + ")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Stands before SetUp(), so a skipped case leaves nothing to tear down.
        if (c.owner != me && me != 0)
            continue;
        SetUp();
        ASSERT_EQ(::mkdir((m_state + "/quorvane").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(m_folder.c_str(), c.mode), 0);
        // The umask cuts the mode given to mkdir: under 077 a folder asked for as 0755 becomes
        // 0700, which would be accepted. chmod sets the bits exactly.
        ASSERT_EQ(::chmod(m_folder.c_str(), c.mode), 0);
        // In the first case the owner is the runner already, so the call changes nothing and needs
        // no rights; -1 leaves the group as it is.
        ASSERT_EQ(::chown(m_folder.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
        Start();
        Type("first");
        ModalScript script;
        script.Then(ModalScript::Box(QMessageBox::Ok));
        Keeper().WriteNowAndWait();
        // A new change gives the second write something to do; a second message would then show up
        // in the script.
        Type(" second");
        Keeper().WriteNowAndWait();
        EXPECT_EQ(script.Seen(), QStringList{Box("Unsaved changes cannot be kept for recovery: " +
                                                 QString::fromStdString(m_folder) + ": " +
                                                 QString::fromStdString(c.fault) + ".")});
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(", ").toStdString();
        EXPECT_EQ(qvtest::FolderNames(m_folder), std::vector<std::string>{});
        Doc()->SetModifiedFlag(false);
        TearDown();
    }
}

TEST_F(RecoveryKeeper, NoCopiesWhenTurnedOff) {
    Start(0);
    Type("typed");
    // Forcing a write and setting a password both produce a copy at once when the keeper is on;
    // here neither may.
    Keeper().WriteNowAndWait();
    ModalScript script;
    script.Then(ModalScript::Password("pw", "alice", "pw"));
    ASSERT_TRUE(Run(ID_SET_PASSWORD));
    EXPECT_FALSE(Keeper().IsEnabled());
    // Asks for the folder itself, since Copies() gives the same empty list for a missing folder
    // and an empty one.
    EXPECT_EQ(::access(m_folder.c_str(), F_OK), -1) << "not even the folder";
}

} // namespace
