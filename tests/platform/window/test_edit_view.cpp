// The edit view holds a document's text byte for byte: every byte value
// survives load and save, the capacity counts bytes with a line break as 2,
// and text from outside is converted as it enters. Long texts go in, are
// replaced all over and come out in pieces, the window repainting and no key
// typed in between, and one Undo takes a Replace All back whole.

#include "platform/file/CArchive.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CTextModel.h"
#include "platform/file/Exceptions.h"
#include "platform/file/TextPayload.h"
#include "platform/window/CBusySteps.h"
#include "platform/window/CEditView.h"
#include "tests/support/ByteStrings.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>

QV_GUI_TEST_ENVIRONMENT;

using namespace std::string_literals;

namespace {

// The payload (T and the text) as the file format carries it.
std::string Payload(const std::string& text) {
    std::string p(4, '\0');
    auto n = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
        p[static_cast<std::size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
    return p + text;
}

void Load(CEditView& view, const std::string& text) {
    CMemFile file;
    std::string payload = Payload(text);
    file.Write(payload.data(), static_cast<std::uint32_t>(payload.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    view.Serialize(ar);
}

std::string Save(CEditView& view) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        view.Serialize(ar);
        ar.Close();
    }
    std::string all(reinterpret_cast<const char*>(file.Data()), file.GetLength());
    return all.substr(4);
}

class EditViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view.resize(400, 300);
        m_view.show();
        m_view.setFocus();
        QApplication::clipboard()->clear();
    }
    CEditView m_view;
};

} // namespace

TEST_F(EditViewTest, EveryByteValueRoundTripsThroughLoadAndSave) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // Also every byte around CR and LF, lone and paired in both orders.
    all += "a\rb\nc\r\nd\n\re\r\r\nf\0g"s;
    all += std::string("\r\n\r\n", 4);
    Load(m_view, all);
    EXPECT_EQ(Save(m_view), all);
    EXPECT_EQ(m_view.GetByteLength(), all.size());
}

TEST_F(EditViewTest, ShownCharactersStandForTheirBytes) {
    struct Case {
        std::string bytes;
        QString shown;
    } cases[] = {
        {"\xA0", QString(QChar(0x00A0))},               // not turned into a space
        {"\r", QString(QChar(0x240D))},                 // lone CR
        {"\n", QString(QChar(0x240A))},                 // lone LF
        {std::string(1, '\0'), QString(QChar(0x2400))}, // NUL
        {"\x7F", QString(QChar(0x2421))},               // DEL
        {"\t", QStringLiteral("\t")},                   // TAB stays a tab
        {"\x80", QString(QChar(0x20AC))},               // euro sign
        {"\x81", QString(QChar(0x0081))},               // unassigned byte
        {"a\r\nb", QStringLiteral("a") + QChar(QChar::ParagraphSeparator) + "b"},
    };
    for (const auto& c : cases) {
        Load(m_view, c.bytes);
        EXPECT_EQ(m_view.document()->toRawText(), c.shown) << c.bytes;
        EXPECT_EQ(Save(m_view), c.bytes);
    }
}

TEST_F(EditViewTest, ByteLengthCountsLineBreaksAsTwoWithoutConverting) {
    Load(m_view, "ab\r\ncd\r\n\r\n");
    EXPECT_EQ(m_view.GetByteLength(), 10u);
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&m_view, "xy");
    QTest::keyClick(&m_view, Qt::Key_Return);
    EXPECT_EQ(Save(m_view), "ab\r\ncd\r\n\r\nxy\r\n");
    EXPECT_EQ(m_view.GetByteLength(), 14u);
    // A selection across a line break stands for its bytes.
    m_view.selectAll();
    EXPECT_EQ(m_view.GetSelectedBytes(), "ab\r\ncd\r\n\r\nxy\r\n");
}

