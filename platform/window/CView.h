#pragma once
// CView: the window that shows a document inside its frame.

#include "platform/window/CCmdTarget.h"

class CDocument;
class CFrameWnd;
class QWidget;

class CView : public CCmdTarget {
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CFrameWnd* GetParentFrame() const { return m_pFrame; }

    // The view's widget (the view object itself for the widget views).
    virtual QWidget* GetWidget() = 0;

    // Called once the document is loaded or made new, before the frame shows.
    virtual void OnInitialUpdate() {}

    // Empties the view's contents (File New).
    virtual void DeleteContents() {}

private:
    friend class CDocument;
    friend class CFrameWnd;
    CDocument* m_pDocument = nullptr;
    CFrameWnd* m_pFrame = nullptr;
};
