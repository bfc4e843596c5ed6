#pragma once
// CQuorvaneView: the editing surface inside the main frame, the platform's
// edit view. Secret copies (from a document with a password) leave the
// clipboard after "[Settings]" ClipboardSeconds (0, the default: never).

#include "platform/window/CEditView.h"

class CQuorvaneView : public CEditView {
    Q_OBJECT
public:
    CQuorvaneView();
    ~CQuorvaneView() override = default;
};
