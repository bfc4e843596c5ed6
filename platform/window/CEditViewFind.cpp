// The edit view's Search commands: Find, Find Next and Replace, with the one
// modeless dialog they share.

#include "platform/window/CEditView.h"

#include "platform/window/CBusySteps.h"
#include "platform/window/CFindReplaceDialog.h"
#include "platform/window/CFrameWnd.h"
#include "platform/window/CWaitCursor.h"
#include "platform/window/CWinApp.h"
#include "platform/window/MessageBeep.h"
#include "platform/window/QtCodePage.h"

#include <QTextCursor>
#include <QTextDocument>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Texts from this many bytes on take long enough to search for the wait
// cursor.
constexpr std::size_t kLongSearch = 2 * 1024 * 1024;

Qt::CaseSensitivity Sensitivity(bool bCase) {
    return bCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

} // namespace

CSearchState& CEditView::GetSearchState() const {
    if (CWinApp* pApp = AfxGetApp())
        return pApp->GetSearchState();
    if (!m_pOwnSearch)
        m_pOwnSearch = std::make_unique<CSearchState>();
    return *m_pOwnSearch;
}

bool CEditView::HasSearchText() const {
    const CSearchState& state = GetSearchState();
    return state.bEntered && !state.strFind.isEmpty();
}

std::optional<QString> CEditView::ShownFromField(const QString& text) const {
    std::string bytes;
    if (m_model.GetAlphabet() == ETextAlphabet::codePage) {
        std::optional<std::string> exact = codepage::FromQString(text);
        if (!exact)
            return std::nullopt;
        bytes = std::move(*exact);
    } else {
        bytes = m_model.BytesFromOutside({reinterpret_cast<const char16_t*>(text.utf16()),
                                          static_cast<std::size_t>(text.size())});
    }
    const CTextModel::CShown shown = m_model.ShownFromBytes(bytes);
    return QString::fromUtf16(shown.strText.data(), static_cast<qsizetype>(shown.strText.size()));
}

std::size_t CEditView::ByteLengthOfShown(const QString& shown) const {
    return m_model.ByteLengthOfShown(
        {reinterpret_cast<const char16_t*>(shown.utf16()), static_cast<std::size_t>(shown.size())});
}

bool CEditView::FindText(const QString& strFind, bool bNext, bool bCase) {
    CWaitCursor wait(GetByteLength() >= kLongSearch);
    std::optional<QString> find = ShownFromField(strFind);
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
    CBusySteps busy(GetByteLength() >= kLongSearch);
    std::optional<QString> find = ShownFromField(strFind);
    const std::string replaceBytes =
        m_model.BytesFromOutside({reinterpret_cast<const char16_t*>(strReplace.utf16()),
                                  static_cast<std::size_t>(strReplace.size())});
    const CTextModel::CShown shownReplace = m_model.ShownFromBytes(replaceBytes);
    const qsizetype nReplace = static_cast<qsizetype>(shownReplace.strText.size());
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
    const std::size_t nFindBytes = ByteLengthOfShown(*find);
    const std::size_t nOld = GetByteLength();
    const std::size_t nNew =
        nOld - matches.size() * nFindBytes + matches.size() * replaceBytes.size();
    if (!m_model.Fits(0, nNew)) {
        MessageBeep();
        return 0;
    }
    // In edit blocks of a tenth of a second each, the window repainting
    // between them; the blocks are one group for Undo.
    QTextDocument* pDoc = document();
    const int nBefore = pDoc->availableUndoSteps();
    QTextCursor cursor(pDoc);
    cursor.beginEditBlock();
    // From the last match back, so the earlier positions stay valid.
    for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
        cursor.setPosition(static_cast<int>(*it));
        cursor.setPosition(static_cast<int>(*it + find->size()), QTextCursor::KeepAnchor);
        InsertShown(cursor, replaceBytes);
        if (busy.IsDue() && it + 1 != matches.rend()) {
            cursor.endEditBlock();
            busy.Turn();
            cursor.beginEditBlock();
        }
    }
    cursor.endEditBlock();
    if (const int nAfter = pDoc->availableUndoSteps(); nAfter > nBefore + 1)
        m_undoGroups.push_back({nBefore, nAfter});
    // The caret ends after the last replacement.
    const qsizetype nDelta = nReplace - find->size();
    const qsizetype nEnd =
        matches.back() + static_cast<qsizetype>(matches.size() - 1) * nDelta + nReplace;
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
    CSearchState& state = GetSearchState();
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
    // The search text starts as the selection, up to its first line break
    // (a find field holds one line); without a selection, the previous one.
    QString strFind = state.strFind;
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        const std::string bytes = GetSelectedBytes();
        const std::string_view firstLine = std::string_view(bytes).substr(0, bytes.find("\r\n"));
        strFind = QString::fromStdString(m_model.PlainUtf8FromBytes(firstLine));
    }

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
    CSearchState& state = GetSearchState();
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
    const CSearchState& state = GetSearchState();
    FindText(state.strFind, state.bNext, state.bCase);
}

void CEditView::OnReplaceSel() {
    AdoptDialogState();
    const CSearchState& state = GetSearchState();
    // The selection is replaced only when it is a match; then the next one
    // is looked for.
    std::optional<QString> find = ShownFromField(state.strFind);
    const QTextCursor cursor = textCursor();
    if (find && cursor.hasSelection() &&
        QString::compare(cursor.selectedText(), *find, Sensitivity(state.bCase)) == 0) {
        if (!ReplaceSelectionBytes(m_model.BytesFromOutside(
                {reinterpret_cast<const char16_t*>(state.strReplace.utf16()),
                 static_cast<std::size_t>(state.strReplace.size())})))
            return; // it did not fit: beeped, nothing changed
    }
    FindText(state.strFind, true, state.bCase);
}

void CEditView::OnReplaceAll() {
    AdoptDialogState();
    const CSearchState& state = GetSearchState();
    ReplaceAll(state.strFind, state.strReplace, state.bCase);
}

void CEditView::OnEditRepeat() {
    const CSearchState& state = GetSearchState();
    FindText(state.strFind, state.bNext, state.bCase);
}
