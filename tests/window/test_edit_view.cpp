// The edit view holds a document's text byte for byte: every byte value
// survives load and save, the capacity counts bytes with a line break as 2,
// and text from outside is converted as it enters.

#include "platform/file/CArchive.h"
#include "platform/file/CMemFile.h"
#include "platform/file/Exceptions.h"
#include "platform/file/TextPayload.h"
#include "platform/window/CEditView.h"
#include "platform/window/EditText.h"
#include "tests/support/GuiTestEnvironment.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(pData->hasFormat(CEditView::kByteMimeType));
    // Other programs read plain text with LF line breaks.
    EXPECT_EQ(pData->text(), edittext::PlainTextFromBytes(bytes));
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
