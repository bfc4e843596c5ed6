/*
 * Decides for each copy whether it is secret, and both the clipboard mark and the clearing delay
 * follow from that one answer. The delay is read from the profile once, at construction.
 */
#include "ui/CQuorvaneView.h"

#include "platform/window/CDocument.h"
#include "platform/window/CWinApp.h"
#include "ui/QuorvaneProfileNames.h"

#include <QMimeData>
#include <algorithm>

CQuorvaneView::CQuorvaneView() {
    if (const CWinApp* pApp = AfxGetApp())
        SetClipboardClearSeconds(pApp->GetProfileInt(profile::kClipboardSeconds, 0));
}

void CQuorvaneView::SetClipboardClearSeconds(int nSeconds) {
    m_nClipboardSeconds = std::max(nSeconds, 0);
}

bool CQuorvaneView::IsSecretCopy() const {
    const CDocument* pDoc = GetDocument();
    // A view without a document makes ordinary copies: no mark, and a delay of 0.
    return pDoc && pDoc->IsContentSecret();
}

void CQuorvaneView::MarkCopy(QMimeData& copy) const {
    if (IsSecretCopy())
        copy.setData(QString::fromLatin1(kSecretHintMimeType), QByteArrayLiteral("secret"));
}

int CQuorvaneView::GetCopyClearSeconds() const {
    return IsSecretCopy() ? m_nClipboardSeconds : 0;
}
