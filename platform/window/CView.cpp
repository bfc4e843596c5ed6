/*
 * Takes a view off its document, if any, when the view is destroyed.
 */
#include "platform/window/CView.h"

#include "platform/window/CDocument.h"

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
