#pragma once
// CEditView: a view that is a multi-line edit field holding the document's
// text byte for byte, in the alphabet of the document's format (CTextModel
// tells how bytes are shown and what text that comes in becomes).
//
// The field holds at most GetLimitText() bytes (43008 of code-page text,
// 16777216 of UTF-8), counting a line break as 2: typing, pasting, dropping
// and input-method text that would pass it is refused whole, with a beep.
// Text from outside is converted to the alphabet as it enters (code page:
// '?' for what it lacks; every line break one CR LF), so what is shown is
// always what will be saved. The bytes are counted as the text changes, line
// by line, never by converting the whole text. Copy and cut go through the
// clipboard part (CEditClipboard): raw bytes beside plain text; what else a
// copy carries and how long it stays on the clipboard, a derived view says
// (MarkCopy, GetCopyClearSeconds, asked at each Cut, Copy and drag).
//
// No word wrap, tab stops every 8 average character widths, the selection
// kept visible while the field lacks the focus, and every change to the text
// sets the document's modified flag.
//
// Search (CEditViewFind.cpp): Find and Replace open one modeless dialog at a
// time; the search text, the replacement, the direction and match case are
// the application's (CWinApp::GetSearchState) and carry over from one search
// to the next. Printing (CEditViewPrint.cpp, over the application's printer
// in the printing module): the text page by page, long lines wrapped at the
// page's width, with a progress box whose Cancel stops the job.
//
// Keys: the frame's shortcut keys reach their commands even while the field
// has the focus, and the field's own bindings for commands the frame does not
// carry (redo, select all) do nothing; only its editing keys remain its own.
// Its context menu holds the frame's own Undo, Cut, Copy, Paste and Select
// All, with the frame's enable states and the keys the frame's menu shows.
// Files dragged from a file manager are left to the frame, which opens them;
// dropped text is inserted under the same capacity rule as typing.

#include "platform/file/CTextModel.h"
#include "platform/file/TextPayload.h"
#include "platform/window/CEditClipboard.h"
#include "platform/window/CSearchState.h"
#include "platform/window/CView.h"

#include <QPlainTextEdit>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QPaintDevice;
class QMimeData;
class QTextBlock;
class QTextCursor;
struct PrintText;

class CEditView : public QPlainTextEdit, public CView, public ITextPayload {
    Q_OBJECT
public:
    // The clipboard formats (CEditClipboard).
    static QString ByteMimeType() { return CEditClipboard::ByteMimeType(); }

    CEditView();
    ~CEditView() override;

    QWidget* GetWidget() override { return this; }

    // The whole text as bytes.
    std::string GetBytes() const;
    // Replaces the whole text with `bytes` (no more than the limit); clears
    // undo; leaves the document's modified flag alone. A long text goes in
    // piece by piece, the window repainting between pieces (CBusySteps).
    void SetBytes(std::string_view bytes);
    // The text's length in bytes, without converting the text.
    std::size_t GetByteLength() const;
    // The selection as bytes.
    std::string GetSelectedBytes() const;

    // Replaces the selection with `bytes` when the result fits the limit;
    // otherwise beeps and changes nothing. Returns whether it inserted.
    bool ReplaceSelectionBytes(std::string_view bytes);

    std::size_t GetLimitText() const { return m_model.GetCapacity(); }
    const CTextModel& GetTextModel() const { return m_model; }

    // The text payload of the document file (StoreTextPayload /
    // LoadTextPayload) in the text's alphabet: a failed read leaves the text
    // as it was.
    void Serialize(CArchive& ar) override;

    // The text's alphabet. Into UTF-8 the characters stay as they are (and
    // the undo history with them); into the code page only when every
    // character has its byte and the bytes fit 43008, which clears the undo
    // history, so that no undo brings back what the code page lacks.
    ETextAlphabet GetTextAlphabet() const override { return m_model.GetAlphabet(); }
    // The text's own length: what Serialize writes, counted without
    // converting the text.
    std::size_t GetTextLengthBound() const override { return GetByteLength(); }
    bool SetTextAlphabet(ETextAlphabet alphabet, CCodePageFit* pFit = nullptr) override;

    // Empties the text (File New).
    void DeleteContents() override;

    // The search this view uses: the application's, or without an
    // application one of its own.
    CSearchState& GetSearchState() const;

    // Looks for `strFind` (text as typed: characters of the alphabet) from
    // the selection, down (bNext) or up, without wrapping around. Found: the
    // match is selected and shown; not found: the standard beep and nothing
    // changes. Returns whether it found.
    bool FindText(const QString& strFind, bool bNext, bool bCase);
    // Replaces every match of `strFind` from the start of the text with
    // `strReplace` as one undoable change. When the result would pass the
    // capacity, or nothing matches, it beeps and changes nothing. Returns the
    // number of replacements. In a long text the replacements go in pieces,
    // the window repainting between them; Undo takes them back together.
    int ReplaceAll(const QString& strFind, const QString& strReplace, bool bCase);

    // The number of pages the text takes on the application's printer
    // (CWinApp::GetPrinter); -1 when printing is not available.
    int CountPages() const;

