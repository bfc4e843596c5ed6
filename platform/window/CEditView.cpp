#include "platform/window/CEditView.h"

#include "platform/window/AfxText.h"

#include "platform/file/CArchive.h"
#include "platform/window/AfxRes.h"
#include "platform/window/CDocument.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/EditText.h"
#include "platform/window/MessageBeep.h"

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
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <map>
#include <vector>

const char* const CEditView::kByteMimeType = "application/x-quorvane-bytes";
const char* const CEditView::kSecretHintMimeType = "x-kde-passwordManagerHint";

CEditView::CEditView() : m_nLimitText(kMaxTextLength) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFrameShape(QFrame::StyledPanel);
    setUndoRedoEnabled(true);
    setTabChangesFocus(false);
    setAccessibleName(AfxText(TextId::editText));
    ApplyTabStops();
    KeepSelectionVisible();
    connect(document(), &QTextDocument::contentsChange, this, &CEditView::OnContentsChange);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        m_nClipboardHasText = -1;
        InvalidateCmdUI();
    });
    // What the enable rules look at; each signal comes only when its answer
    // flips, so a typed key changes nothing here.
    connect(this, &QPlainTextEdit::copyAvailable, this, &CEditView::InvalidateCmdUI);
    connect(this, &QPlainTextEdit::undoAvailable, this, &CEditView::InvalidateCmdUI);
    m_pClearTimer = new QTimer(this);
    m_pClearTimer->setSingleShot(true);
    connect(m_pClearTimer, &QTimer::timeout, this, &CEditView::ClearSecretCopy);
    // At exit the platform may hand what the program owns on the clipboard
    // to a clipboard manager: a secret copy is taken off first.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &CEditView::ClearSecretCopy);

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
    if (QCoreApplication::instance())
        ClearSecretCopy();
}

void CEditView::SetClipboardClearSeconds(int nSeconds) {
    // QTimer counts milliseconds in an int.
    m_nClipboardClearSeconds = std::clamp(nSeconds, 0, std::numeric_limits<int>::max() / 1000);
}

bool CEditView::IsSecretCopy() const {
    const CDocument* pDoc = GetDocument();
    return pDoc && pDoc->IsContentSecret();
}

void CEditView::CopySelectionToClipboard() {
    QMimeData* pData = createMimeDataFromSelection();
    const bool bSecret = IsSecretCopy();
    QApplication::clipboard()->setMimeData(pData);
    if (bSecret && m_nClipboardClearSeconds > 0) {
        m_pSecretCopy = pData;
        m_pClearTimer->start(m_nClipboardClearSeconds * 1000);
    } else {
        m_pSecretCopy = nullptr;
        m_pClearTimer->stop();
    }
}

void CEditView::ClearSecretCopy() {
    m_pClearTimer->stop();
    if (!m_pSecretCopy)
        return;
    QClipboard* pClipboard = QApplication::clipboard();
    // The clipboard hands back its own data while this program owns it; once
    // another program has taken it over, it answers with that one's.
    if (pClipboard->mimeData() == m_pSecretCopy.data())
        pClipboard->clear();
    m_pSecretCopy = nullptr;
}

std::string CEditView::GetBytes() const {
    // toRawText, not toPlainText: the latter turns U+00A0 into a space. Its
    // paragraph separators are the line breaks.
    return edittext::BytesFromDisplay(document()->toRawText());
}

void CEditView::SetBytes(std::string_view bytes) {
    m_bSilent = true;
    setPlainText(edittext::DisplayFromBytes(bytes));
    m_bSilent = false;
    moveCursor(QTextCursor::Start);
}

std::size_t CEditView::GetByteLength() const {
    // Every character shown stands for one byte and every paragraph break for
    // two; characterCount() counts each break once and one final one.
    const QTextDocument* pDoc = document();
    auto chars = static_cast<std::size_t>(pDoc->characterCount() - 1);
    auto breaks = static_cast<std::size_t>(pDoc->blockCount() - 1);
    return chars + breaks;
}

std::size_t CEditView::SelectionByteLength(const QTextCursor& cursor) const {
    if (!cursor.hasSelection())
        return 0;
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    int breaks =
        document()->findBlock(end).blockNumber() - document()->findBlock(start).blockNumber();
    return static_cast<std::size_t>(end - start) + static_cast<std::size_t>(breaks);
}

