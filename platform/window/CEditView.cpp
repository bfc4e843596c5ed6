#include "platform/window/CEditView.h"

#include "platform/file/CArchive.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CBandedStyle.h"
#include "platform/window/CBusySteps.h"
#include "platform/window/CDocument.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CWaitCursor.h"
#include "platform/window/MessageBeep.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <limits>
#include <map>
#include <utility>
#include <vector>

namespace {

// Texts from this many bytes on take long enough to put in, replace or read
// out (some tenths of a second on today's machines) to go in pieces, with the
// wait cursor shown and the window repainting between pieces (CBusySteps).
constexpr std::size_t kLongText = 2 * 1024 * 1024;

// The property of a marked character's format: the character it stands for.
constexpr int kStandsForProperty = QTextFormat::UserProperty + 0x51;

QTextCharFormat MarkFormat(char32_t c) {
    QTextCharFormat format;
    format.setProperty(kStandsForProperty, static_cast<int>(c));
    return format;
}

std::u16string_view View16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

QString FromShown(std::u16string_view shown) {
    return QString::fromUtf16(shown.data(), static_cast<qsizetype>(shown.size()));
}

// Calls onShown(text) for each run of unmarked shown text and
// onMark(c, count) for each run of marked characters from `from` to `to` in
// `block`, which starts at `nBlockStart` (positions of the document). A
// character in a marked fragment that is not the mark's own shown form (one
// typed beside it that took its format) counts as unmarked. The fragments'
// positions are counted along, not asked of the document (a search of its
// fragment tree each time).
template <class OnShown, class OnMark>
void VisitBlock(const QTextBlock& block, int nBlockStart, int from, int to, OnShown onShown,
                OnMark onMark) {
    int nFragmentStart = nBlockStart;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int nLength = fragment.length();
        const int nStart = std::max(from, nFragmentStart);
        const int nEnd = std::min(to, nFragmentStart + nLength);
        const int nOffset = nStart - nFragmentStart;
        nFragmentStart += nLength;
        if (nStart >= nEnd)
            continue;
        const QString whole = fragment.text();
        const std::u16string_view text = View16(whole).substr(
            static_cast<std::size_t>(nOffset), static_cast<std::size_t>(nEnd - nStart));
        const QVariant mark = fragment.charFormat().property(kStandsForProperty);
        if (!mark.isValid()) {
            onShown(text);
            continue;
        }
        const auto c = static_cast<char32_t>(mark.toInt());
        const char16_t shown = CTextModel::ShownOfMarked(c);
        for (std::size_t i = 0; i < text.size();) {
            std::size_t j = i;
            while (j < text.size() && text[j] == shown)
                ++j;
            if (j > i)
                onMark(c, j - i);
            i = j;
            while (j < text.size() && text[j] != shown)
                ++j;
            if (j > i)
                onShown(text.substr(i, j - i));
            i = j;
        }
    }
}

} // namespace

namespace {

// The byte count of a block of UTF-8 text, a part of the text's tally, which
// it leaves when the block goes.
class CBlockBytes : public QTextBlockUserData {
public:
    explicit CBlockBytes(std::shared_ptr<std::size_t> pTally) : m_pTally(std::move(pTally)) {}
    ~CBlockBytes() override { *m_pTally -= m_nBytes; }
    void Set(std::size_t nBytes) {
        *m_pTally = *m_pTally - m_nBytes + nBytes;
        m_nBytes = nBytes;
    }
    const std::size_t* Tally() const { return m_pTally.get(); }
    std::size_t Get() const { return m_nBytes; }

private:
    std::shared_ptr<std::size_t> m_pTally;
    std::size_t m_nBytes = 0;
};

// The count of `block` in `pTally`, made when the block has none there yet.
CBlockBytes& CountOf(QTextBlock& block, const std::shared_ptr<std::size_t>& pTally) {
    auto* pData = static_cast<CBlockBytes*>(block.userData());
    if (!pData || pData->Tally() != pTally.get()) {
        pData = new CBlockBytes(pTally);
        block.setUserData(pData); // deletes what it held
    }
    return *pData;
}

} // namespace

