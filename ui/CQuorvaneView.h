#pragma once
// CQuorvaneView: the editing surface inside the main frame, the platform's
// edit view with the editor's clipboard policy. A copy of a protected
// document's text (the document says its text is secret: it has a password)
// is a secret copy: it carries kSecretHintMimeType with the value "secret",
// which clipboard managers honour by keeping no history of it, and it leaves
// the clipboard after "[Settings]" ClipboardSeconds (0, the default: never)
// and when the editor quits, while the clipboard still holds it.

#include "platform/window/CEditView.h"

class CQuorvaneView : public CEditView {
    Q_OBJECT
public:
    // The format that asks clipboard managers to keep no history of a copy.
    static constexpr const char* kSecretHintMimeType = "x-kde-passwordManagerHint";

    CQuorvaneView();
    ~CQuorvaneView() override = default;

    // Seconds after a secret copy until the clipboard is emptied; 0 (the
    // default, and what a negative value means) never empties it.
    void SetClipboardClearSeconds(int nSeconds);
    int GetClipboardClearSeconds() const { return m_nClipboardSeconds; }

protected:
    void MarkCopy(QMimeData& copy) const override;
    int GetCopyClearSeconds() const override;

private:
    // Whether a copy made now is a secret copy: asked at each one, as the
    // document may gain or lose its password in between.
    bool IsSecretCopy() const;

    int m_nClipboardSeconds = 0;
};
