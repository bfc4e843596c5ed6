// Search, Find / Find Next / Replace through the real dialogs: the search
// text from the selection, options carried over, the beep when nothing is
// found, one dialog at a time, Replace All against the capacity, and one
// Undo for a Replace All of a long text made in pieces.

#include "tests/support/FrameFixture.h"

#include "platform/window/CBusySteps.h"
#include "platform/window/MessageBeep.h"
#include "tests/support/ByteStrings.h"
#include "tests/support/Typing.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

QV_GUI_TEST_ENVIRONMENT;

namespace {

using qvtest::Retype;

class FrameSearch : public FrameFixture {
protected:
    CFindReplaceDialog* Dialog() const { return AfxGetApp()->GetSearchState().pDlg; }
    CFindReplaceDialog* Open(int nID) {
        EXPECT_TRUE(Run(nID));
        Idle();
        return Dialog();
    }
    static void Click(QAbstractButton* pButton) { QTest::mouseClick(pButton, Qt::LeftButton); }
    // Selection start and the selected bytes.
    std::pair<int, std::string> Sel() const {
        return {View()->textCursor().selectionStart(), Selected()};
    }
    void Load(const std::string& text) {
        View()->SetBytes(text);
        Doc()->SetModifiedFlag(false);
    }
};

} // namespace

TEST_F(FrameSearch, FindFromSelectionNextRepeatsOptionsCarryOverAndMissesBeep) {
    Load("one two One two ONE");
    Select(4, 7); // "two"
    CFindReplaceDialog* pDlg = Open(ID_EDIT_FIND);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(pDlg->isVisible());
    EXPECT_FALSE(pDlg->isModal());
    EXPECT_EQ(pDlg->windowTitle(), "Find");
    // The selection is the search text; before any search: up, case off.
    EXPECT_EQ(pDlg->FindEdit()->text(), "two");
    EXPECT_TRUE(pDlg->UpButton()->isChecked());
    EXPECT_FALSE(pDlg->MatchCaseBox()->isChecked());
    // No whole-word option: the one check box is Match case.
    ASSERT_EQ(pDlg->findChildren<QCheckBox*>().size(), 1);
    EXPECT_EQ(pDlg->findChildren<QCheckBox*>().front()->text(), "Match &case");
    // Modeless: the text can still be edited while it is open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    Click(pDlg->DownButton());
    Click(pDlg->FindNextButton());
    EXPECT_EQ(Sel(), std::make_pair(12, std::string("two")));
    // Nothing further down: the beep, and the selection stays.
    const auto nBeeps = AfxGetBeepCount();
    Click(pDlg->FindNextButton());
    EXPECT_EQ(AfxGetBeepCount(), nBeeps + 1);
    EXPECT_EQ(Sel(), std::make_pair(12, std::string("two")));
    EXPECT_EQ(Text(), "one two One two ONE");
    EXPECT_FALSE(Doc()->IsModified());
    pDlg->close();

    // Find Next (F3) repeats the same search from the selection.
    Activate();
    Select(0, 0);
    QTest::keyClick(View(), Qt::Key_F3);
    EXPECT_EQ(Sel(), std::make_pair(4, std::string("two")));
    QTest::keyClick(View(), Qt::Key_F3);
    EXPECT_EQ(Sel(), std::make_pair(12, std::string("two")));
    QTest::keyClick(View(), Qt::Key_F3);
    EXPECT_EQ(AfxGetBeepCount(), nBeeps + 2);
    EXPECT_EQ(Sel(), std::make_pair(12, std::string("two")));

    // Without a selection the previous text comes back, with the direction
    // chosen last; match case is looked at both ways, upward from the end.
    Select(19, 19);
    pDlg = Open(ID_EDIT_FIND);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->FindEdit()->text(), "two");
    EXPECT_TRUE(pDlg->DownButton()->isChecked());
    Retype(pDlg->FindEdit(), "one");
    Click(pDlg->UpButton());
    Click(pDlg->FindNextButton());
    EXPECT_EQ(Sel(), std::make_pair(16, std::string("ONE")));
    Select(19, 19);
    Click(pDlg->MatchCaseBox());
    Click(pDlg->FindNextButton());
    EXPECT_EQ(Sel(), std::make_pair(0, std::string("one")));
    Click(pDlg->FindNextButton());
    EXPECT_EQ(AfxGetBeepCount(), nBeeps + 3);
    pDlg->close();

    // Both options carried into the next dialog and into F3.
    Select(19, 19);
    pDlg = Open(ID_EDIT_FIND);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->FindEdit()->text(), "one");
    EXPECT_TRUE(pDlg->UpButton()->isChecked());
    EXPECT_TRUE(pDlg->MatchCaseBox()->isChecked());
    pDlg->close();
    Activate();
    QTest::keyClick(View(), Qt::Key_F3);
    EXPECT_EQ(Sel(), std::make_pair(0, std::string("one")));

    // A text the code page cannot hold is in no text: not found.
    Select(19, 19);
    pDlg = Open(ID_EDIT_FIND);
    Retype(pDlg->FindEdit(), QString::fromUtf8("\u2192"));
    Click(pDlg->FindNextButton());
    EXPECT_EQ(AfxGetBeepCount(), nBeeps + 4);
    EXPECT_EQ(Sel(), std::make_pair(19, std::string()));
}