CEditView::CEditView() {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Both bars are drawn in bands (the same pixels), so that their long
    // lines and fills stay on this thread.
    verticalScrollBar()->setStyle(CBandedStyle::Instance());
    horizontalScrollBar()->setStyle(CBandedStyle::Instance());
    setFrameShape(QFrame::StyledPanel);
    setUndoRedoEnabled(true);
    setTabChangesFocus(false);
    setAccessibleName(AfxText(TextId::editText));
    ApplyTabStops();
    KeepSelectionVisible();
    connect(document(), &QTextDocument::contentsChange, this, &CEditView::OnContentsChange);
    m_pClipboard = new CEditClipboard(this, [this] { InvalidateCmdUI(); });
    // What the enable rules look at; each signal comes only when its answer
    // flips, so a typed key changes nothing here.
    connect(this, &QPlainTextEdit::copyAvailable, this, &CEditView::InvalidateCmdUI);
    connect(this, &QPlainTextEdit::undoAvailable, this, &CEditView::InvalidateCmdUI);

    MapCommand(ID_EDIT_UNDO, &CEditView::OnEditUndo);
    MapCommand(ID_EDIT_CUT, &CEditView::OnEditCut);
    MapCommand(ID_EDIT_COPY, &CEditView::OnEditCopy);
    MapCommand(ID_EDIT_PASTE, &CEditView::OnEditPaste);
    MapCommand(ID_EDIT_SELECT_ALL, &CEditView::OnEditSelectAll);
    MapCommand(ID_EDIT_CLEAR, &CEditView::OnEditClear);
    MapCommand(ID_EDIT_FIND, &CEditView::OnEditFind);
    MapCommand(ID_EDIT_REPLACE, &CEditView::OnEditReplace);
    MapCommand(ID_EDIT_REPEAT, &CEditView::OnEditRepeat);
    MapCommand(ID_FILE_PRINT, &CEditView::OnFilePrint);
    MapCommand(ID_FILE_PRINT_PREVIEW, &CEditView::OnFilePrintPreview);
    for (int nID : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_SELECT_ALL,
                    ID_EDIT_CLEAR, ID_EDIT_FIND, ID_EDIT_REPLACE, ID_EDIT_REPEAT})
        MapUpdate(nID, &CEditView::OnUpdateByRule);
}

CEditView::~CEditView() {
    // Signals from the dying document must not reach a half-destroyed view.
    disconnect(document(), nullptr, this, nullptr);
    // The clipboard part takes the copy it is to empty along as it goes, and the
    // clipboard's change calls back into the view: it goes while the view is
    // still whole, not among the widget's children later.
    delete m_pClipboard;
    m_pClipboard = nullptr;
}

void CEditView::MarkCopy(QMimeData&) const {}

void CEditView::CopySelectionToClipboard() {
    QMimeData* pData = createMimeDataFromSelection();
    m_pClipboard->Put(pData, GetCopyClearSeconds());
}

std::string CEditView::GetBytes() const {
    if (m_model.GetAlphabet() == ETextAlphabet::codePage || !HasMarks()) {
        // toRawText, not toPlainText: the latter turns U+00A0 into a space.
        // Its paragraph separators are the line breaks. Code-page text has
        // no marks, nor has a text none of whose formats marks: then the
        // whole text goes at once, without a walk through its fragments.
        std::string bytes;
        const QString text = document()->toRawText();
        bytes.reserve(static_cast<std::size_t>(text.size()));
        m_model.AppendBytesOfShown(View16(text), bytes);
        return bytes;
    }
    return BytesOfRange(0, document()->characterCount() - 1);
}

bool CEditView::HasMarks() const {
    // The document keeps every format it was given, used or not any more:
    // a format that marks means there may be marked characters.
    const QList<QTextFormat> formats = document()->allFormats();
    return std::any_of(formats.begin(), formats.end(), [](const QTextFormat& format) {
        return format.hasProperty(kStandsForProperty);
    });
}

