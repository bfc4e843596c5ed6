#pragma once
// A running editor for the GUI tests: the real application object with
// its template, frame, view and document, and helpers to drive them.

#include "app/CQuorvaneApp.h"
#include "document/CQuorvaneDoc.h"
#include "platform/window/CEditView.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CSingleDocTemplate.h"
#include "tests/support/FileBytes.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/ModalScript.h"
#include "ui/Resource.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class EditorFixture : public ::testing::Test {
public:
    // The document as the tests look at it.
    struct State {
        QString title;
        std::string path;
        std::string text;
        bool modified;
        std::string user;
        std::string password;
        bool operator==(const State&) const = default;
    };

protected:
    void SetUp() override {
        m_dir = qvtest::MakeTempDir();
        m_app = std::make_unique<CQuorvaneApp>();
        m_app->m_strProfilePath = m_dir + "/QUORVANE.INI";
        m_app->m_strPrintModulePath = QV_PRINT_MODULE;
        if (const std::string settings = Settings(); !settings.empty())
            qvtest::WriteFileBytes(m_app->m_strProfilePath, settings);
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_NE(Frame(), nullptr);
        ASSERT_NE(Doc(), nullptr);
        ASSERT_NE(View(), nullptr);
        // Shortcut keys reach the active window only.
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    }
    void TearDown() override {
        m_app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The settings file the editor starts with; empty: none.
    virtual std::string Settings() const { return {}; }

    CFrameWnd* Frame() const { return m_app->m_pMainWnd; }
    CQuorvaneDoc* Doc() const {
        return m_app->GetDocTemplate()
                   ? dynamic_cast<CQuorvaneDoc*>(m_app->GetDocTemplate()->GetDocument())
                   : nullptr;
    }
    CEditView* View() const { return Doc() ? Doc()->GetEditView() : nullptr; }
    std::string Text() const { return View() ? View()->GetBytes() : std::string("<no view>"); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }

    // Runs a command as its menu item would.
    bool Run(int nID) { return Frame() && Frame()->OnCommand(nID); }
    void Type(const QString& text) { QTest::keyClicks(View(), text); }

    // Whether a command's check item is checked, as the menu shows it now.
    bool IsChecked(int nID) {
        Frame()->UpdateCmdUI();
        QAction* pAction = Frame()->GetAction(nID);
        return pAction && pAction->isCheckable() && pAction->isChecked();
    }
    // Gives the document a user name and password through Set Password.
    void SetCredentials(const QString& user, const QString& password) {
        qvtest::ModalScript script;
        script.Then(qvtest::ModalScript::Password(password, user, password));
        ASSERT_TRUE(Run(ID_SET_PASSWORD));
        EXPECT_TRUE(script.Done());
    }

    State Now() const {
        return {
            Doc()->GetTitle(),   Doc()->GetPathName(),   Text(),
            Doc()->IsModified(), Doc()->m_strUser.Str(), std::string(Doc()->m_strPassword.View())};
    }

    qvtest::ModalScript m_backstop{qvtest::ModalScript::Extras::Leave};
    std::string m_dir;
    std::unique_ptr<CQuorvaneApp> m_app;
};

inline std::ostream& operator<<(std::ostream& os, const EditorFixture::State& s) {
    return os << "{title=" << s.title.toStdString() << " path=" << s.path << " text=" << s.text
              << " modified=" << s.modified << " user=" << s.user << " password=" << s.password
              << "}";
}

// The application title, the caption of every platform message box.
inline QString Box(const char* text) {
    return QStringLiteral("QUORVANE Windows Application|") + QString::fromUtf8(text);
}
inline QString Box(const QString& text) {
    return QStringLiteral("QUORVANE Windows Application|") + text;
}