    // The tab-stop distance to give a text layout of `font` on `pDevice`
    // (nullptr: the screen) so that its stops fall every 8 average character
    // widths of that font on that device. Qt scales the distance it is given
    // by the device's resolution over its default one; this undoes that (the
    // screen's layouts are not scaled: there it is the distance itself).
    static qreal TabStopDistance(const QFont& font, QPaintDevice* pDevice);

    // Edit, Undo: takes back the last change, a Replace All whole (piece by
    // piece, the window repainting between pieces, as it was made).
    void Undo();

    // Enable rules of the edit commands.
    bool CanUndo() const;
    bool HasSelection() const { return textCursor().hasSelection(); }
    bool ClipboardHasText() const { return m_pClipboard->HasText(); }
    bool IsEmpty() const { return GetByteLength() == 0; }

protected:
    // The application's clipboard policy. MarkCopy adds what a copy, a drag
    // or the X selection of the selected text carries beside the text's own
    // formats (nothing, here). GetCopyClearSeconds: the seconds after a Cut
    // or Copy until the clipboard is emptied again, while it still holds
    // that copy (0, here: never).
    virtual void MarkCopy(QMimeData& copy) const;
    virtual int GetCopyClearSeconds() const { return 0; }

    // The edit commands.
    void OnEditUndo();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnEditSelectAll();
    void OnEditClear();
    // Enables the command by its command-table rule.
    void OnUpdateByRule(CCmdUI* pCmdUI);
    // Search, Find / Find Next / Replace and the dialog's buttons.
    void OnEditFind();
    void OnEditReplace();
    void OnEditRepeat();
    void OnFindNext();
    void OnReplaceSel();
    void OnReplaceAll();
    // File, Print and File, Print Preview.
    void OnFilePrint();
    void OnFilePrintPreview();
    // What the printing module lays out: the text, the font and the title,
    // with the screen's tab-stop rule (TabStopDistance).
    PrintText GetPrintText() const;

    // Whether a search text was entered before (Find Next's rule); the find
    // and replace commands set it.
    virtual bool HasSearchText() const;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    // Puts the selection on the clipboard (Cut and Copy).
    void CopySelectionToClipboard();

    // The bytes that the text from `from` to `to` (positions) stands for,
    // and their number, read block by block.
    std::string BytesOfRange(int from, int to) const;
    // Whether the text may hold marked characters (those shown in place of
    // another).
    bool HasMarks() const;
    std::size_t ByteLengthOfRange(int from, int to) const;
    // Bytes the selection of `cursor` stands for.
    std::size_t SelectionByteLength(const QTextCursor& cursor) const;
    bool Fits(std::size_t nNewBytes) const;
    // Shown text of `bytes` into the text at `cursor`, replacing its
    // selection, with the marks it needs (CTextModel).
    void InsertShown(QTextCursor& cursor, std::string_view bytes);
    // Whether replacing the selection of `cursor` with `bytes` is long work;
    // ReplaceInPieces does it then, in edit blocks that the window repaints
    // between and Undo takes back as one.
    bool IsLongChange(const QTextCursor& cursor, std::string_view bytes) const;
    void ReplaceInPieces(QTextCursor& cursor, std::string_view bytes);
    // The shown text of a dialog field; nothing when the code page lacks one
    // of its characters, so that no text can contain it.
    std::optional<QString> ShownFromField(const QString& text) const;
    std::size_t ByteLengthOfShown(const QString& shown) const;
    // Counts the bytes of the blocks from the one at `position` to the one
    // at `end` again (UTF-8 text).
    void CountBlocks(int position, int end);
    // Counts the blocks from `block` on as the lines of `lines`, unmarked
    // shown text that has just gone in there (the blocks of marked
    // characters are counted again as their marks are set).
    void CountLines(QTextBlock block, std::u16string_view lines);
    void CountAllBlocks();
    void ApplyTabStops();
    void KeepSelectionVisible();
    void OnContentsChange(int position, int charsRemoved, int charsAdded);
    // Tells the frame that what an enable rule looks at changed.
    void InvalidateCmdUI() const;
    void OnFindReplace(bool bFindOnly);
    // Takes the open dialog's fields into the shared search state.
    void AdoptDialogState();
    // Whether a key is one of the frame's shortcut keys, or one of the
    // field's bindings for a command the frame does not carry.
    bool IsCommandKey(const QKeyEvent* event) const;

    // A change made of several undo steps that Undo takes back together:
    // the undo stack's depth (QTextDocument::availableUndoSteps) before and
    // after it.
    struct CUndoGroup {
        int nBefore = 0;
        int nAfter = 0;
    };

    CTextModel m_model;
    // The groups on the undo stack, the last one on top; one whose depth the
    // stack went below is gone.
    std::vector<CUndoGroup> m_undoGroups;
    // The bytes of UTF-8 text, kept per block as the text changes (each
    // block's count leaves the sum when the block goes).
    std::shared_ptr<std::size_t> m_pTally;
    CEditClipboard* m_pClipboard = nullptr;
    // Without an application the view keeps its own search.
    mutable std::unique_ptr<CSearchState> m_pOwnSearch;
    bool m_bSilent = false;
    bool m_bCounted = false; // the change's blocks are counted by its maker
    bool m_bWasEmpty = true; // whether the text was empty at the last change
};