std::string CEditView::GetSelectedBytes() const {
    return edittext::BytesFromDisplay(textCursor().selectedText());
}

bool CEditView::Fits(std::size_t nNewBytes) const {
    std::size_t kept = GetByteLength() - SelectionByteLength(textCursor());
    return kept + nNewBytes <= m_nLimitText;
}

bool CEditView::ReplaceSelectionBytes(std::string_view bytes) {
    if (!Fits(bytes.size())) {
        MessageBeep();
        return false;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(edittext::DisplayFromBytes(bytes));
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

void CEditView::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        StoreTextPayload(ar, GetBytes());
    } else {
        std::string text = LoadTextPayload(ar);
        SetBytes(text);
    }
}

void CEditView::DeleteContents() {
    SetBytes({});
}

bool CEditView::CanUndo() const {
    return document()->isUndoAvailable();
}

bool CEditView::ClipboardHasText() const {
    if (m_nClipboardHasText < 0) {
        const QMimeData* pData = QApplication::clipboard()->mimeData();
        m_nClipboardHasText =
            pData && (pData->hasFormat(QString::fromLatin1(kByteMimeType)) || pData->hasText());
    }
    return m_nClipboardHasText != 0;
}

void CEditView::OnEditUndo() {
    undo();
}
void CEditView::OnEditCut() {
    if (!textCursor().hasSelection())
        return;
    CopySelectionToClipboard();
    QTextCursor cursor = textCursor();
    cursor.removeSelectedText();
    setTextCursor(cursor);
    ensureCursorVisible();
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
            ReplaceSelectionBytes(edittext::BytesFromOutside(text));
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
            if (CFrameWnd* pFrame = GetParentFrame())
                pFrame->UpdateCmdUI();
            pKey->ignore();
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void CEditView::inputMethodEvent(QInputMethodEvent* event) {
    if (event->commitString().isEmpty() || isReadOnly()) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    std::string bytes = edittext::BytesFromOutside(event->commitString());
    QInputMethodEvent converted(event->preeditString(), event->attributes());
    if (Fits(bytes.size()))
        converted.setCommitString(edittext::DisplayFromBytes(bytes), event->replacementStart(),
                                  event->replacementLength());
    else
        MessageBeep();
    QPlainTextEdit::inputMethodEvent(&converted);
    event->accept();
}

bool CEditView::canInsertFromMimeData(const QMimeData* source) const {
    if (CFrameWnd::DropHoldsLocalFiles(source, nullptr))
        return false; // files open, their names are no text to insert
    return source && (source->hasFormat(QString::fromLatin1(kByteMimeType)) || source->hasText());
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
    std::string bytes;
    if (source->hasFormat(QString::fromLatin1(kByteMimeType))) {
        QByteArray raw = source->data(QString::fromLatin1(kByteMimeType));
        bytes.assign(raw.constData(), static_cast<std::size_t>(raw.size()));
    } else if (source->hasText()) {
        bytes = edittext::BytesFromOutside(source->text());
    } else {
        return;
    }
    ReplaceSelectionBytes(bytes); // refused whole when it does not fit
}

QMimeData* CEditView::createMimeDataFromSelection() const {
    auto* pData = new QMimeData;
    std::string bytes = GetSelectedBytes();
    pData->setData(QString::fromLatin1(kByteMimeType),
                   QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    pData->setText(edittext::PlainTextFromBytes(bytes));
    // Also what a drag or the X selection carries.
    if (IsSecretCopy())
        pData->setData(QString::fromLatin1(kSecretHintMimeType), QByteArrayLiteral("secret"));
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

void CEditView::OnContentsChange(int, int charsRemoved, int charsAdded) {
    if (const bool bEmpty = IsEmpty(); bEmpty != m_bWasEmpty) {
        m_bWasEmpty = bEmpty;
        InvalidateCmdUI();
    }
    if (m_bSilent || (charsRemoved == 0 && charsAdded == 0))
        return;
    if (CDocument* pDoc = GetDocument())
        pDoc->SetModifiedFlag(true);
}