TEST_F(EditViewTest, TypingStopsAtTheCapacity) {
    // One byte short of 43008, ending in a line break.
    std::string text(kMaxTextLength - 3, 'x');
    text += "\r\n";
    Load(m_view, text);
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_Return); // 2 bytes: refused
    EXPECT_EQ(m_view.GetByteLength(), kMaxTextLength - 1);
    QTest::keyClicks(&m_view, "ab"); // the first fits, the second not
    EXPECT_EQ(m_view.GetByteLength(), kMaxTextLength);
    EXPECT_EQ(Save(m_view), text + "a");
    // Typing over a selection replaces it, so it fits again.
    QTest::keyClick(&m_view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(&m_view, "z");
    EXPECT_EQ(Save(m_view), text + "z");
}

TEST_F(EditViewTest, PasteConvertsAndIsRefusedWholeOverCapacity) {
    // Text from other programs: every line break becomes CR LF, a character
    // the code page lacks becomes '?', U+00A0 stays 0xA0.
    QApplication::clipboard()->setText(QStringLiteral("a\nb\r\nc\rd") + QChar(0x2713) +
                                       QChar(0x20AC) + QChar(0x00A0));
    m_view.paste();
    EXPECT_EQ(Save(m_view), "a\r\nb\r\nc\r\nd?\x80\xA0");

    std::string text(kMaxTextLength - 4, 'x');
    Load(m_view, text);
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("12\n")); // 4 bytes: fits exactly
    m_view.paste();
    EXPECT_EQ(m_view.GetByteLength(), kMaxTextLength);
    QApplication::clipboard()->setText(QStringLiteral("9"));
    m_view.paste(); // one byte too many: nothing of it goes in
    EXPECT_EQ(Save(m_view), text + "12\r\n");

    // Replacing a selection with a paste counts what the selection frees.
    QTest::keyClick(&m_view, Qt::Key_Left, Qt::ShiftModifier); // the last line break
    QApplication::clipboard()->setText(QStringLiteral("ab"));
    m_view.paste();
    EXPECT_EQ(Save(m_view), text + "12ab");
}

TEST_F(EditViewTest, CopyAndPasteInsideTheEditorKeepEveryByte) {
    std::string bytes = "x\r\0\n\xA0\x81\r\ny"s;
    Load(m_view, bytes);
    m_view.selectAll();
    m_view.copy();
    const QMimeData* pData = QApplication::clipboard()->mimeData();
    ASSERT_NE(pData, nullptr);
    EXPECT_TRUE(pData->hasFormat(CEditView::ByteMimeType()));
    // Other programs read plain text with LF line breaks.
    EXPECT_EQ(pData->text(), QString::fromStdString(CTextModel().PlainUtf8FromBytes(bytes)));
    EXPECT_TRUE(pData->text().contains(QStringLiteral("\ny")));

    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    m_view.paste();
    EXPECT_EQ(Save(m_view), bytes + bytes);

    // Cut takes the bytes away and gives them back on paste.
    m_view.selectAll();
    m_view.cut();
    EXPECT_EQ(m_view.GetByteLength(), 0u);
    m_view.paste();
    EXPECT_EQ(Save(m_view), bytes + bytes);
}

TEST_F(EditViewTest, TypedTextIsConvertedAsItEnters) {
    qvtest::TypeText(&m_view, QString(QChar(0x20AC)) + QChar(0x0416) + QChar(0x00E9) + "\t");
    EXPECT_EQ(Save(m_view), "\x80?\xE9\t");
    QTest::keyClick(&m_view, Qt::Key_Return, Qt::ShiftModifier); // no soft line break
    EXPECT_EQ(Save(m_view), "\x80?\xE9\t\r\n");
}

