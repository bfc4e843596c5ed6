// The edit view with long texts: a typed key at 43 KB of code-page text and
// at 1 MiB and 16 MiB of UTF-8 text, Find Next through 16 MiB, Replace All of
// a common word at 16 MiB and its undo, opening 16 MiB into the view against
// a bare QPlainTextEdit given the same text, and the peak resident memory of
// either holding it (--peak-rss view|bare, one process each), and how long
// each long operation at 16 MiB keeps the window from repainting
// (--repaint-gaps).
//
// Runs offscreen (QT_QPA_PLATFORM=offscreen unless set otherwise) or under
// Xvfb with QT_QPA_PLATFORM=xcb.
#include "platform/file/TextPayload.h"
#include "platform/window/CEditView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

#include <QElapsedTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// `n` bytes of text in lines of about 62 characters and CR LF: words of
// Latin, Greek and Cyrillic letters (2-byte characters in UTF-8) with "the"
// among them, or, for the code page, Latin letters alone.
std::string Text(std::size_t n, bool bUtf8) {
    static const char* const kWords[] = {"the",   "quick", "\xCE\xB1\xCE\xBB\xCF\x86\xCE\xB1",
                                         "brown", "fox",   "\xD0\xB6\xD1\x83\xD0\xBA",
                                         "jumps", "over",  "lazy",
                                         "dog"};
    static const char* const kPlain[] = {"the",  "quick", "brown", "fox", "jumps",
                                         "over", "a",     "lazy",  "dog", "again"};
    // The first line is the widest, as a title or a long line would be.
    std::string t(100, '=');
    t += "\r\n";
    t.reserve(n + 64);
    std::size_t nLine = 0;
    for (std::size_t w = 0; t.size() < n; ++w) {
        const char* pszWord = bUtf8 ? kWords[w % 10] : kPlain[w % 10];
        t += pszWord;
        nLine += std::strlen(pszWord) + 1;
        if (nLine >= 60) {
            t += "\r\n";
            nLine = 0;
        } else {
            t += ' ';
        }
    }
    t.resize(n);
    if (bUtf8)
        while (!t.empty() && !IsStrictUtf8(t)) // not cut in a character
            t.back() = 'x';
    return t;
}

struct ShownView {
    CEditView view;
    explicit ShownView(bool bUtf8) {
        view.SetTextAlphabet(bUtf8 ? ETextAlphabet::utf8 : ETextAlphabet::codePage);
        view.resize(800, 600);
        view.show();
        view.setFocus();
        QApplication::processEvents();
    }
};

// Puts the cursor at the end of a line mid-text, or (bWidest) of the first,
// the widest line.
void PlaceCursor(QPlainTextEdit& edit, bool bWidest) {
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(bWidest ? 0 : edit.document()->characterCount() / 2);
    cursor.movePosition(QTextCursor::EndOfBlock);
    edit.setTextCursor(cursor);
}

