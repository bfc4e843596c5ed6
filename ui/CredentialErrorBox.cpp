/*
 * Shows the caller's text in a message box and ignores the box's own result.
 */
#include "ui/CredentialErrorBox.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"

int AfxCredentialErrorBox(const QString& text) {
    AfxMessageBox(text, MB_OK | MB_NOICON, AfxText(TextId::errorTitle));
    return IDOK;
}
