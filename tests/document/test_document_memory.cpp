// What the editor leaves in memory once a document has opened through the
// Enter password dialog: the password, typed a key at a time from locked
// memory, stands in locked pages alone after the dialog closed, neither as
// the file's bytes nor as the UTF-16 text the dialog's field held. The files
// are written by a child, so the only copies are the editor's.

#include "tests/support/DocumentBytes.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/MemoryScan.h"
#include "tests/support/ModalScript.h"
#include "ui/Resource.h"

#include <sodium.h>

using qvtest::ModalScript;

QV_GUI_TEST_ENVIRONMENT;

namespace {

// The password as the field's QString holds it: each byte, then a zero.
CSecret Utf16Of(const CSecret& password) {
    CSecret wide;
    for (unsigned char c : password.View()) {
        wide.Append(static_cast<char>(c));
        wide.Append('\0');
    }
    return wide;
}

// The file with the text "the text", written by a child, so that the
// writer's copies are not ours.
void WriteInAChild(const std::string& path, bool bSealed, const CSecret& password) {
    ASSERT_TRUE(qvtest::WriteDocumentInAChild(path, bSealed, password, CSecret("the text")));
}

std::string FirstOf(const qvtest::MemoryHits& hits) {
    return hits.unlocked.empty() ? std::string() : hits.unlocked.front();
}

class DocumentMemory : public EditorFixture {
protected:
    // Opens `path` through the File Open and Enter password dialogs;
    // `whileOpen` runs with the password typed, before OK.
    void Open(const std::string& path, const CSecret& password,
              std::function<void()> whileOpen = {}) {
        ModalScript script;
        script.Then(ModalScript::File(path))
            .Then(ModalScript::TypedSecret(password, std::move(whileOpen)));
        Run(ID_FILE_OPEN);
        EXPECT_EQ(script.Seen(), (QStringList{"File Open", "Enter password"}));
        EXPECT_TRUE(Doc()->m_strPassword.Equals(password));
    }
};

} // namespace

TEST_F(DocumentMemory, PasswordStandsInLockedPagesOnlyOnceTheDialogClosed) {
    if (const char* why = qvtest::MemoryScanUnavailable())
        GTEST_SKIP() << why;
    ASSERT_GE(sodium_init(), 0);
    for (const bool bSealed : {false, true}) {
        SCOPED_TRACE(bSealed ? "sealed" : ".qvn");
        const std::string path = Path(bSealed ? "sealed.qvn" : "plain.qvn");
        const std::string warmPath = Path(bSealed ? "warm-sealed.qvn" : "warm-plain.qvn");
        // One open first, so the dialogs' and the readers' first-use work
        // is done before the password in question exists.
        const CSecret warm = qvtest::RandomLetters(20);
        WriteInAChild(warmPath, bSealed, warm);
        Open(warmPath, warm);
        qvtest::FindInMemory("bind the scan's calls");

        const CSecret password = qvtest::RandomLetters(20);
        const CSecret wide = Utf16Of(password);
        WriteInAChild(path, bSealed, password);
        // While the dialog is open its field holds the text as UTF-16 (Qt's
        // own, out of our reach until the dialog closes); the file's bytes
        // of the password stand nowhere unlocked even then.
        qvtest::MemoryHits whileOpen, wideWhileOpen;
        Open(path, password, [&] {
            whileOpen = qvtest::FindInMemory(password.View());
            wideWhileOpen = qvtest::FindInMemory(wide.View());
        });
        ASSERT_EQ(Text(), "the text");
        EXPECT_EQ(whileOpen.nUnlocked, 0u) << FirstOf(whileOpen);
        EXPECT_LE(wideWhileOpen.nUnlocked, 1u) << "more than the field's own text";

        const qvtest::MemoryHits bytes = qvtest::FindInMemory(password.View());
        EXPECT_EQ(bytes.nUnlocked, 0u) << FirstOf(bytes);
        EXPECT_GE(bytes.nLocked, 2u) << "the test's and the document's";
        const qvtest::MemoryHits text = qvtest::FindInMemory(wide.View());
        EXPECT_EQ(text.nUnlocked, 0u) << FirstOf(text);
    }
}