std::string CEditView::BytesOfRange(int from, int to) const {
    // Read line by line; a long text with the window repainting between
    // lines. A position stands for one to three bytes: half the long text's
    // bytes in positions is long.
    CBusySteps busy(2 * static_cast<std::size_t>(to - from) >= kLongText);
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(to - from));
    const QTextDocument* pDoc = document();
    QTextBlock block = pDoc->findBlock(from);
    for (int nStart = block.position(); block.isValid() && nStart <= to;
         nStart += block.length(), block = block.next()) {
        VisitBlock(
            block, nStart, from, to,
            [&](std::u16string_view shown) { m_model.AppendBytesOfShown(shown, bytes); },
            [&](char32_t c, std::size_t n) { m_model.AppendBytesOfMark(c, n, bytes); });
        const int nBreak = nStart + block.length() - 1;
        if (nBreak >= from && nBreak < to && block.next().isValid())
            bytes += "\r\n";
        if (busy.IsDue())
            busy.Turn();
    }
    return bytes;
}

std::size_t CEditView::ByteLengthOfRange(int from, int to) const {
    std::size_t n = 0;
    const QTextDocument* pDoc = document();
    QTextBlock block = pDoc->findBlock(from);
    for (int nStart = block.position(); block.isValid() && nStart <= to;
         nStart += block.length(), block = block.next()) {
        VisitBlock(
            block, nStart, from, to,
            [&](std::u16string_view shown) { n += m_model.ByteLengthOfShown(shown); },
            [&](char32_t c, std::size_t nCount) { n += nCount * m_model.ByteLengthOfMark(c); });
        const int nBreak = nStart + block.length() - 1;
        if (nBreak >= from && nBreak < to && block.next().isValid())
            n += 2;
    }
    return n;
}

void CEditView::CountBlocks(int position, int end) {
    if (m_model.GetAlphabet() != ETextAlphabet::utf8 || !m_pTally)
        return;
    for (QTextBlock block = document()->findBlock(position); block.isValid();
         block = block.next()) {
        const int nStart = block.position();
        const int nEnd = nStart + block.length() - 1;
        CountOf(block, m_pTally).Set(ByteLengthOfRange(nStart, nEnd));
        if (nEnd >= end)
            break;
    }
}

void CEditView::CountLines(QTextBlock block, std::u16string_view lines) {
    if (!m_pTally)
        return;
    for (std::size_t nAt = 0; block.isValid(); block = block.next()) {
        const std::size_t nBreak = std::min(lines.find(CTextModel::kLineBreak, nAt), lines.size());
        CountOf(block, m_pTally).Set(m_model.ByteLengthOfShown(lines.substr(nAt, nBreak - nAt)));
        if (nBreak == lines.size())
            break;
        nAt = nBreak + 1;
    }
}

void CEditView::CountAllBlocks() {
    m_pTally =
        m_model.GetAlphabet() == ETextAlphabet::utf8 ? std::make_shared<std::size_t>(0) : nullptr;
    CountBlocks(0, document()->characterCount());
}

