#pragma once
// A running editor for the main-frame tests: the real application object
// with its template, frame, view and document, shown and active so shortcut
// keys reach it, and helpers to look at its menus, toolbar and status bar.

#include "app/CQuorvaneApp.h"
#include "document/CQuorvaneDoc.h"
#include "platform/window/CEditView.h"
#include "platform/window/CFindReplaceDialog.h"
#include "platform/window/CSingleDocTemplate.h"
#include "tests/support/EditorFixture.h"
#include "tests/support/ModalScript.h"
#include "ui/CMainFrame.h"
#include "ui/Resource.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

class FrameFixture : public EditorFixture {
protected:
    void SetUp() override {
        QApplication::clipboard()->clear();
        EditorFixture::SetUp();
        if (HasFatalFailure())
            return;
        View()->setFocus();
        Idle();
    }
    void TearDown() override {
        // Each test is a fresh program, whose search goes with it.
        if (CWinApp* pApp = AfxGetApp())
            if (auto* pDlg = pApp->GetSearchState().pDlg.data())
                delete pDlg;
        EditorFixture::TearDown();
    }

    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(m_app->m_pMainWnd); }

    // Lets the program go idle once, as after every real event.
    // (processEvents alone never blocks, so it never goes idle.)
    static void Idle() {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Makes the frame the active window again (a closed dialog may leave
    // none active offscreen); shortcut keys reach the active window only.
    void Activate() {
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        View()->setFocus();
    }
    QAction* Action(int nID) const { return Frame()->GetAction(nID); }
    bool Enabled(int nID) const { return Action(nID) && Action(nID)->isEnabled(); }
    void Select(int nStart, int nEnd) {
        QTextCursor cursor = View()->textCursor();
        cursor.setPosition(nStart);
        cursor.setPosition(nEnd, QTextCursor::KeepAnchor);
        View()->setTextCursor(cursor);
    }
    std::string Selected() const { return View()->GetSelectedBytes(); }
    // The texts of a menu's items as the menu shows them.
    // An item's text as its menu draws it: the key after a tab.
    static QString ShownText(const QAction* pAction) {
        const QKeySequence key = pAction->shortcut();
        return key.isEmpty() ? pAction->text()
                             : pAction->text() + u'\t' + key.toString(QKeySequence::NativeText);
    }
    QStringList MenuTexts(const char* pszTitle) const {
        QStringList texts;
        if (QMenu* pMenu = Frame()->GetMenu(pszTitle))
            for (QAction* pAction : pMenu->actions())
                if (pAction->isVisible())
                    texts << (pAction->isSeparator() ? QStringLiteral("-") : ShownText(pAction));
        return texts;
    }
    QString Message() const { return Frame()->m_wndStatusBar.GetMessageText(); }
    // Saves the text under `path` through Save As, with no password.
    void SaveAs(const std::string& path) {
        qvtest::ModalScript script;
        script.Then(qvtest::ModalScript::File(path));
        ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
        EXPECT_TRUE(script.Unexpected().isEmpty()) << script.Unexpected().join(';').toStdString();
        ASSERT_EQ(Doc()->GetPathName(), path);
    }
};
