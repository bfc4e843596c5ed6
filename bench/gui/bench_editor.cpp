// The edit view at full size: a keystroke at the capacity, in the view alone
// and in the running editor's frame, opening a file of the most text into the
// view, and saving it through the atomic replace.
//
// Runs offscreen (QT_QPA_PLATFORM=offscreen unless set otherwise); with
// QT_QPA_PLATFORM=xcb on an X server the frame's keystroke includes what the
// status bar's lock-key panes cost there. The
// whole-document open asks the credential store for the default pair; the
// program holds the pair itself with LOGIN, in a private runtime folder, so
// no dialog comes up.
#include "app/CQuorvaneApp.h"
#include "bench/BenchMain.h"
#include "document/CQuorvaneDoc.h"
#include "document/CRecoveryKeeper.h"
#include "format/qvn/DocumentFile.h"
#include "login_api/Login.h"
#include "platform/file/CArchive.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CSingleDocTemplate.h"
#include "ui/CQuorvaneView.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const CString kUser("benchmark user");
const CString kPassword("twenty-char-password");

// `n` bytes of text in lines of 62 letters and CR LF, as bench/startup.sh
// writes it.
std::string Text(std::size_t n) {
    std::string t;
    t.reserve(n + 64);
    for (std::size_t line = 0; t.size() < n; ++line) {
        for (std::size_t j = 0; j < 62; ++j)
            t += static_cast<char>('a' + (line + j) % 26);
        t += "\r\n";
    }
    t.resize(n);
    return t;
}