void CEditView::SetBytes(std::string_view bytes) {
    CBusySteps busy(bytes.size() >= kLongText || GetByteLength() >= kLongText);
    m_bSilent = true;
    m_undoGroups.clear();
    const CTextModel::CShown shown = m_model.ShownFromBytes(bytes);
    // A new tally: the old blocks take their counts from the old one as they go.
    m_pTally =
        m_model.GetAlphabet() == ETextAlphabet::utf8 ? std::make_shared<std::size_t>(0) : nullptr;
    QTextDocument* pDoc = document();
    // Nothing of the text's making is undone.
    const bool bUndoOff = busy.IsOn() || !shown.marks.empty();
    if (!busy.IsOn()) {
        setPlainText(FromShown(shown.strText));
    } else {
        clear();
    }
    if (bUndoOff)
        pDoc->setUndoRedoEnabled(false);
    if (busy.IsOn()) {
        // Appended in pieces of whole lines (a line longer than a piece is one
        // piece), so that no line is laid out or counted twice.
        constexpr std::size_t kPiece = 64 * 1024;
        const std::u16string_view all = shown.strText;
        QTextCursor end(pDoc);
        QAbstractTextDocumentLayout* pLayout = pDoc->documentLayout();
        for (std::size_t nAt = 0; nAt < all.size();) {
            std::size_t nEnd = std::min(nAt + kPiece, all.size());
            if (nEnd < all.size()) {
                const std::size_t nBreak = all.rfind(CTextModel::kLineBreak, nEnd - 1);
                if (nBreak != std::u16string_view::npos && nBreak >= nAt)
                    nEnd = nBreak + 1;
                else if (const std::size_t nNext = all.find(CTextModel::kLineBreak, nEnd);
                         nNext != std::u16string_view::npos)
                    nEnd = nNext + 1;
                else
                    nEnd = all.size();
            }
            const std::u16string_view lines = all.substr(nAt, nEnd - nAt);
            const int nPosition = pDoc->characterCount() - 1;
            {
                // The field measures the text's last page for its scroll bar
                // at every change the layout reports: once before a turn is
                // enough.
                const QSignalBlocker quiet(pLayout);
                m_bCounted = true;
                end.movePosition(QTextCursor::End);
                end.insertText(FromShown(lines), QTextCharFormat());
                m_bCounted = false;
            }
            CountLines(pDoc->findBlock(nPosition), lines);
            nAt = nEnd;
            if (busy.IsDue() || nAt == all.size()) {
                emit pLayout->documentSizeChanged(pLayout->documentSize());
                emit pLayout->update();
                busy.Turn();
            }
        }
    }
    QTextCursor cursor(pDoc);
    for (const CTextModel::CMark& mark : shown.marks) {
        cursor.setPosition(static_cast<int>(mark.nAt));
        cursor.setPosition(static_cast<int>(mark.nAt + mark.nLength), QTextCursor::KeepAnchor);
        cursor.setCharFormat(MarkFormat(mark.cStandsFor));
        if (busy.IsDue())
            busy.Turn();
    }
    if (bUndoOff)
        pDoc->setUndoRedoEnabled(true);
    m_bSilent = false;
    moveCursor(QTextCursor::Start);
}

bool CEditView::SetTextAlphabet(ETextAlphabet alphabet, CCodePageFit* pFit) {
    if (alphabet == m_model.GetAlphabet())
        return true;
    CWaitCursor wait(GetByteLength() >= kLongText);
    if (alphabet == ETextAlphabet::codePage) {
        // The characters a code-page text can hold are shown alike in both
        // alphabets and never marked: the shown text stays as it is.
        const CCodePageFit fit = CodePageFit(GetBytes());
        if (!fit.Fits()) {
            if (pFit)
                *pFit = fit;
            return false;
        }
        m_model.SetAlphabet(alphabet);
        document()->clearUndoRedoStacks();
    } else {
        m_model.SetAlphabet(alphabet);
    }
    CountAllBlocks();
    InvalidateCmdUI();
    return true;
}

std::size_t CEditView::GetByteLength() const {
    const QTextDocument* pDoc = document();
    auto breaks = static_cast<std::size_t>(pDoc->blockCount() - 1);
    if (m_pTally)
        return *m_pTally + 2 * breaks;
    // Every character shown stands for one byte and every paragraph break for
    // two; characterCount() counts each break once and one final one.
    auto chars = static_cast<std::size_t>(pDoc->characterCount() - 1);
    return chars + breaks;
}