// One key per iteration, x and BackSpace in turns, with the repaint that
// follows: the cost of a key must not grow with the text's length. On the
// widest line (range(2)) every key changes the text's width, and the field
// then counts the lines of the whole text for its scroll bars.
void BM_TypedKey(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const bool bUtf8 = state.range(1) != 0;
    ShownView v(bUtf8);
    v.view.SetBytes(Text(length, bUtf8));
    PlaceCursor(v.view, state.range(2) != 0);
    QApplication::processEvents();
    const std::size_t nBefore = v.view.GetByteLength();
    bool bInsert = true;
    for (auto _ : state) {
        QTest::keyClick(&v.view, bInsert ? Qt::Key_X : Qt::Key_Backspace);
        bInsert = !bInsert;
        QApplication::processEvents();
    }
    if (v.view.GetByteLength() != nBefore + (bInsert ? 0 : 1))
        state.SkipWithError("the view's length is off");
}
BENCHMARK(BM_TypedKey)
    ->ArgNames({"bytes", "utf8", "widest"})
    ->Args({kMaxTextLength - 1, 0, 0})
    ->Args({kMaxTextLength - 1, 1, 0})
    ->Args({kMiB, 1, 0})
    ->Args({kMaxUtf8TextLength - 1, 1, 0})
    ->Args({kMaxTextLength - 1, 1, 1})
    ->Args({kMiB, 1, 1})
    ->Args({kMaxUtf8TextLength - 1, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// The same keys into a bare QPlainTextEdit holding the same UTF-8 text, with
// the view's scroll bars (always shown).
void BM_TypedKeyBareField(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn); // as the view's
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit.resize(800, 600);
    edit.show();
    edit.setFocus();
    const std::string text = Text(length, true);
    edit.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    PlaceCursor(edit, state.range(1) != 0);
    QApplication::processEvents();
    bool bInsert = true;
    for (auto _ : state) {
        QTest::keyClick(&edit, bInsert ? Qt::Key_X : Qt::Key_Backspace);
        bInsert = !bInsert;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_TypedKeyBareField)
    ->ArgNames({"bytes", "widest"})
    ->Args({kMaxTextLength - 1, 0})
    ->Args({kMiB, 0})
    ->Args({kMaxUtf8TextLength - 1, 0})
    ->Args({kMaxTextLength - 1, 1})
    ->Args({kMiB, 1})
    ->Args({kMaxUtf8TextLength - 1, 1})
    ->Unit(benchmark::kMicrosecond);

// Find Next from the start through the whole text to its one match at the end.
void BM_FindNextThroughText(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    ShownView v(true);
    std::string text = Text(length - 8, true);
    text += "needle\r\n";
    v.view.SetBytes(text);
    for (auto _ : state) {
        v.view.moveCursor(QTextCursor::Start);
        if (!v.view.FindText(QStringLiteral("needle"), true, false)) {
            state.SkipWithError("not found");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}
BENCHMARK(BM_FindNextThroughText)
    ->ArgName("bytes")
    ->Arg(kMaxTextLength)
    ->Arg(kMiB)
    ->Arg(kMaxUtf8TextLength)
    ->Unit(benchmark::kMillisecond);

// Replace All of "the" (one word in ten) by "THE", then its undo (timed apart).
void BM_ReplaceAllCommonWord(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const bool bUndo = state.range(1) != 0;
    ShownView v(true);
    v.view.SetBytes(Text(length, true));
    for (auto _ : state) {
        if (bUndo)
            state.PauseTiming();
        const int n = v.view.ReplaceAll(QStringLiteral("the"), QStringLiteral("THE"), true);
        if (bUndo)
            state.ResumeTiming();
        else
            state.PauseTiming();
        v.view.Undo();
        QApplication::processEvents();
        if (!bUndo)
            state.ResumeTiming();
        if (n <= 0) {
            state.SkipWithError("nothing replaced");
            break;
        }
    }
}
BENCHMARK(BM_ReplaceAllCommonWord)
    ->ArgNames({"bytes", "undo"})
    ->Args({kMaxTextLength, 0})
    ->Args({kMiB, 0})
    ->Args({kMaxUtf8TextLength, 0})
    ->Args({kMaxTextLength, 1})
    ->Args({kMiB, 1})
    ->Args({kMaxUtf8TextLength, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The text into the shown view and its first repaint, against the same text
// into a bare QPlainTextEdit (from UTF-8, as a plain file would be read).
void BM_OpenIntoView(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const bool bBare = state.range(1) != 0;
    const std::string text = Text(length, true);
    ShownView v(true);
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(800, 600);
    if (bBare)
        edit.show();
    for (auto _ : state) {
        if (bBare)
            edit.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        else
            v.view.SetBytes(text);
        QApplication::processEvents();
    }
    if (!bBare && v.view.GetByteLength() != length)
        state.SkipWithError("the view does not hold the text");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}
BENCHMARK(BM_OpenIntoView)
    ->ArgNames({"bytes", "bare"})
    ->Args({kMaxTextLength, 0})
    ->Args({kMaxTextLength, 1})
    ->Args({kMiB, 0})
    ->Args({kMiB, 1})
    ->Args({kMaxUtf8TextLength, 0})
    ->Args({kMaxUtf8TextLength, 1})
    ->Unit(benchmark::kMillisecond);

// The text saved: the bytes taken from the view.
void BM_BytesFromView(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    ShownView v(true);
    v.view.SetBytes(Text(length, true));
    for (auto _ : state)
        benchmark::DoNotOptimize(v.view.GetBytes());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}
BENCHMARK(BM_BytesFromView)
    ->ArgName("bytes")
    ->Arg(kMaxTextLength)
    ->Arg(kMiB)
    ->Arg(kMaxUtf8TextLength)
    ->Unit(benchmark::kMillisecond);

// One process holds 16 MiB in the view or in a bare field, shown and
// painted, a key typed, and prints its peak resident set in KiB.
int PeakRss(bool bBare) {
    std::string text = Text(kMaxUtf8TextLength - 1, true);
    if (bBare) {
        QPlainTextEdit edit;
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.resize(800, 600);
        edit.show();
        edit.setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        text = {};
        QApplication::processEvents();
        QTest::keyClick(&edit, Qt::Key_X);
        QApplication::processEvents();
    } else {
        ShownView v(true);
        v.view.SetBytes(text);
        text = {};
        QApplication::processEvents();
        QTest::keyClick(&v.view, Qt::Key_X);
        QApplication::processEvents();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s peak RSS: %ld KiB\n", bBare ? "bare field" : "view", usage.ru_maxrss);
    return 0;
}

// A small window that asks for its next paint from each paint it gets, so
// that it repaints as often as the event loop lets it: the longest time
// between two of its paints while an operation runs is the longest the
// operation kept the program's windows from repainting.
class PaintProbe : public QWidget {
public:
    PaintProbe() {
        resize(40, 40);
        show();
    }
    // Starts a measurement and returns the longest gap of the last one in ms.
    void Start() {
        m_clock.start();
        m_nLast = 0;
        m_nLongest = 0;
        m_nPaints = 0;
        update();
    }
    double LongestMs() const { return static_cast<double>(m_nLongest) / 1e6; }
    int Paints() const { return m_nPaints; }
    std::int64_t Now() const { return m_clock.nsecsElapsed(); }

protected:
    void paintEvent(QPaintEvent*) override {
        const std::int64_t now = m_clock.nsecsElapsed();
        m_nLongest = std::max(m_nLongest, now - m_nLast);
        m_nLast = now;
        ++m_nPaints;
        update();
    }

private:
    QElapsedTimer m_clock;
    std::int64_t m_nLast = 0;
    std::int64_t m_nLongest = 0;
    int m_nPaints = 0;
};

// Runs each long operation at 16 MiB of UTF-8 text once, beside a paint
// probe, and prints its time and the longest gap between two paints.
int RepaintGaps() {
    PaintProbe probe;
    ShownView v(true);
    QApplication::processEvents();
    const std::string text = Text(kMaxUtf8TextLength, true);
    std::string saved;
    const auto measure = [&](const char* pszName, const std::function<void()>& op) {
        // Settle first: paints pending from earlier work are not this one's.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        probe.Start();
        op();
        const std::int64_t nEnd = probe.Now();
        // The first paint after the operation ends its last gap.
        const int nPaints = probe.Paints();
        while (probe.Paints() == nPaints)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        std::printf("%-28s %9.1f ms, longest gap between paints %7.1f ms\n", pszName,
                    static_cast<double>(nEnd) / 1e6, probe.LongestMs());
    };
    measure("text into the view", [&] { v.view.SetBytes(text); });
    measure("Find Next through the text", [&] {
        v.view.moveCursor(QTextCursor::End);
        v.view.FindText(QStringLiteral("the"), false, true);
    });
    measure("Replace All of \"the\"",
            [&] { v.view.ReplaceAll(QStringLiteral("the"), QStringLiteral("THE"), true); });
    measure("its undo", [&] { v.view.Undo(); });
    measure("bytes read out of the view", [&] { saved = v.view.GetBytes(); });
    if (saved != text) {
        std::printf("the text read out is not the text put in\n");
        return 1;
    }
    measure("all of it deleted", [&] {
        v.view.selectAll();
        v.view.ReplaceSelectionBytes({});
    });
    measure("its undo", [&] { v.view.Undo(); });
    v.view.SetBytes({});
    measure("pasted into an empty text", [&] { v.view.ReplaceSelectionBytes(text); });
    measure("its undo", [&] { v.view.Undo(); });
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--peak-rss") == 0)
        return PeakRss(std::strcmp(argv[2], "bare") == 0);
    if (argc == 2 && std::strcmp(argv[1], "--repaint-gaps") == 0)
        return RepaintGaps();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
