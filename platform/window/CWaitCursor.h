#pragma once
// CWaitCursor: shows the wait cursor over the program's windows for its
// lifetime, for work on the window's thread that can take a while (a text of
// megabytes put into the view, replaced or read out), and only when asked:
// short work would make the cursor flicker.

class CWaitCursor {
public:
    explicit CWaitCursor(bool bShow);
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_bShown;
};
