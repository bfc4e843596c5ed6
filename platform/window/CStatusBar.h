#pragma once
// CStatusBar: the bar along the bottom of a frame: a message pane showing
// "Ready" or a command's prompt, then indicator panes.
//
// The CAP, NUM and SCRL panes (ID_INDICATOR_CAPS, _NUM, _SCRL) follow the
// real lock-key state as the session's part tells it (LockKeys.h): read once
// when the panes are made, then kept by the part's notices, so the bar asks
// nothing while the program is idle. Where the session cannot tell they stay
// empty rather than guess.

#include "platform/window/LockKeys.h"

#include <QStatusBar>
#include <map>
#include <memory>
#include <vector>

class CFrameWnd;
class QLabel;

class CStatusBar : public QStatusBar {
    Q_OBJECT
public:
    CStatusBar();
    ~CStatusBar() override;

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

    // Shows `prompt` in the message pane until ShowIdleMessage.
    void ShowPrompt(const QString& prompt);
    // Back to "Ready".
    void ShowIdleMessage();
    // The text the message pane shows now: a prompt, or "Ready".
    QString GetMessageText() const;

    // Brings the indicator panes up to the lock keys' states.
    void UpdateIndicators();
    // Where the states come from; nullptr until SetIndicators made panes.
    const CLockKeyWatch* GetLockKeys() const { return m_pLockKeys.get(); }

private:
    void ShowIndicators(const LockKeyStates& states);

    QLabel* m_pMessage = nullptr;
    std::map<int, QLabel*> m_panes;
    std::unique_ptr<CLockKeyWatch> m_pLockKeys;
};