std::size_t CEditView::SelectionByteLength(const QTextCursor& cursor) const {
    if (!cursor.hasSelection())
        return 0;
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    if (!m_pTally)
        return static_cast<std::size_t>(end - start) +
               static_cast<std::size_t>(document()->findBlock(end).blockNumber() -
                                        document()->findBlock(start).blockNumber());
    // The blocks wholly selected have their counts; only the partly selected
    // ones at either end are counted here.
    std::size_t n = 0;
    for (QTextBlock block = document()->findBlock(start);
         block.isValid() && block.position() <= end; block = block.next()) {
        const int nStart = block.position();
        const int nBreak = nStart + block.length() - 1;
        const auto* pData = static_cast<const CBlockBytes*>(block.userData());
        if (nStart >= start && nBreak <= end && pData && pData->Tally() == m_pTally.get())
            n += pData->Get();
        else
            n += ByteLengthOfRange(std::max(start, nStart), std::min(end, nBreak));
        if (nBreak >= start && nBreak < end && block.next().isValid())
            n += 2;
    }
    return n;
}

std::string CEditView::GetSelectedBytes() const {
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return {};
    return BytesOfRange(cursor.selectionStart(), cursor.selectionEnd());
}

bool CEditView::Fits(std::size_t nNewBytes) const {
    std::size_t kept = GetByteLength() - SelectionByteLength(textCursor());
    return m_model.Fits(kept, nNewBytes);
}

void CEditView::InsertShown(QTextCursor& cursor, std::string_view bytes) {
    const CTextModel::CShown shown = m_model.ShownFromBytes(bytes);
    // Always with a format of its own: the cursor's would be the one of the
    // character before it, a mark perhaps.
    if (shown.marks.empty()) {
        cursor.insertText(FromShown(shown.strText), QTextCharFormat());
        return;
    }
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    std::size_t nAt = 0;
    const std::u16string_view all = shown.strText;
    for (const CTextModel::CMark& mark : shown.marks) {
        if (mark.nAt > nAt)
            cursor.insertText(FromShown(all.substr(nAt, mark.nAt - nAt)), QTextCharFormat());
        cursor.insertText(FromShown(all.substr(mark.nAt, mark.nLength)),
                          MarkFormat(mark.cStandsFor));
        nAt = mark.nAt + mark.nLength;
    }
    if (nAt < all.size())
        cursor.insertText(FromShown(all.substr(nAt)), QTextCharFormat());
    cursor.endEditBlock();
}

bool CEditView::ReplaceSelectionBytes(std::string_view bytes) {
    if (!Fits(bytes.size())) {
        MessageBeep();
        return false;
    }
    QTextCursor cursor = textCursor();
    if (IsLongChange(cursor, bytes))
        ReplaceInPieces(cursor, bytes);
    else
        InsertShown(cursor, bytes);
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

bool CEditView::IsLongChange(const QTextCursor& cursor, std::string_view bytes) const {
    // A position stands for one to three bytes (see BytesOfRange).
    const auto nSelected =
        static_cast<std::size_t>(cursor.selectionEnd() - cursor.selectionStart());
    return bytes.size() >= kLongText || 2 * nSelected >= kLongText;
}

void CEditView::ReplaceInPieces(QTextCursor& cursor, std::string_view bytes) {
    CBusySteps busy(true);
    QTextDocument* pDoc = document();
    const int nBefore = pDoc->availableUndoSteps();
    // Each piece an edit block of its own, so that none merges with a change
    // before it; together they are one group for Undo.
    const int nStart = cursor.selectionStart();
    constexpr int kPiece = 64 * 1024;
    // The selection goes from its end back, whole lines at a time (a line
    // longer than a piece in one), so that no line is counted twice.
    for (int nEnd = cursor.selectionEnd(); nEnd > nStart;) {
        const int nFrom =
            std::max(nStart, pDoc->findBlock(std::max(nStart, nEnd - kPiece)).position());
        QTextCursor piece(pDoc);
        piece.setPosition(nFrom);
        piece.setPosition(nEnd, QTextCursor::KeepAnchor);
        piece.beginEditBlock();
        piece.removeSelectedText();
        piece.endEditBlock();
        nEnd = nFrom;
        if (busy.IsDue())
            busy.Turn();
    }
    cursor.setPosition(nStart);
    // Then the bytes go in after it, in pieces that end after a line break.
    constexpr std::size_t kBytePiece = 128 * 1024;
    for (std::size_t nAt = 0; nAt < bytes.size();) {
        std::size_t nEnd = bytes.find("\r\n", std::min(nAt + kBytePiece, bytes.size()) - 1);
        nEnd = nEnd == std::string_view::npos ? bytes.size() : nEnd + 2;
        cursor.beginEditBlock();
        InsertShown(cursor, bytes.substr(nAt, nEnd - nAt));
        cursor.endEditBlock();
        nAt = nEnd;
        if (busy.IsDue())
            busy.Turn();
    }
    if (const int nAfter = pDoc->availableUndoSteps(); nAfter > nBefore + 1)
        m_undoGroups.push_back({nBefore, nAfter});
}

void CEditView::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreTextPayload(ar, GetBytes(), m_model.GetAlphabet());
    } else {
        std::string text = LoadTextPayload(ar, m_model.GetAlphabet());
        SetBytes(text);
    }
}