TEST_F(FrameSearch, OneDialogAtATime) {
    Load("abc");
    CFindReplaceDialog* pFind = Open(ID_EDIT_FIND);
    ASSERT_NE(pFind, nullptr);
    QPointer<CFindReplaceDialog> find(pFind);
    // The same kind again: the same dialog, brought forward.
    EXPECT_EQ(Open(ID_EDIT_FIND), pFind);
    // The other kind closes the open one first.
    CFindReplaceDialog* pReplace = Open(ID_EDIT_REPLACE);
    ASSERT_NE(pReplace, nullptr);
    EXPECT_FALSE(pReplace->IsFindDialog());
    EXPECT_EQ(pReplace->windowTitle(), "Replace");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(find.isNull() || !find->isVisible());
    int nVisible = 0;
    for (auto* pDlg : Frame()->findChildren<CFindReplaceDialog*>())
        if (pDlg->isVisible())
            ++nVisible;
    EXPECT_EQ(nVisible, 1);
    EXPECT_EQ(Open(ID_EDIT_REPLACE), pReplace);
    // Escape or Cancel closes it; the next Replace opens a visible one.
    QTest::keyClick(pReplace->FindEdit(), Qt::Key_Escape);
    Idle();
    CFindReplaceDialog* pAgain = Open(ID_EDIT_REPLACE);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_TRUE(pAgain->isVisible());
    Click(pAgain->CancelButton());
    Idle();
    pAgain = Open(ID_EDIT_REPLACE);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_TRUE(pAgain->isVisible());
    pReplace = pAgain;
    // Replace offers no direction and no whole-word option.
    EXPECT_EQ(pReplace->UpButton(), nullptr);
    EXPECT_EQ(pReplace->findChildren<QCheckBox*>().size(), 1);
    EXPECT_EQ(pReplace->findChildren<QRadioButton*>().size(), 0);
    // Its search buttons wait for a search text.
    Retype(pReplace->FindEdit(), "");
    EXPECT_FALSE(pReplace->FindNextButton()->isEnabled());
    EXPECT_FALSE(pReplace->ReplaceButton()->isEnabled());
    EXPECT_FALSE(pReplace->ReplaceAllButton()->isEnabled());
}

