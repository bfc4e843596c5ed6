// The single-document template when its frame cannot be made: the message,
// and nothing left behind.

#include "platform/window/AfxMessageBox.h"
#include "platform/window/CDocument.h"
#include "platform/window/CEditView.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CSingleDocTemplate.h"
#include "platform/window/CWinApp.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/ModalScript.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

QV_GUI_TEST_ENVIRONMENT;

namespace {

// Counts the documents now alive: the constructor of CCountedDoc raises it and the destructor
// lowers it. Both tests share it, so a document left over by one would upset the other's count.
int g_nDocuments = 0;

class CCountedDoc : public CDocument {
public:
    CCountedDoc() { ++g_nDocuments; }
    ~CCountedDoc() override { --g_nDocuments; }
};

// A frame whose creation fails, since OnCreate reports -1.
class CBrokenFrame : public CFrameWnd {
protected:
    int OnCreate() override { return -1; } // e.g. its toolbar could not be made
};

class CGoodFrame : public CFrameWnd {};

} // namespace

TEST(DocTemplate, AFrameThatCannotBeMadeReportsAndLeavesNothing) {
    CWinApp app;
    app.AddDocTemplate(
        new CSingleDocTemplate(2, "App\nUntitled\nDoc\nDocs (*.x)\n.x", RUNTIME_CLASS(CCountedDoc),
                               RUNTIME_CLASS(CBrokenFrame), RUNTIME_CLASS(CEditView)));
    qvtest::ModalScript script;
    // The answer is queued before the call that brings up the message box: the box is modal, and
    // OpenDocumentFile would not return until it is closed.
    script.Then(qvtest::ModalScript::Box(QMessageBox::Ok));
    EXPECT_EQ(app.GetDocTemplate()->OpenDocumentFile({}), nullptr);
    // Objects handed to deleteLater go only when their DeferredDelete events are delivered. No
    // event loop has run here, so these are sent by hand before anything is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(script.Seen(),
              QStringList{"QUORVANE Windows Application|Failed to create empty document."});
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(app.GetDocTemplate()->GetDocument(), nullptr);
    EXPECT_EQ(g_nDocuments, 0);
    EXPECT_EQ(app.Run(), 0); // no main window: the loop ends at once
}

TEST(DocTemplate, NewCreatesOnceAndReuses) {
    CWinApp app;
    // The first two fields of the string, "App" and "Nameless", come back in the frame's title as
    // "App - Nameless".
    app.AddDocTemplate(new CSingleDocTemplate(2, "App\nNameless\nDoc\nDocs (*.x)\n.x",
                                              RUNTIME_CLASS(CCountedDoc), RUNTIME_CLASS(CGoodFrame),
                                              RUNTIME_CLASS(CEditView)));
    CDocument* pFirst = app.GetDocTemplate()->OpenDocumentFile({});
    ASSERT_NE(pFirst, nullptr);
    CFrameWnd* pFrame = app.m_pMainWnd;
    // Ends the test on null, as the title is read through this pointer next.
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->windowTitle(), QStringLiteral("App - Nameless"));
    // The second call with an empty path must give back the same document in the same frame; the
    // count of 1 below shows that no other document was left alive beside it.
    EXPECT_EQ(app.GetDocTemplate()->OpenDocumentFile({}), pFirst);
    EXPECT_EQ(app.m_pMainWnd, pFrame);
    EXPECT_EQ(g_nDocuments, 1);
}
