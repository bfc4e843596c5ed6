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
// No word wrap, tab stops every 8 average character widths, the selection
// kept visible while the field lacks the focus, and every change to the text
// sets the document's modified flag.

#include "CView.h"
#include "DocumentFile.h"

#include <QPlainTextEdit>
#include <string>
#include <string_view>

class CEditView : public QPlainTextEdit, public CView, public ITextPayload {
    Q_OBJECT
public:
    // The clipboard format that carries the raw bytes.
    static const char* const kByteMimeType;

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

    // The text payload of the document file (StoreTextPayload /
    // LoadTextPayload): a failed read leaves the text as it was.
    void Serialize(CArchive& ar) override;

    // Empties the text (File New).
    void DeleteContents() override;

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
    // Whether a search text was entered before (Find Next's rule); the find
    // and replace commands set it.
    virtual bool HasSearchText() const { return false; }

    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;
    void changeEvent(QEvent* event) override;

private:
    // Bytes the selection of `cursor` stands for.
    std::size_t SelectionByteLength(const QTextCursor& cursor) const;
    bool Fits(std::size_t nNewBytes) const;
    void ApplyTabStops();
    void KeepSelectionVisible();
    void OnContentsChange(int position, int charsRemoved, int charsAdded);

    std::size_t m_nLimitText;
    bool m_bSilent = false;
};
