// What a copy from the editor leaves on the X clipboard, as another program
// on the same display sees it (clipboard_probe): the password-manager hint
// for a document with a password, and the clipboard emptied after
// "[Settings]" ClipboardSeconds unless something else was copied since.
// Runs on a private X display under a window manager (run_under_wm.sh).

#include "platform/window/AfxRes.h"
#include "tests/support/EditorFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

QV_GUI_TEST_ENVIRONMENT;

namespace {

const QString kText = QStringLiteral("the secret text");

// Runs the event loop until `done` or `ms` have passed; the editor must keep
// answering the probe's requests for the clipboard meanwhile.
bool SpinUntil(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The probe's report of the clipboard: one line per format, the hint, the text.
QStringList ShowClipboard() {
    QProcess probe;
    probe.start(QStringLiteral(QV_CLIPBOARD_PROBE), {QStringLiteral("show")});
    if (!probe.waitForStarted(10000))
        return {QStringLiteral("<probe did not start>")};
    if (!SpinUntil([&] { return probe.state() == QProcess::NotRunning; })) {
        probe.kill();
        probe.waitForFinished(5000);
        return {QStringLiteral("<probe hung>")};
    }
    return QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The probe's report once the clipboard is empty, or the last report after a
// bound that only an editor that never takes its copy away reaches.
QStringList ShowClipboardOnceEmpty() {
    QStringList seen;
    SpinUntil([&] {
        seen = ShowClipboard();
        return seen.isEmpty();
    });
    return seen;
}

// Another program holding the clipboard with `text` while it lives.
class OtherProgramCopies {
public:
    explicit OtherProgramCopies(const QString& text) {
        m_probe.start(QStringLiteral(QV_CLIPBOARD_PROBE), {QStringLiteral("hold"), text});
        m_bHeld = m_probe.waitForStarted(10000) &&
                  SpinUntil([&] { return m_probe.readAllStandardOutput().contains("held"); });
    }
    ~OtherProgramCopies() {
        m_probe.closeWriteChannel();
        if (!SpinUntil([&] { return m_probe.state() == QProcess::NotRunning; }, 10000)) {
            m_probe.kill();
            m_probe.waitForFinished(5000);
        }
    }
    bool Held() const { return m_bHeld; }

private:
    QProcess m_probe;
    bool m_bHeld = false;
};

class Clipboard : public EditorFixture {
protected:
    // The view holds kText, all selected, in a document with `password`.
    void SelectText(const char* password) {
        Doc()->m_strUser = "someone";
        Doc()->m_strPassword = CSecret(password);
        View()->SetBytes(kText.toStdString());
        ASSERT_TRUE(Run(ID_EDIT_SELECT_ALL));
    }
};

class ClipboardDefaults : public Clipboard {};

class ClipboardOneSecond : public Clipboard {
    std::string Settings() const override { return "[Settings]\nClipboardSeconds=1\n"; }
};

class ClipboardTenMinutes : public Clipboard {
    std::string Settings() const override { return "[Settings]\nClipboardSeconds=600\n"; }
};

const QString kHint = QStringLiteral("hint=secret");
const QString kTextLine = QStringLiteral("text=") + kText;

} // namespace

TEST_F(ClipboardDefaults, OnlyADocumentWithAPasswordMarksItsCopiesSecret) {
    struct Case {
        const char* what;
        const char* password;
        int nCommand;
        bool bHint;
    };
    const Case cases[] = {
        {"copy, no password", "", ID_EDIT_COPY, false},
        {"cut, no password", "", ID_EDIT_CUT, false},
        {"copy, password", "pw", ID_EDIT_COPY, true},
        {"cut, password", "pw", ID_EDIT_CUT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectText(c.password);
        ASSERT_TRUE(Run(c.nCommand));
        const QStringList seen = ShowClipboard();
        EXPECT_TRUE(seen.contains(kTextLine)) << seen.join(' ').toStdString();
        EXPECT_TRUE(seen.contains(QStringLiteral("format=application/x-quorvane-bytes")))
            << seen.join(' ').toStdString();
        EXPECT_EQ(seen.contains(kHint), c.bHint) << seen.join(' ').toStdString();
        EXPECT_EQ(Text(), c.nCommand == ID_EDIT_CUT ? std::string() : kText.toStdString());
    }
}

TEST_F(ClipboardDefaults, WithoutTheSettingACopyOutlivesTheTimeAndTheEditor) {
    SelectText("pw");
    ASSERT_TRUE(Run(ID_EDIT_COPY));
    QTest::qWait(2000);
    EXPECT_TRUE(ShowClipboard().contains(kTextLine));
    m_app.reset();
    EXPECT_TRUE(ShowClipboard().contains(kTextLine));
}

TEST_F(ClipboardOneSecond, ASecretCopyLeavesTheClipboardUnlessReplaced) {
    struct Case {
        const char* what;
        const char* password;
        // What else is copied right after the editor's copy (may be empty).
        std::function<std::unique_ptr<OtherProgramCopies>()> meanwhile;
        QString expected; // the text on the clipboard afterwards; null: nothing at all
    };
    QLineEdit otherField;
    const Case cases[] = {
        {"secret, nothing copied since", "pw", {}, QString()},
        {"secret, another program copied since", "pw",
         [] { return std::make_unique<OtherProgramCopies>(QStringLiteral("from elsewhere")); },
         QStringLiteral("from elsewhere")},
        {"secret, another field of the editor copied since", "pw",
         [&] {
             otherField.setText(QStringLiteral("from a field"));
             otherField.selectAll();
             otherField.copy();
             return nullptr;
         },
         QStringLiteral("from a field")},
        {"no password", "", {}, kText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SelectText(c.password);
        ASSERT_TRUE(Run(ID_EDIT_COPY));
        std::unique_ptr<OtherProgramCopies> pOther;
        if (c.meanwhile) {
            pOther = c.meanwhile();
            if (pOther) {
                ASSERT_TRUE(pOther->Held());
            }
        }
        // The timer has one second: a copy that stays outlasts it by a
        // second more, one that goes is waited for.
        QTest::qWait(2000);
        const QStringList seen = c.expected.isNull() ? ShowClipboardOnceEmpty() : ShowClipboard();
        if (c.expected.isNull())
            EXPECT_TRUE(seen.isEmpty()) << seen.join(' ').toStdString();
        else
            EXPECT_TRUE(seen.contains(QStringLiteral("text=") + c.expected))
                << seen.join(' ').toStdString();
    }
}

TEST_F(ClipboardTenMinutes, TheEditorTakesItsSecretCopyAlongWhenItEnds) {
    struct Case {
        const char* what;
        const char* password;
        bool bCopyElsewhere;
        bool bStays;
    };
    const Case cases[] = {
        {"secret", "pw", false, false},
        {"secret, replaced since by another field", "pw", true, true},
        {"no password", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!m_app)
            SetUp(); // the editor of the row before has ended
        SelectText(c.password);
        ASSERT_TRUE(Run(ID_EDIT_COPY));
        QLineEdit otherField(QStringLiteral("from a field"));
        if (c.bCopyElsewhere) {
            otherField.selectAll();
            otherField.copy();
        }
        m_app.reset();
        const QStringList seen = ShowClipboard();
        EXPECT_EQ(seen.isEmpty(), !c.bStays) << seen.join(' ').toStdString();
    }
}

TEST_F(ClipboardOneSecond, TheEditFieldsMenuCopiesAsTheCopyCommandDoes) {
    QLineEdit otherField(QStringLiteral("copied before"));
    otherField.selectAll();
    otherField.copy();
    SelectText("pw");
    // Chooses Copy in the edit field's menu once it is open; closes it if Copy
    // is missing.
    bool bChosen = false;
    QTimer chooser;
    chooser.setInterval(10);
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu)
            return;
        chooser.stop();
        for (QAction* pAction : pMenu->actions())
            if (pAction == Frame()->GetAction(ID_EDIT_COPY)) {
                bChosen = true;
                pAction->trigger();
            }
        pMenu->close();
    });
    chooser.start();
    const QPoint inside = View()->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, inside,
                            View()->viewport()->mapToGlobal(inside));
    QCoreApplication::sendEvent(View()->viewport(), &event);
    ASSERT_TRUE(bChosen);
    const QStringList seen = ShowClipboardOnceEmpty();
    EXPECT_TRUE(seen.isEmpty()) << seen.join(' ').toStdString();
}