TEST_F(EditViewTest, FailedLoadLeavesTheTextAsItWas) {
    Load(m_view, "keep");
    std::string tooLong = Payload(std::string(kMaxTextLength + 1, 'x'));
    CMemFile file;
    file.Write(tooLong.data(), static_cast<std::uint32_t>(tooLong.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(m_view.Serialize(ar), CArchiveException);
    EXPECT_EQ(Save(m_view), "keep");
}

TEST_F(EditViewTest, FieldProperties) {
    EXPECT_EQ(m_view.lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_DOUBLE_EQ(m_view.tabStopDistance(), 8.0 * m_view.fontMetrics().averageCharWidth());
    QPalette pal = m_view.palette();
    EXPECT_EQ(pal.color(QPalette::Inactive, QPalette::Highlight),
              pal.color(QPalette::Active, QPalette::Highlight));
    // A long line scrolls instead of wrapping.
    Load(m_view, std::string(2000, 'w'));
    EXPECT_EQ(m_view.document()->blockCount(), 1);
    EXPECT_GT(m_view.horizontalScrollBar()->maximum(), 0);
}

namespace {

// Cyrillic, Greek, Polish, Czech, Chinese and an emoji, in UTF-8.
const std::string kScripts = "\xD0\x96\xD1\x83\xD0\xBA \xCE\xA9\xCE\xBC\xCE\xB5\xCE\xB3\xCE\xB1 "
                             "\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 \xC5\x99\xC3\xAD\xC4\x8D "
                             "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80";
const QString kScriptsText = QString::fromStdString(kScripts);

class Utf8EditViewTest : public EditViewTest {
protected:
    void SetUp() override {
        EditViewTest::SetUp();
        ASSERT_TRUE(m_view.SetTextAlphabet(ETextAlphabet::utf8));
    }
    // The count kept as the text changes is the count of what is saved.
    void ExpectCountHolds() { EXPECT_EQ(m_view.GetByteLength(), Save(m_view).size()); }
};

} // namespace

TEST_F(Utf8EditViewTest, EveryCharacterRoundTripsAndIsCounted) {
    const std::string texts[] = {
        kScripts + "\r\n" + kScripts,
        // Controls beside real control pictures, which must stay what they are.
        "\xE2\x90\x80"s + '\0' + "\xE2\x90\x8D\r\n\r\n\xE2\x90\xA1\x7F\t",
        // What the field would take for breaks.
        "a\xE2\x80\xA8"
        "b\xE2\x80\xA9\xE2\x80\xA9"
        "c\xEF\xB7\x90\xEF\xB7\x91\r\n",
        "",
    };
    for (const std::string& text : texts) {
        Load(m_view, text);
        EXPECT_EQ(Save(m_view), text);
        ExpectCountHolds();
    }
    // The control shows its picture; a real U+2400 shows itself.
    Load(m_view, "\xE2\x90\x80"s + '\0');
    EXPECT_EQ(m_view.document()->toRawText(), QString(2, QChar(0x2400)));
}

// A text without marked characters is read out whole at once, one with
// them fragment by fragment: both give what the selection of all of it
// gives, also once the last marked character is gone again.
TEST_F(Utf8EditViewTest, TheWholeTextReadsOutAsItsFullSelection) {
    const std::string texts[] = {
        kScripts + "\r\n\t" + kScripts + "\r\n",
        "\xC2\xA0no-break\xC2\xA0space, \xEF\xBB\xBF BOM, \xF0\x9F\x98\x80\r\n\r\n",
        "\xE2\x90\x80"s + '\0' + "\x1B marked \x7F",
    };
    for (const std::string& text : texts) {
        CEditView view;
        ASSERT_TRUE(view.SetTextAlphabet(ETextAlphabet::utf8));
        Load(view, text);
        view.selectAll();
        EXPECT_EQ(view.GetSelectedBytes(), text);
        EXPECT_EQ(Save(view), text);
    }
    Load(m_view, "a\x01"
                 "b" +
                     kScripts);
    QTest::keyClick(&m_view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_Right);
    QTest::keyClick(&m_view, Qt::Key_Delete);
    EXPECT_EQ(Save(m_view), "ab" + kScripts);
}

TEST_F(Utf8EditViewTest, TypingPastingAndUndoKeepCharactersAndTheCount) {
    qvtest::TypeText(&m_view, kScriptsText);
    EXPECT_EQ(Save(m_view), kScripts);
    ExpectCountHolds();
    // Pasted text keeps every character; a real control picture included.
    QApplication::clipboard()->setText(QStringLiteral("\n") + QChar(0x2400) + kScriptsText);
    m_view.paste();
    const std::string typed = kScripts + "\r\n\xE2\x90\x80" + kScripts;
    EXPECT_EQ(Save(m_view), typed);
    // Typed right after the marked character, a letter is a letter.
    Load(m_view, "\xE2\x80\xA9");
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&m_view, "ab");
    EXPECT_EQ(Save(m_view), "\xE2\x80\xA9"
                            "ab");
    ExpectCountHolds();

    // Edits across lines, then undo and redo: the count follows.
    Load(m_view, kScripts + "\r\n" + kScripts + "\r\n" + kScripts);
    m_view.selectAll();
    QTest::keyClick(&m_view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&m_view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&m_view, Qt::Key_Delete);
    ExpectCountHolds();
    QTest::keyClick(&m_view, Qt::Key_Return);
    ExpectCountHolds();
    m_view.undo();
    m_view.undo();
    EXPECT_EQ(Save(m_view), kScripts + "\r\n" + kScripts + "\r\n" + kScripts);
    ExpectCountHolds();
    m_view.redo();
    ExpectCountHolds();
}

TEST_F(Utf8EditViewTest, InputMethodGivesWhatTypingGives) {
    QInputMethodEvent preedit(QStringLiteral("\xC5\x99"), {});
    QApplication::sendEvent(&m_view, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(kScriptsText + QChar(0x2400));
    QApplication::sendEvent(&m_view, &commit);
    EXPECT_EQ(Save(m_view), kScripts + "\xE2\x90\x80");
    ExpectCountHolds();
}

TEST_F(Utf8EditViewTest, CapacityIsSixteenMebibytesOfUtf8) {
    // Lines of 64 bytes with their breaks, two bytes short.
    std::string text;
    text.reserve(kMaxUtf8TextLength);
    while (text.size() < kMaxUtf8TextLength - 2)
        text += std::string(62, 'x') + "\r\n";
    text.resize(kMaxUtf8TextLength - 2);
    m_view.SetBytes(text);
    EXPECT_EQ(m_view.GetLimitText(), kMaxUtf8TextLength);
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier);
    qvtest::TypeText(&m_view, QString(QChar(0x4E2D))); // 3 bytes: refused
    EXPECT_EQ(m_view.GetByteLength(), text.size());
    qvtest::TypeText(&m_view, QString(QChar(0x00E9))); // 2 bytes: fits exactly
    EXPECT_EQ(m_view.GetByteLength(), kMaxUtf8TextLength);
    QApplication::clipboard()->setText(QStringLiteral("y"));
    m_view.paste(); // one byte too many: refused
    EXPECT_EQ(m_view.GetBytes(), text + "\xC3\xA9");
    // Typing over a selection frees its bytes.
    QTest::keyClick(&m_view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClicks(&m_view, "ab");
    EXPECT_EQ(m_view.GetByteLength(), kMaxUtf8TextLength);
    EXPECT_EQ(m_view.GetBytes(), text + "ab");
}

TEST_F(EditViewTest, AlphabetChangesKeepTheCharactersOrAreRefused) {
    Load(m_view, "\x80\r\n\xE9\x81\t"s + '\0');
    ASSERT_TRUE(m_view.SetTextAlphabet(ETextAlphabet::utf8));
    const std::string utf8 = "\xE2\x82\xAC\r\n\xC3\xA9\xC2\x81\t"s + '\0';
    EXPECT_EQ(Save(m_view), utf8);
    EXPECT_EQ(m_view.GetByteLength(), utf8.size());
    ASSERT_TRUE(m_view.SetTextAlphabet(ETextAlphabet::codePage));
    EXPECT_EQ(Save(m_view), "\x80\r\n\xE9\x81\t"s + '\0');
    EXPECT_FALSE(m_view.CanUndo()); // no undo brings back what the code page lacks

    ASSERT_TRUE(m_view.SetTextAlphabet(ETextAlphabet::utf8));
    struct Case {
        std::string text;
        char32_t cLacking;
    } refused[] = {
        {"ab\r\nc\xD0\x96", 0x0416},
        {"\xE2\x90\x80", 0x2400}, // a real control picture is no control
        {std::string(kMaxTextLength - 1, 'x') + "\r\n", 0},
    };
    for (const Case& c : refused) {
        Load(m_view, c.text);
        CCodePageFit fit;
        EXPECT_FALSE(m_view.SetTextAlphabet(ETextAlphabet::codePage, &fit));
        EXPECT_EQ(fit.m_cLacking, c.cLacking);
        EXPECT_EQ(m_view.GetTextAlphabet(), ETextAlphabet::utf8);
        EXPECT_EQ(Save(m_view), c.text);
    }
}

TEST_F(EditViewTest, PasteFromAViewOfTheOtherAlphabetKeepsTheCharacters) {
    CEditView sealed;
    ASSERT_TRUE(sealed.SetTextAlphabet(ETextAlphabet::utf8));
    Load(sealed, "\xE2\x82\xAC\xD0\x96\r\n"s + '\0');
    sealed.selectAll();
    sealed.copy();
    m_view.paste();
    EXPECT_EQ(Save(m_view), "\x80?\r\n"s + '\0');
    m_view.selectAll();
    m_view.copy();
    sealed.selectAll();
    sealed.paste();
    EXPECT_EQ(Save(sealed), "\xE2\x82\xAC?\r\n"s + '\0');
}

namespace {

// A long text goes into the view, is replaced all over and read out in
// pieces, the event loop running between them (CBusySteps); with the time
// between turns at 0 every chance of a turn is taken, so the pieces are as
// many as they can be.
class LongTextTest : public Utf8EditViewTest {
protected:
    void SetUp() override {
        Utf8EditViewTest::SetUp();
        CBusySteps::SetTurnInterval(0);
    }
    void TearDown() override { CBusySteps::SetTurnInterval(CBusySteps::kTurnMs); }

    // Past the length from which the work goes in pieces: lines of several
    // scripts, "the" and "fox" in one line of 64, a control and marked
    // characters (U+2028, a real control picture) in some, one line longer
    // than a piece, and no break at the end.
    static std::string LongText() {
        std::string text;
        for (int i = 0; text.size() < 3 * 1024 * 1024; ++i) {
            text += kScripts;
            if (i % 64 == 5)
                text += " the fox";
            if (i % 1000 == 7)
                text += "\x01 line\xE2\x80\xA8sep\xE2\x90\x80";
            text += "\r\n";
            if (i == 20000)
                text += std::string(100000, 'w') + "\r\n";
        }
        return text + "end";
    }

    void ExpectText(const std::string& text) {
        EXPECT_EQ(qvtest::FirstDifference(m_view.GetBytes(), text), "");
        EXPECT_EQ(m_view.GetByteLength(), text.size());
    }
};

// Counts the paints of a widget while it lives, and sends a key to `pTarget`
// at the first.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* pPainted, QWidget* pTarget) : m_pTarget(pTarget) {
        pPainted->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && m_nPaints++ == 0)
            QCoreApplication::postEvent(
                m_pTarget,
                new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")));
        return false;
    }
    int Paints() const { return m_nPaints; }

private:
    QWidget* m_pTarget;
    int m_nPaints = 0;
};

std::string ReplacedAll(std::string text, const std::string& find, const std::string& by) {
    for (std::size_t at = text.find(find); at != std::string::npos;
         at = text.find(find, at + by.size()))
        text.replace(at, find.size(), by);
    return text;
}

} // namespace

TEST_F(LongTextTest, GoesInAndOutByteForByteRepaintingAndTakingNoKeys) {
    const std::string text = LongText();
    {
        // The window repaints while the text goes in; a key that comes then
        // is dropped, not typed into the text.
        PaintWatch watch(m_view.viewport(), &m_view);
        m_view.SetBytes(text);
        EXPECT_GT(watch.Paints(), 1);
        QApplication::processEvents();
    }
    ExpectText(text);
    EXPECT_EQ(m_view.GetTextLengthBound(), text.size());
    EXPECT_FALSE(m_view.CanUndo());
    EXPECT_EQ(m_view.textCursor().position(), 0);
    {
        // And while it is read out.
        PaintWatch watch(m_view.viewport(), &m_view);
        m_view.viewport()->update();
        EXPECT_EQ(qvtest::FirstDifference(m_view.GetBytes(), text), "");
        EXPECT_GT(watch.Paints(), 0);
        QApplication::processEvents();
    }
    ExpectText(text);
    // Out again for a short one.
    m_view.SetBytes("short");
    EXPECT_EQ(Save(m_view), "short");
    ExpectCountHolds();
}

TEST_F(LongTextTest, OneUndoTakesBackAReplaceAllMadeInPieces) {
    const std::string text = LongText();
    m_view.SetBytes(text);
    // A change before, an undo step of its own below the Replace Alls.
    QTest::keyClicks(&m_view, "ab");
    const std::string typed = "ab" + text;
    ExpectText(typed);
    const int nDepth = m_view.document()->availableUndoSteps();

    const std::string once = ReplacedAll(typed, "the", "THE");
    const std::string twice = ReplacedAll(once, "fox", "\xC5\x99");
    EXPECT_GT(m_view.ReplaceAll(QStringLiteral("the"), QStringLiteral("THE"), true), 0);
    EXPECT_GT(m_view.document()->availableUndoSteps(), nDepth + 1); // made in pieces
    ExpectText(once);
    EXPECT_GT(m_view.ReplaceAll(QStringLiteral("fox"), QStringLiteral("\u0159"), true), 0);
    ExpectText(twice);
    // A key typed after them is undone first, then each Replace All whole.
    QTest::keyClick(&m_view, Qt::Key_X);
    m_view.Undo();
    ExpectText(twice);
    m_view.Undo();
    ExpectText(once);
    m_view.Undo();
    ExpectText(typed);
    m_view.Undo();
    ExpectText(text);
    EXPECT_FALSE(m_view.CanUndo());
}

TEST_F(LongTextTest, OneUndoTakesBackALongPasteOrDeleteMadeInPieces) {
    const std::string text = LongText();
    m_view.SetBytes("head\r\ntail");
    QTest::keyClick(&m_view, Qt::Key_Down);
    QTest::keyClicks(&m_view, "ab"); // typed just before the paste, an undo step of its own
    const std::string typed = "head\r\nabtail";
    const int nDepth = m_view.document()->availableUndoSteps();
    ASSERT_TRUE(m_view.ReplaceSelectionBytes(text));
    const std::string pasted = "head\r\nab" + text + "tail";
    ExpectText(pasted);
    EXPECT_GT(m_view.document()->availableUndoSteps(), nDepth + 1); // made in pieces
    // Most of it selected and deleted, from the middle of its first line.
    QTest::keyClick(&m_view, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&m_view, Qt::Key_Right);
    QTest::keyClick(&m_view, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(&m_view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&m_view, Qt::Key_Delete);
    ExpectText("hl");
    m_view.Undo();
    ExpectText(pasted);
    m_view.Undo();
    ExpectText(typed);
    m_view.Undo();
    ExpectText("head\r\ntail");
}

TEST_F(LongTextTest, ASelectionAcrossLinesFreesItsBytesForWhatReplacesIt) {
    // The capacity filled with lines of 2-byte letters.
    const std::string line = "\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\r\n";
    std::string text;
    while (text.size() + line.size() <= kMaxUtf8TextLength)
        text += line;
    text.append(kMaxUtf8TextLength - text.size(), 'x');
    m_view.SetBytes(text);
    ASSERT_EQ(m_view.GetByteLength(), kMaxUtf8TextLength);
    // From inside one line to inside another, whole lines between.
    struct Case {
        int nFrom, nTo;
    } cases[] = {{2 * 8 + 3, 5 * 8 + 6}, {1, 3}, {0, 4000 * 8}, {8, 9}};
    for (const Case& c : cases) {
        QTextCursor cursor = m_view.textCursor();
        cursor.setPosition(c.nFrom);
        cursor.setPosition(c.nTo, QTextCursor::KeepAnchor);
        m_view.setTextCursor(cursor);
        const std::size_t nSelected = m_view.GetSelectedBytes().size();
        EXPECT_FALSE(m_view.ReplaceSelectionBytes(std::string(nSelected + 1, 'y')));
        EXPECT_TRUE(m_view.ReplaceSelectionBytes(std::string(nSelected, 'y')));
        EXPECT_EQ(m_view.GetByteLength(), kMaxUtf8TextLength);
    }
}

namespace {

// The edit view with its Copy command reachable, and a view with a clipboard
// policy of its own, as an application derives one.
class CPlainView : public CEditView {
public:
    using CEditView::createMimeDataFromSelection;
    using CEditView::OnEditCopy;
};

class CPolicyView : public CPlainView {
public:
    int m_nClearSeconds = 0;

protected:
    void MarkCopy(QMimeData& copy) const override {
        copy.setData(QStringLiteral("application/x-test-mark"), QByteArrayLiteral("marked"));
    }
    int GetCopyClearSeconds() const override { return m_nClearSeconds; }
};

} // namespace

// What a copy carries beside the text and whether it is taken off the
// clipboard again are the derived view's to say; the view itself adds
// nothing and leaves every copy there.
TEST(EditViewPolicy, TheDerivedViewMarksItsCopiesAndSaysHowLongTheyStay) {
    struct Case {
        const char* pszWhy;
        bool bDerived;
        int nClearSeconds;
        bool bStaysWhenTheViewGoes;
    };
    const Case cases[] = {
        {"the edit view itself", false, 0, true},
        {"a derived view that leaves its copies", true, 0, true},
        {"a derived view whose copies go again", true, 600, false},
    };
    const QString mark = QStringLiteral("application/x-test-mark");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhy);
        QApplication::clipboard()->clear();
        {
            std::unique_ptr<CPlainView> pView;
            if (c.bDerived) {
                auto pPolicy = std::make_unique<CPolicyView>();
                pPolicy->m_nClearSeconds = c.nClearSeconds;
                pView = std::move(pPolicy);
            } else {
                pView = std::make_unique<CPlainView>();
            }
            Load(*pView, "copied");
            pView->selectAll();
            std::unique_ptr<QMimeData> pDrag(pView->createMimeDataFromSelection());
            EXPECT_EQ(pDrag->hasFormat(mark), c.bDerived) << "what a drag carries";
            pView->OnEditCopy();
            const QMimeData* pData = QApplication::clipboard()->mimeData();
            ASSERT_NE(pData, nullptr);
            EXPECT_EQ(pData->text(), QStringLiteral("copied"));
            EXPECT_EQ(pData->hasFormat(mark), c.bDerived) << "what a copy carries";
        }
        // The view has gone, and its clipboard part with it.
        const QMimeData* pData = QApplication::clipboard()->mimeData();
        EXPECT_EQ(pData && pData->text() == QStringLiteral("copied"), c.bStaysWhenTheViewGoes);
    }
}
