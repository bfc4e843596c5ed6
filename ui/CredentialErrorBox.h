#pragma once
// The editor's box for a credential failure on opening a document.

#include <QString>

// The one box titled "Error", with an OK button and no icon,
// application-modal. Returns IDOK.
int AfxCredentialErrorBox(const QString& text);
