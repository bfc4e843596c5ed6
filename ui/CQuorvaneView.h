#pragma once
// CQuorvaneView: the editing surface inside the main frame, the platform's
// edit view with nothing added.

#include "platform/window/CEditView.h"

class CQuorvaneView : public CEditView {
    Q_OBJECT
public:
    CQuorvaneView() = default;
    ~CQuorvaneView() override = default;
};
