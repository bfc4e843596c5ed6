#pragma once
// CSearchState: what the last Find or Replace asked for, which carries over
// from one search to the next in every view of the application (the
// application holds the one it shows; CWinApp::GetSearchState). Before the
// first search: nothing entered, direction up, match case off.

#include <QPointer>
#include <QString>

class CFindReplaceDialog;

struct CSearchState {
    QString strFind;                   // as typed in the dialog
    QString strReplace;                // as typed in the dialog
    bool bCase = false;                // match case
    bool bNext = false;                // search down
    bool bEntered = false;             // a search text was entered in a dialog
    QPointer<CFindReplaceDialog> pDlg; // the open dialog, at most one
};
