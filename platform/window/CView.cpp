#include "CView.h"

#include "CDocument.h"

CView::~CView() {
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}