void CEditView::DeleteContents() {
    SetBytes({});
}

bool CEditView::CanUndo() const {
    return document()->isUndoAvailable();
}

void CEditView::OnEditUndo() {
    Undo();
}

void CEditView::Undo() {
    const QTextDocument* pDoc = document();
    const int nDepth = pDoc->availableUndoSteps();
    while (!m_undoGroups.empty() && m_undoGroups.back().nAfter > nDepth)
        m_undoGroups.pop_back();
    if (m_undoGroups.empty() || m_undoGroups.back().nAfter != nDepth) {
        undo();
        return;
    }
    const CUndoGroup group = m_undoGroups.back();
    m_undoGroups.pop_back();
    CBusySteps busy(true);
    for (int nNow = nDepth; nNow > group.nBefore && pDoc->isUndoAvailable();) {
        undo();
        const int nWas = std::exchange(nNow, pDoc->availableUndoSteps());
        if (nNow >= nWas)
            break; // nothing more to take back
        if (busy.IsDue())
            busy.Turn();
    }
}
void CEditView::OnEditCut() {
    if (!textCursor().hasSelection())
        return;
    CopySelectionToClipboard();
    ReplaceSelectionBytes({});
}
void CEditView::OnEditCopy() {
    if (textCursor().hasSelection())
        CopySelectionToClipboard();
}
void CEditView::OnEditPaste() {
    paste();
}
void CEditView::OnEditSelectAll() {
    selectAll();
}
void CEditView::OnEditClear() {
    textCursor().removeSelectedText();
}

void CEditView::OnUpdateByRule(CCmdUI* pCmdUI) {
    EnableRule rule = EnableRule::handled;
    if (CFrameWnd* pFrame = GetParentFrame())
        if (const CommandEntry* pEntry = pFrame->GetCommandTable().Find(pCmdUI->m_nID))
            rule = pEntry->rule;
    switch (rule) {
    case EnableRule::handled:
        pCmdUI->Enable(true);
        break;
    case EnableRule::canUndo:
        pCmdUI->Enable(CanUndo());
        break;
    case EnableRule::hasSelection:
        pCmdUI->Enable(HasSelection());
        break;
    case EnableRule::clipboardHasText:
        // Asking the clipboard's owner waits on the display server.
        if (CFrameWnd* pFrame = GetParentFrame(); pFrame && pFrame->IsBeforeFirstFrame())
            pCmdUI->Enable(false);
        else
            pCmdUI->Enable(ClipboardHasText());
        break;
    case EnableRule::hasText:
        pCmdUI->Enable(!IsEmpty());
        break;
    case EnableRule::hasTextAndSearch:
        pCmdUI->Enable(!IsEmpty() && HasSearchText());
        break;
    }
}

