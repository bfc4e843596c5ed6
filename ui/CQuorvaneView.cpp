#include "ui/CQuorvaneView.h"

#include "platform/window/CWinApp.h"

CQuorvaneView::CQuorvaneView() {
    if (const CWinApp* pApp = AfxGetApp())
        SetClipboardClearSeconds(pApp->GetProfileInt("Settings", "ClipboardSeconds", 0));
}
