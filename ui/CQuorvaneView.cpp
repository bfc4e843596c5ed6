#include "ui/CQuorvaneView.h"

#include "platform/window/CWinApp.h"
#include "platform/window/ProfileNames.h"

CQuorvaneView::CQuorvaneView() {
    if (const CWinApp* pApp = AfxGetApp())
        SetClipboardClearSeconds(pApp->GetProfileInt(profile::kClipboardSeconds, 0));
}