TEST_F(FrameSearch, ReplaceOneByOneAndReplaceAllAsOneUndo) {
    Load("cat Cat cat");
    Select(0, 3);
    CFindReplaceDialog* pDlg = Open(ID_EDIT_REPLACE);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->FindEdit()->text(), "cat");
    Retype(pDlg->ReplaceEdit(), "dog");
    Click(pDlg->MatchCaseBox());
    // The selection is a match: replaced, and the next match selected.
    Click(pDlg->ReplaceButton());
    EXPECT_EQ(Text(), "dog Cat cat");
    EXPECT_EQ(Sel(), std::make_pair(8, std::string("cat")));
    EXPECT_TRUE(Doc()->IsModified());

    Load("cat Cat cat");
    Click(pDlg->MatchCaseBox());                                   // off: every case matches
    Retype(pDlg->ReplaceEdit(), QString::fromLatin1("\xe9t\xe9")); // bytes E9 74 E9
    Click(pDlg->ReplaceAllButton());
    EXPECT_EQ(Text(), "\xe9t\xe9 \xe9t\xe9 \xe9t\xe9");
    EXPECT_TRUE(Doc()->IsModified());
    // One undo takes the whole Replace All back.
    pDlg->close();
    Activate();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "cat Cat cat");
}

// Replace All refuses, whole and with a beep, a result that would pass the
// capacity; up to the capacity exactly it replaces.
TEST_F(FrameSearch, ReplaceAllNeverPassesTheCapacity) {
    const std::size_t kMax = 43008;
    struct Case {
        const char* name;
        std::string text;
        QString find;
        QString replace;
        std::string expected; // empty: unchanged
    };
    std::string full;
    for (std::size_t i = 0; i < kMax / 2; ++i)
        full += "ab";
    // 6 bytes under the capacity; doubling its b's fills it exactly.
    std::string nearly(kMax - 14, 'a');
    nearly += std::string(4, 'b') + "\r\n" + "bb";
    std::string exact(kMax - 14, 'a');
    exact += std::string(8, 'b') + "\r\n" + "bbbb";
    std::string shrunk;
    for (std::size_t i = 0; i < kMax / 2; ++i)
        shrunk += "c";
    const std::vector<Case> cases = {
        {"grows past", full, "a", "xy", {}},
        {"one byte past", nearly, "b", "bbb", {}},
        {"exactly to the capacity", nearly, "b", "bb", exact},
        {"shrinks", full, "ab", "c", shrunk},
    };
    Load(full); // Replace needs a text
    CFindReplaceDialog* pDlg = Open(ID_EDIT_REPLACE);
    ASSERT_NE(pDlg, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LE(c.text.size(), kMax);
        Load(c.text);
        Retype(pDlg->FindEdit(), c.find);
        Retype(pDlg->ReplaceEdit(), c.replace);
        const auto nBeeps = AfxGetBeepCount();
        Click(pDlg->ReplaceAllButton());
        if (c.expected.empty()) {
            EXPECT_EQ(AfxGetBeepCount(), nBeeps + 1);
            EXPECT_TRUE(Text() == c.text) << "changed, now " << Text().size() << " bytes";
            EXPECT_FALSE(Doc()->IsModified());
        } else {
            EXPECT_EQ(AfxGetBeepCount(), nBeeps);
            EXPECT_TRUE(Text() == c.expected) << "got " << Text().size() << " bytes";
        }
        EXPECT_LE(View()->GetByteLength(), kMax);
        EXPECT_EQ(View()->GetByteLength(), Text().size());
    }
    // One replacement that does not fit is refused as well.
    Load(full);
    Select(0, 1);
    Retype(pDlg->FindEdit(), "a");
    Retype(pDlg->ReplaceEdit(), "xy");
    const auto nBeeps = AfxGetBeepCount();
    Click(pDlg->ReplaceButton());
    EXPECT_EQ(AfxGetBeepCount(), nBeeps + 1);
    EXPECT_TRUE(Text() == full);
}