// A whole .qvn file holding `text`.
std::string FileBytes(const std::string& text) {
    CMemFile out;
    CTextBuffer buf(text);
    CArchive ar(&out, CArchive::store);
    WriteDocumentFile(ar, kUser, kPassword.View(), buf);
    ar.Close();
    std::string bytes(static_cast<std::size_t>(out.GetLength()), '\0');
    out.SeekToBegin();
    out.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

std::filesystem::path g_dir; // private folder: runtime folder and files

// A view shown as the editor shows it, so key handling, layout and painting
// run as they do for the user.
struct ShownView {
    CQuorvaneDoc doc;
    CQuorvaneView view;
    ShownView() {
        doc.AddView(&view);
        doc.m_strUser = kUser;
        doc.m_strPassword = CSecret(kPassword.View());
        view.resize(800, 600);
        view.show();
        view.setFocus();
        QApplication::processEvents();
    }
};

// One key per iteration, typed and then taken back in turns, with the text
// one byte short of the capacity (the typed key brings it to 43008, so the
// capacity check runs at its limit), or a short text to compare: a check that
// re-encoded the text per key would make the two differ by the text's size.
// With range(1) the repaint that follows each key is included.
void BM_KeystrokeAtCapacity(benchmark::State& state) {
    ShownView v;
    const auto length = static_cast<std::size_t>(state.range(0));
    const bool bPaint = state.range(1) != 0;
    v.view.SetBytes(Text(length));
    QTextCursor cursor = v.view.textCursor();
    cursor.setPosition(v.view.document()->characterCount() / 2); // mid-text, mid-line
    v.view.setTextCursor(cursor);
    QApplication::processEvents();
    QTest::keyClick(&v.view, Qt::Key_X);
    const bool bTyped = v.view.GetByteLength() == length + 1;
    QTest::keyClick(&v.view, Qt::Key_Backspace);
    if (!bTyped || v.view.GetByteLength() != length) {
        state.SkipWithError("the view did not take the key");
        return;
    }
    bool bInsert = true;
    for (auto _ : state) {
        QTest::keyClick(&v.view, bInsert ? Qt::Key_X : Qt::Key_Backspace);
        bInsert = !bInsert;
        if (bPaint)
            QApplication::processEvents();
    }
    if (v.view.GetByteLength() != length + (bInsert ? 0 : 1))
        state.SkipWithError("the view's length is off");
}
BENCHMARK(BM_KeystrokeAtCapacity)
    ->ArgNames({"bytes", "paint"})
    ->Args({kMaxTextLength - 1, 0})
    ->Args({64, 0})
    ->Args({kMaxTextLength - 1, 1})
    ->Unit(benchmark::kMicrosecond);

// The same keys typed into the running editor: the application object with
// its template, frame, view and document, as the program starts untitled.
// Each key goes through Qt's shortcut check (the frame's command keys), the
// view's key handling, the repaint, and then the idle pass the frame and its
// status bar run whenever the program is about to wait for the next event.
// The keys of BM_KeystrokeInFrame, with `settings` as the editor's settings
// file, into a document that has a password when bPassword.
void TypeInFrame(benchmark::State& state, std::size_t length, const std::string& settings,
                 bool bPassword) {
    CQuorvaneApp app;
    app.m_strProfilePath = (g_dir / "QUORVANE.INI").string();
    std::ofstream(app.m_strProfilePath, std::ios::trunc) << settings;
    if (!app.InitInstance() || !app.m_pMainWnd || !app.GetDocTemplate() ||
        !app.GetDocTemplate()->GetDocument()) {
        state.SkipWithError("the editor did not start");
        return;
    }
    auto* pDoc = dynamic_cast<CQuorvaneDoc*>(app.GetDocTemplate()->GetDocument());
    CEditView* pView = pDoc ? pDoc->GetEditView() : nullptr;
    if (!pView) {
        state.SkipWithError("the editor has no view");
        return;
    }
    app.m_pMainWnd->activateWindow();
    (void)QTest::qWaitForWindowActive(app.m_pMainWnd);
    pView->setFocus();
    pView->SetBytes(Text(length));
    QTextCursor cursor = pView->textCursor();
    cursor.setPosition(pView->document()->characterCount() / 2);
    pView->setTextCursor(cursor);
    QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance();
    auto idle = [pDispatcher] {
        QApplication::processEvents();
        emit pDispatcher->aboutToBlock(); // processEvents alone never goes idle
    };
    if (bPassword) {
        pDoc->m_strUser = kUser;
        pDoc->m_strPassword = CSecret(kPassword.View());
    }
    idle();
    QTest::keyClick(pView, Qt::Key_X);
    // A recovery copy now, so its key is derived before the keys are timed.
    if (CRecoveryKeeper* pKeeper = app.GetRecoveryKeeper())
        pKeeper->WriteNowAndWait();
    const bool bTyped = pView->GetByteLength() == length + 1;
    QTest::keyClick(pView, Qt::Key_Backspace);
    idle();
    if (!bTyped || pView->GetByteLength() != length) {
        state.SkipWithError("the view did not take the key");
        return;
    }
    bool bInsert = true;
    for (auto _ : state) {
        QTest::keyClick(pView, bInsert ? Qt::Key_X : Qt::Key_Backspace);
        bInsert = !bInsert;
        idle();
    }
    if (pView->GetByteLength() != length + (bInsert ? 0 : 1))
        state.SkipWithError("the view's length is off");
    pDoc->SetModifiedFlag(false); // no save prompt when the frame goes
    if (CRecoveryKeeper* pKeeper = app.GetRecoveryKeeper()) {
        pKeeper->OnChangesSettled(); // no copy for the next start to offer
        pKeeper->WaitIdle();
    }
    app.m_pMainWnd->DestroyFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
void BM_KeystrokeInFrame(benchmark::State& state) {
    TypeInFrame(state, static_cast<std::size_t>(state.range(0)), "", false);
}
BENCHMARK(BM_KeystrokeInFrame)
    ->ArgName("bytes")
    ->Arg(kMaxTextLength - 1)
    ->Unit(benchmark::kMicrosecond);

// The same keys into a document with a password while its recovery copies
// are written every second (RecoverySeconds=1: sealed, on the writer's
// thread), against copies turned off (0). The CPU time is the whole
// process's, the writer's thread included.
void BM_KeystrokeWithRecoveryCopies(benchmark::State& state) {
    TypeInFrame(state, kMaxTextLength - 1,
                "[Settings]\nRecoverySeconds=" + std::to_string(state.range(0)) + "\n", true);
}
BENCHMARK(BM_KeystrokeWithRecoveryCopies)
    ->ArgName("RecoverySeconds")
    ->Arg(0)
    ->Arg(1)
    ->MeasureProcessCPUTime()
    ->MinTime(5.0)
    ->Unit(benchmark::kMicrosecond);

// The floor for the two above: the same keys typed into a bare QPlainTextEdit
// in a QMainWindow of the editor's size, holding the same text as
// bare_qt_window holds it, with the same idle pass after each key.
void BM_KeystrokeBareField(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    QMainWindow wnd;
    auto* pEdit = new QPlainTextEdit(&wnd);
    pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    wnd.setCentralWidget(pEdit);
    wnd.addToolBar(QStringLiteral("Main"));
    wnd.statusBar()->showMessage(QStringLiteral("Ready"));
    wnd.resize(640, 480);
    wnd.show();
    wnd.activateWindow();
    (void)QTest::qWaitForWindowActive(&wnd);
    pEdit->setFocus();
    const std::string text = Text(length);
    pEdit->setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    QTextCursor cursor = pEdit->textCursor();
    cursor.setPosition(pEdit->document()->characterCount() / 2);
    pEdit->setTextCursor(cursor);
    QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance();
    auto idle = [pDispatcher] {
        QApplication::processEvents();
        emit pDispatcher->aboutToBlock();
    };
    idle();
    bool bInsert = true;
    for (auto _ : state) {
        QTest::keyClick(pEdit, bInsert ? Qt::Key_X : Qt::Key_Backspace);
        bInsert = !bInsert;
        idle();
    }
}
BENCHMARK(BM_KeystrokeBareField)
    ->ArgName("bytes")
    ->Arg(kMaxTextLength - 1)
    ->Unit(benchmark::kMicrosecond);

// A key at a full view: refused with a beep, nothing changes.
void BM_KeystrokeRefusedWhenFull(benchmark::State& state) {
    ShownView v;
    v.view.SetBytes(Text(kMaxTextLength - 1));
    QTest::keyClick(&v.view, Qt::Key_X); // the last byte that fits
    if (v.view.GetByteLength() != kMaxTextLength) {
        state.SkipWithError("the view did not take the key");
        return;
    }
    for (auto _ : state)
        QTest::keyClick(&v.view, Qt::Key_X);
    if (v.view.GetByteLength() != kMaxTextLength)
        state.SkipWithError("a key passed the capacity");
}
BENCHMARK(BM_KeystrokeRefusedWhenFull)->Unit(benchmark::kMicrosecond);

// The body of a file of 43008 text bytes read, deciphered and put into the
// view (ReadDocumentBody into CQuorvaneView::Serialize). With range(0) the
// shown view's layout and repaint that follow are included.
void BM_OpenMaxFileIntoView(benchmark::State& state) {
    ShownView v;
    const bool bPaint = state.range(0) != 0;
    const std::string file = FileBytes(Text(kMaxTextLength));
    CMemFile in;
    in.Write(file.data(), static_cast<std::uint32_t>(file.size()));
    for (auto _ : state) {
        in.SeekToBegin();
        CArchive ar(&in, CArchive::load);
        CString user;
        ReadDocumentHeader(ar, user);
        ReadDocumentBody(ar, kPassword.View(), v.view);
        if (bPaint)
            QApplication::processEvents();
    }
    if (v.view.GetByteLength() != kMaxTextLength)
        state.SkipWithError("the view does not hold the text");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_OpenMaxFileIntoView)->ArgName("paint")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The floor for the one above: the same text put into a bare QPlainTextEdit
// of the same size as bare_qt_window puts it there (read as Latin-1).
void BM_OpenTextIntoBareField(benchmark::State& state) {
    const bool bPaint = state.range(0) != 0;
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(800, 600);
    edit.show();
    QApplication::processEvents();
    const std::string text = Text(kMaxTextLength);
    for (auto _ : state) {
        edit.setPlainText(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        if (bPaint)
            QApplication::processEvents();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_OpenTextIntoBareField)
    ->ArgName("paint")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

// File Open as the document does it, from the disk: the regular-file check,
// the header, CHECK's round trip to the store for the default pair, the
// body into the view, and the repaint.
void BM_OpenMaxDocument(benchmark::State& state) {
    char user[kLoginBufferSize] = {};
    char password[kLoginBufferSize] = {};
    CHECK(user, password);
    if (CString(user) != kUser) {
        // Without the pair the document would ask in a dialog.
        state.SkipWithError("the store does not hold the pair");
        return;
    }
    ShownView v;
    const std::string path = (g_dir / "open.qvn").string();
    { std::ofstream(path, std::ios::binary) << FileBytes(Text(kMaxTextLength)); }
    for (auto _ : state) {
        if (!v.doc.OnOpenDocument(path)) {
            state.SkipWithError("the open failed");
            break;
        }
        QApplication::processEvents();
    }
    if (v.view.GetByteLength() != kMaxTextLength)
        state.SkipWithError("the view does not hold the text");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_OpenMaxDocument)->Unit(benchmark::kMicrosecond);

// File Save as the document does it: the text taken from the view, enciphered
// and written to a temporary file, fsync, the read-back check, the rename
// over the old file and the directory's fsync. The fsyncs dominate, so the
// time depends on the disk under the temporary folder.
void BM_SaveMaxDocument(benchmark::State& state) {
    ShownView v;
    v.view.SetBytes(Text(kMaxTextLength));
    const std::string path = (g_dir / "save.qvn").string();
    for (auto _ : state) {
        if (!v.doc.OnSaveDocument(path)) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_SaveMaxDocument)->Unit(benchmark::kMicrosecond);

// The same save without the disk: the view's text to a storing archive over
// memory, i.e. what the save costs before the file system's part.
void BM_SerializeMaxDocumentToMemory(benchmark::State& state) {
    ShownView v;
    v.view.SetBytes(Text(kMaxTextLength));
    for (auto _ : state) {
        CMemFile out;
        CArchive ar(&out, CArchive::store);
        v.doc.Serialize(ar);
        ar.Close();
        benchmark::DoNotOptimize(out.GetLength());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_SerializeMaxDocumentToMemory)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);

    // A runtime folder of our own, so the store this program holds is
    // nobody else's and no other store answers.
    g_dir = MakeScratchFolder("qv-bench-editor");
    if (g_dir.empty())
        return 1;
    setenv("XDG_RUNTIME_DIR", g_dir.c_str(), 1);
    // Recovery copies, where a benchmark keeps them, in the same folder.
    setenv("XDG_STATE_HOME", g_dir.c_str(), 1);

    QApplication app(argc, argv);
    CString user = kUser;
    CString password = kPassword;
    LOGIN(user, password);

    const int rc = RunBenchmarks(argc, argv);

    LOGOUT();
    RemoveScratchFolder(g_dir);
    return rc;
}
