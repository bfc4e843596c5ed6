#pragma once
// CStatusBar: the bar along the bottom of a frame: a message pane showing
// "Ready" or a command's prompt, then indicator panes.

#include <QStatusBar>
#include <map>
#include <vector>

class CFrameWnd;
class QLabel;

class CStatusBar : public QStatusBar {
    Q_OBJECT
public:
    CStatusBar() = default;

    // Makes the bar a visible child of `pParent` along its bottom, with window
    // id nID (the id of the command that shows and hides it).
    bool Create(CFrameWnd* pParent, int nID);

    // The panes: ID_SEPARATOR is the message pane (it takes the width left
    // over); any other id is an indicator pane, empty until SetPaneText.
    bool SetIndicators(const std::vector<int>& ids);

    // The message pane's resting text, "Ready"; prompts show over it while a
    // menu item is highlighted.
    QString GetIdleText() const;
    void SetPaneText(int nID, const QString& text);
    QLabel* GetPane(int nID) const;

private:
    QLabel* m_pMessage = nullptr;
    std::map<int, QLabel*> m_panes;
};