void CEditView::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (IsCommandKey(event)) {
        // A command's key whose command is disabled does nothing here either.
        event->accept();
        return;
    }
    const int key = event->key();
    const auto mods = event->modifiers();
    const bool bCommandKey = mods & (Qt::ControlModifier | Qt::MetaModifier);
    if ((key == Qt::Key_Delete || key == Qt::Key_Backspace) && IsLongChange(textCursor(), {}) &&
        textCursor().hasSelection()) {
        ReplaceSelectionBytes({}); // a long selection goes in pieces
        event->accept();
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !bCommandKey) {
        // Every line break typed is one CR LF (Shift+Enter included).
        ReplaceSelectionBytes("\r\n");
        event->accept();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && !bCommandKey) {
        bool bPrintable = true;
        for (QChar ch : text)
            if (!(ch.isPrint() || ch.isSurrogate() || ch == QLatin1Char('\t')))
                bPrintable = false;
        if (bPrintable) {
            ReplaceSelectionBytes(m_model.BytesFromOutside(View16(text)));
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

bool CEditView::IsCommandKey(const QKeyEvent* event) const {
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame)
        return false; // a field outside any frame keeps all its own keys
    // Every keystroke asks, twice: the keys are gathered once per table.
    static std::map<const CommandTable*, std::vector<QKeyCombination>> s_keys;
    const CommandTable* pTable = &pFrame->GetCommandTable();
    auto it = s_keys.find(pTable);
    if (it == s_keys.end()) {
        std::vector<QKeyCombination> keys;
        // The field's own bindings for clipboard, undo, redo and select all
        // are commands: only the frame's table gives them keys.
        for (auto standard : {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut,
                              QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll})
            for (const QKeySequence& k : QKeySequence::keyBindings(standard))
                if (k.count() == 1)
                    keys.push_back(k[0]);
        for (const CommandEntry& entry : pTable->commands)
            if (entry.pszKeys && *entry.pszKeys)
                for (const QKeySequence& k : QKeySequence::listFromString(
                         QString::fromLatin1(entry.pszKeys), QKeySequence::PortableText))
                    if (k.count() == 1)
                        keys.push_back(k[0]);
        it = s_keys.emplace(pTable, std::move(keys)).first;
    }
    // As QKeyEvent::matches compares: without the keypad and group switch.
    const QKeyCombination pressed(event->modifiers() &
                                      ~(Qt::KeypadModifier | Qt::GroupSwitchModifier),
                                  static_cast<Qt::Key>(event->key()));
    return std::find(it->second.begin(), it->second.end(), pressed) != it->second.end();
}

bool CEditView::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* pKey = static_cast<QKeyEvent*>(event);
        if (IsCommandKey(pKey)) {
            // Leave the key to the frame's shortcut, with the enable states
            // of this moment; a disabled command's key then comes back as a
            // key press and is swallowed there.
            if (CFrameWnd* pFrame = GetParentFrame()) {
                pFrame->EndFirstFrameWait();
                pFrame->UpdateCmdUI();
            }
            pKey->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CEditView::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    // The view is part of every frame the window shows.
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->EndFirstFrameWait();
}

void CEditView::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // What an input method commits enters as typed text does.
    const std::string bytes = m_model.BytesFromOutside(View16(event->commitString()));
    const CTextModel::CShown shown = m_model.ShownFromBytes(bytes);
    QInputMethodEvent converted(event->preeditString(), event->attributes());
    const bool bFits = Fits(bytes.size());
    if (bFits && shown.marks.empty())
        converted.setCommitString(FromShown(shown.strText), event->replacementStart(),
                                  event->replacementLength());
    else if (!bFits)
        MessageBeep();
    QPlainTextEdit::inputMethodEvent(&converted);
    if (bFits && !shown.marks.empty())
        ReplaceSelectionBytes(bytes); // characters that need their marks
    event->accept();
}

bool CEditView::canInsertFromMimeData(const QMimeData* source) const {
    if (CFrameWnd::DropHoldsLocalFiles(source, nullptr))
        return false; // files open, their names are no text to insert
    return CEditClipboard::HoldsText(source);
}