TEST_F(FrameSearch, TheSearchTextStartsAsTheSelectionUpToItsFirstLineBreak) {
    // The previous search text, which a selection always replaces.
    Load("alpha beta\r\ngamma\r\nbeta");
    Select(0, 5);
    CFindReplaceDialog* pDlg = Open(ID_EDIT_FIND);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->FindEdit()->text(), "alpha");
    pDlg->close();
    Activate();
    struct Case {
        int nStart, nEnd; // positions; a line break is one position
        const char* pszFind;
    } cases[] = {
        {6, 14, "beta"}, // "beta", break, "ga": the first line of it
        {14, 6, "beta"}, // selected backwards, the same
        {10, 14, ""},    // from the break on: the first line is empty
        {0, 21, "alpha beta"},
    };
    for (const Case& c : cases) {
        Select(c.nStart, c.nEnd);
        pDlg = Open(ID_EDIT_REPLACE);
        ASSERT_NE(pDlg, nullptr);
        EXPECT_EQ(pDlg->FindEdit()->text(), c.pszFind) << c.nStart << ".." << c.nEnd;
        pDlg->close();
        Activate();
    }
}

TEST_F(FrameSearch, UnicodeTextIsFoundAndReplacedInASealedDocument) {
    ASSERT_TRUE(View()->SetTextAlphabet(ETextAlphabet::utf8));
    // Greek and Cyrillic, with an emoji between.
    const std::string text = "\xCE\xB1\xCE\xB2 \xF0\x9F\x98\x80 \xD0\xB6 \xCE\xB1\xCE\xB2";
    Load(text);
    CFindReplaceDialog* pDlg = Open(ID_EDIT_REPLACE);
    ASSERT_NE(pDlg, nullptr);
    Retype(pDlg->FindEdit(), QString::fromUtf8("\xCE\x91\xCE\x92")); // capitals: case off
    Retype(pDlg->ReplaceEdit(), QString::fromUtf8("\xE4\xB8\xAD"));
    Click(pDlg->FindNextButton());
    EXPECT_EQ(Sel(), std::make_pair(0, std::string("\xCE\xB1\xCE\xB2")));
    Click(pDlg->ReplaceAllButton());
    EXPECT_EQ(Text(), "\xE4\xB8\xAD \xF0\x9F\x98\x80 \xD0\xB6 \xE4\xB8\xAD");
    EXPECT_EQ(View()->GetByteLength(), Text().size());
    pDlg->close();
}

// In a long text Replace All goes in pieces (each chance of a turn taken
// here), and the frame's Undo still takes all of it back at once.
TEST_F(FrameSearch, ReplaceAllOfALongTextIsOneUndoToo) {
    ASSERT_TRUE(View()->SetTextAlphabet(ETextAlphabet::utf8));
    struct EveryChance {
        EveryChance() { CBusySteps::SetTurnInterval(0); }
        ~EveryChance() { CBusySteps::SetTurnInterval(CBusySteps::kTurnMs); }
    } turns;
    std::string text;
    for (int i = 0; text.size() < 3 * 1024 * 1024; ++i)
        text += i % 50 == 0 ? "\xCE\xB1 cat \xD0\xB6\r\n" : "\xCE\xB1\xCE\xB2 dog \xD0\xB6\r\n";
    Load(text);
    const int nDepth = View()->document()->availableUndoSteps();
    CFindReplaceDialog* pDlg = Open(ID_EDIT_REPLACE);
    ASSERT_NE(pDlg, nullptr);
    Retype(pDlg->FindEdit(), "cat");
    Retype(pDlg->ReplaceEdit(), "lion");
    Click(pDlg->ReplaceAllButton());
    std::string replaced = text;
    for (std::size_t at = replaced.find("cat"); at != std::string::npos;
         at = replaced.find("cat", at))
        replaced.replace(at, 3, "lion");
    EXPECT_EQ(qvtest::FirstDifference(Text(), replaced), "");
    EXPECT_GT(View()->document()->availableUndoSteps(), nDepth + 1); // in pieces
    pDlg->close();
    Activate();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(qvtest::FirstDifference(Text(), text), "");
    EXPECT_FALSE(View()->CanUndo());
}
