#pragma once
// CEditView: a view that is a multi-line edit field holding the document's
// text byte for byte (EditText.h tells how bytes are shown).
//
// The field holds at most GetLimitText() bytes (43008), counting a line break
// as 2: typing, pasting, dropping and input-method text that would pass it
// is refused whole, with a beep. Text from outside is converted to the code
// page as it enters ('?' for what it lacks; every line break one CR LF), so
// what is shown is always what will be saved. Copy and cut put the raw bytes
// on the clipboard in a private format beside plain text for other programs,
// so a paste inside the editor gives back exactly the same bytes.
//
// Secret copies: while the document says its text is secret
// (CDocument::IsContentSecret, asked at each Cut and Copy), what goes on the
// clipboard also carries kSecretHintMimeType with the value "secret", which
// clipboard managers honour by keeping no history of it. With
// SetClipboardClearSeconds(N > 0) the view empties the clipboard N seconds
// after such a copy, and when the program quits, each time only while the
// clipboard still holds that very copy: whatever was copied since, here or
// in another program, stays.
//
// No word wrap, tab stops every 8 average character widths, the selection
// kept visible while the field lacks the focus, and every change to the text
// sets the document's modified flag.
//
// Search (CEditViewFind.cpp): Find and Replace open one modeless dialog at a
// time; the search text, the replacement, the direction and match case carry
// over from one search to the next for the whole program. Printing
// (CEditViewPrint.cpp, over the application's printer in the printing
// module): the text page by page, long lines wrapped at the page's width,
// with a progress box whose Cancel stops the job.
//
// Keys: the frame's shortcut keys reach their commands even while the field
// has the focus, and the field's own bindings for commands the frame does not
// carry (redo, select all) do nothing; only its editing keys remain its own.
// Its context menu holds the frame's own Undo, Cut, Copy, Paste and Select
// All, with the frame's enable states and the keys the frame's menu shows.
// Files dragged from a file manager are left to the frame, which opens them;
// dropped text is inserted under the same capacity rule as typing.

#include "platform/file/TextPayload.h"
#include "platform/window/CView.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <string>
#include <string_view>

class CFindReplaceDialog;
class QPaintDevice;
class QMimeData;
class QTimer;
struct PrintText;

class CEditView : public QPlainTextEdit, public CView, public ITextPayload {
    Q_OBJECT
public:
    // The clipboard format that carries the raw bytes.
    static const char* const kByteMimeType;
    // The format that asks clipboard managers to keep no history of a copy.
    static const char* const kSecretHintMimeType;

    CEditView();
    ~CEditView() override;

    QWidget* GetWidget() override { return this; }

    // The whole text as bytes.
    std::string GetBytes() const;
    // Replaces the whole text with `bytes` (no more than the limit); clears
    // undo; leaves the document's modified flag alone.
    void SetBytes(std::string_view bytes);
    // The text's length in bytes, without converting the text.
    std::size_t GetByteLength() const;
    // The selection as bytes.
    std::string GetSelectedBytes() const;

    // Replaces the selection with `bytes` when the result fits the limit;
    // otherwise beeps and changes nothing. Returns whether it inserted.
    bool ReplaceSelectionBytes(std::string_view bytes);

    std::size_t GetLimitText() const { return m_nLimitText; }

    // Seconds after a secret copy until the clipboard is emptied; 0 (the
    // default, and what a negative value means) never empties it.
    void SetClipboardClearSeconds(int nSeconds);
    int GetClipboardClearSeconds() const { return m_nClipboardClearSeconds; }

    // The text payload of the document file (StoreTextPayload /
    // LoadTextPayload): a failed read leaves the text as it was.
    void Serialize(CArchive& ar) override;

    // Empties the text (File New).
    void DeleteContents() override;

    // The search all edit views share: what the last Find or Replace asked
    // for. Before the first search: nothing entered, direction up, match
    // case off.
    struct FindState {
        QString strFind;                   // as typed in the dialog
        QString strReplace;                // as typed in the dialog
        bool bCase = false;                // match case
        bool bNext = false;                // search down
        bool bEntered = false;             // a search text was entered in a dialog
        QPointer<CFindReplaceDialog> pDlg; // the open dialog, at most one
    };
    static FindState& GetFindState();

    // Looks for `strFind` (text as typed: characters of the code page) from
    // the selection, down (bNext) or up, without wrapping around. Found: the
    // match is selected and shown; not found: the standard beep and nothing
    // changes. Returns whether it found.
    bool FindText(const QString& strFind, bool bNext, bool bCase);
    // Replaces every match of `strFind` from the start of the text with
    // `strReplace` as one undoable change. When the result would pass the
    // capacity, or nothing matches, it beeps and changes nothing. Returns the
    // number of replacements.
    int ReplaceAll(const QString& strFind, const QString& strReplace, bool bCase);

    // The number of pages the text takes on the application's printer
    // (CWinApp::GetPrinter); -1 when printing is not available.
    int CountPages() const;

    // The tab-stop distance to give a text layout of `font` on `pDevice`
    // (nullptr: the screen) so that its stops fall every 8 average character
    // widths of that font on that device. Qt scales the distance it is given
    // by the device's resolution over its default one; this undoes that.
    static qreal TabStopDistance(const QFont& font, QPaintDevice* pDevice);

    // Enable rules of the edit commands.
    bool CanUndo() const;
    bool HasSelection() const { return textCursor().hasSelection(); }
    bool ClipboardHasText() const;
    bool IsEmpty() const { return GetByteLength() == 0; }

protected:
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
    // Puts the selection on the clipboard (Cut and Copy); a secret copy is
    // marked and remembered for emptying.
    void CopySelectionToClipboard();
    // Empties the clipboard while it still holds the remembered secret copy.
    void ClearSecretCopy();
    bool IsSecretCopy() const;

    // Bytes the selection of `cursor` stands for.
    std::size_t SelectionByteLength(const QTextCursor& cursor) const;
    bool Fits(std::size_t nNewBytes) const;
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

    std::size_t m_nLimitText;
    bool m_bSilent = false;
    bool m_bWasEmpty = true; // whether the text was empty at the last change
    // Whether the clipboard holds text, kept up to date from the clipboard's
    // change signal: asking the clipboard itself is a round trip to the
    // display server, too slow for every idle update.
    mutable int m_nClipboardHasText = -1; // -1: not known yet
    int m_nClipboardClearSeconds = 0;
    // The last secret copy while it is on the clipboard: the clipboard
    // deletes it when anything else takes its place.
    QPointer<QMimeData> m_pSecretCopy;
    QTimer* m_pClearTimer = nullptr;
};