void CEditView::dragEnterEvent(QDragEnterEvent* event) {
    // Ignored here, the drag goes on to the frame, which opens the file.
    if (GetParentFrame() && CFrameWnd::DropHoldsLocalFiles(event->mimeData(), nullptr)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void CEditView::dragMoveEvent(QDragMoveEvent* event) {
    if (GetParentFrame() && CFrameWnd::DropHoldsLocalFiles(event->mimeData(), nullptr)) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void CEditView::contextMenuEvent(QContextMenuEvent* event) {
    CFrameWnd* pFrame = GetParentFrame();
    if (!pFrame) {
        QPlainTextEdit::contextMenuEvent(event);
        return;
    }
    // The frame's own actions: the same route, enable rules and keys as the
    // Edit menu, in its order.
    pFrame->UpdateCmdUI();
    QMenu menu(this);
    for (int nID : {ID_EDIT_UNDO, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                    ID_SEPARATOR, ID_EDIT_SELECT_ALL}) {
        if (nID == ID_SEPARATOR)
            menu.addSeparator();
        else if (QAction* pAction = pFrame->GetAction(nID))
            menu.addAction(pAction);
    }
    event->accept();
    menu.exec(event->globalPos());
}

void CEditView::insertFromMimeData(const QMimeData* source) {
    if (!source || isReadOnly())
        return;
    if (const std::optional<std::string> bytes = CEditClipboard::BytesFrom(source, m_model))
        ReplaceSelectionBytes(*bytes); // refused whole when it does not fit
}

QMimeData* CEditView::createMimeDataFromSelection() const {
    // Also what a drag or the X selection carries.
    QMimeData* pData = CEditClipboard::MakeData(GetSelectedBytes(), m_model);
    MarkCopy(*pData);
    return pData;
}

void CEditView::changeEvent(QEvent* event) {
    // A new font or palette changes no byte of the text.
    m_bSilent = true;
    QPlainTextEdit::changeEvent(event);
    m_bSilent = false;
    if (event->type() == QEvent::FontChange)
        ApplyTabStops();
    else if (event->type() == QEvent::PaletteChange)
        KeepSelectionVisible();
}

qreal CEditView::TabStopDistance(const QFont& font, QPaintDevice* pDevice) {
    const qreal stop = 8.0 * QFontMetrics(font, pDevice).averageCharWidth();
    // The view's own layout has no paint device, and Qt scales the distance
    // only by a device's resolution: on the screen the stops fall where they
    // are put, and no layout is needed to find that out (laying the probe out
    // at start-up would shape text before the window has any to show).
    if (!pDevice)
        return stop;
    // Where a layout puts the character after one tab at a known distance
    // tells the factor it applies to every tab position.
    constexpr qreal kProbe = 1000.0;
    QTextLayout probe(QStringLiteral("\tx"), font, pDevice);
    QTextOption option;
    option.setTabStopDistance(kProbe);
    probe.setTextOption(option);
    probe.beginLayout();
    QTextLine line = probe.createLine();
    qreal scale = 1.0;
    if (line.isValid()) {
        line.setLineWidth(1e9);
        const qreal x = line.cursorToX(1);
        if (x > 0)
            scale = x / kProbe;
    }
    probe.endLayout();
    return stop / scale;
}

void CEditView::ApplyTabStops() {
    setTabStopDistance(TabStopDistance(font(), nullptr));
}

void CEditView::KeepSelectionVisible() {
    QPalette pal = palette();
    bool bChanged = false;
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        QColor active = pal.color(QPalette::Active, role);
        if (pal.color(QPalette::Inactive, role) != active) {
            pal.setColor(QPalette::Inactive, role, active);
            bChanged = true;
        }
    }
    if (bChanged)
        setPalette(pal);
}

void CEditView::InvalidateCmdUI() const {
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->InvalidateCmdUI();
}

void CEditView::OnContentsChange(int position, int charsRemoved, int charsAdded) {
    if (m_pTally && !m_bCounted)
        CountBlocks(position, position + charsAdded);
    if (const bool bEmpty = IsEmpty(); bEmpty != m_bWasEmpty) {
        m_bWasEmpty = bEmpty;
        InvalidateCmdUI();
    }
    if (m_bSilent || (charsRemoved == 0 && charsAdded == 0))
        return;
    if (CDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag(true);
}
