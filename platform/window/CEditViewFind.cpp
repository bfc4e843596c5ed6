// The edit view's Search commands: Find, Find Next and Replace, with the one
// modeless dialog they share.

#include "platform/window/CEditView.h"

#include "platform/window/CFindReplaceDialog.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/EditText.h"
#include "platform/window/MessageBeep.h"
#include "platform/window/QtCodePage.h"

#include <QTextCursor>
#include <QTextDocument>
#include <optional>
#include <vector>

namespace {

// The text of a dialog field as the view shows it. Nothing when the field
// holds a character the code page lacks: no text can contain it.
std::optional<QString> DisplayFromField(const QString& text) {
    std::optional<std::string> bytes = codepage::FromQString(text);
    if (!bytes)
        return std::nullopt;
    return edittext::DisplayFromBytes(*bytes);
}

// Bytes that shown text stands for: one per character, two per line break.
std::size_t ByteCount(QStringView display) {
    std::size_t n = static_cast<std::size_t>(display.size());
    for (QChar ch : display)
        if (ch == QChar(QChar::ParagraphSeparator))
            ++n;
    return n;
}

Qt::CaseSensitivity Sensitivity(bool bCase) {
    return bCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

CEditView::FindState& CEditView::GetFindState() {
    static FindState state;
    return state;
}

bool CEditView::HasSearchText() const {
    const FindState& state = GetFindState();
    return state.bEntered && !state.strFind.isEmpty();
}

bool CEditView::FindText(const QString& strFind, bool bNext, bool bCase) {
    std::optional<QString> find = DisplayFromField(strFind);
    const QString text = document()->toRawText();
    QTextCursor cursor = textCursor();
    const int nStart = cursor.selectionStart();
    qsizetype nFound = -1;
    if (find && !find->isEmpty()) {
        const auto cs = Sensitivity(bCase);
        if (bNext) {
            // A selection that is itself a match is passed over.
            qsizetype nFrom = nStart;
            if (cursor.hasSelection() && QString::compare(cursor.selectedText(), *find, cs) == 0)
                ++nFrom;
            nFound = text.indexOf(*find, nFrom, cs);
        } else if (nStart > 0) {
            nFound = text.lastIndexOf(*find, nStart - 1, cs);
        }
    }
    if (nFound < 0) {
        MessageBeep();
        return false;
    }
    cursor.setPosition(static_cast<int>(nFound));
    cursor.setPosition(static_cast<int>(nFound + find->size()), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

int CEditView::ReplaceAll(const QString& strFind, const QString& strReplace, bool bCase) {
    std::optional<QString> find = DisplayFromField(strFind);
    const std::string replaceBytes = edittext::BytesFromOutside(strReplace);
    const QString replace = edittext::DisplayFromBytes(replaceBytes);
    const QString text = document()->toRawText();
    std::vector<qsizetype> matches;
    if (find && !find->isEmpty()) {
        const auto cs = Sensitivity(bCase);
        for (qsizetype at = text.indexOf(*find, 0, cs); at >= 0;
             at = text.indexOf(*find, at + find->size(), cs))
            matches.push_back(at);
    }
    if (matches.empty()) {
        MessageBeep();
        return 0;
    }
    // Refused whole when the result would not fit, like a paste.
    const std::size_t nFindBytes = ByteCount(*find);
    const std::size_t nOld = GetByteLength();
    const std::size_t nNew =
        nOld - matches.size() * nFindBytes + matches.size() * replaceBytes.size();
    if (nNew > GetLimitText()) {
        MessageBeep();
        return 0;
    }
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // From the last match back, so the earlier positions stay valid.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        cursor.setPosition(static_cast<int>(*it));
        cursor.setPosition(static_cast<int>(*it + find->size()), QTextCursor::KeepAnchor);
        cursor.insertText(replace);
    }
    cursor.endEditBlock();
    // The caret ends after the last replacement.
    const qsizetype nDelta = replace.size() - find->size();
    const qsizetype nEnd =
        matches.back() + static_cast<qsizetype>(matches.size() - 1) * nDelta + replace.size();
    QTextCursor caret = textCursor();
    caret.setPosition(static_cast<int>(nEnd));
    setTextCursor(caret);
    ensureCursorVisible();
    return static_cast<int>(matches.size());
}

void CEditView::OnEditFind() {
    OnFindReplace(true);
}

void CEditView::OnEditReplace() {
    OnFindReplace(false);
}

void CEditView::OnFindReplace(bool bFindOnly) {
    FindState& state = GetFindState();
    if (state.pDlg && state.pDlg->isHidden()) {
        // Closed (Cancel, Escape) but not yet deleted: it counts as gone.
        state.pDlg->deleteLater();
        state.pDlg = nullptr;
    }
    if (state.pDlg) {
        if (state.pDlg->IsFindDialog() == bFindOnly) {
            state.pDlg->raise();
            state.pDlg->activateWindow();
            return;
        }
        // The other kind closes first: one dialog at a time.
        CFindReplaceDialog* pOld = state.pDlg;
        state.pDlg = nullptr;
        pOld->close();
    }
    // The selection when it lies on one line, else the previous search text.
    QString strFind = state.strFind;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection() && !cursor.selectedText().contains(QChar(QChar::ParagraphSeparator)))
        strFind = edittext::PlainTextFromBytes(GetSelectedBytes());

    auto* pDlg = new CFindReplaceDialog(bFindOnly, strFind, state.strReplace, state.bCase,
                                        state.bNext, window());
    connect(pDlg, &CFindReplaceDialog::findNext, this, &CEditView::OnFindNext);
    connect(pDlg, &CFindReplaceDialog::replaceCurrent, this, &CEditView::OnReplaceSel);
    connect(pDlg, &CFindReplaceDialog::replaceAll, this, &CEditView::OnReplaceAll);
    state.pDlg = pDlg;
    pDlg->show();
    pDlg->raise();
    pDlg->activateWindow();
}

void CEditView::AdoptDialogState() {
    FindState& state = GetFindState();
    if (!state.pDlg)
        return;
    state.strFind = state.pDlg->GetFindString();
    if (!state.pDlg->IsFindDialog())
        state.strReplace = state.pDlg->GetReplaceString();
    state.bCase = state.pDlg->MatchCase();
    state.bNext = state.pDlg->SearchDown();
    state.bEntered = true;
    InvalidateCmdUI(); // Find Next may now have a search text
}

void CEditView::OnFindNext() {
    AdoptDialogState();
    const FindState& state = GetFindState();
    FindText(state.strFind, state.bNext, state.bCase);
}

void CEditView::OnReplaceSel() {
    AdoptDialogState();
    const FindState& state = GetFindState();
    // The selection is replaced only when it is a match; then the next one
    // is looked for.
    std::optional<QString> find = DisplayFromField(state.strFind);
    const QTextCursor cursor = textCursor();
    if (find && cursor.hasSelection() &&
        QString::compare(cursor.selectedText(), *find, Sensitivity(state.bCase)) == 0) {
        if (!ReplaceSelectionBytes(edittext::BytesFromOutside(state.strReplace)))
            return; // it did not fit: beeped, nothing changed
    }
    FindText(state.strFind, true, state.bCase);
}

void CEditView::OnReplaceAll() {
    AdoptDialogState();
    const FindState& state = GetFindState();
    ReplaceAll(state.strFind, state.strReplace, state.bCase);
}

void CEditView::OnEditRepeat() {
    const FindState& state = GetFindState();
    FindText(state.strFind, state.bNext, state.bCase);
}
