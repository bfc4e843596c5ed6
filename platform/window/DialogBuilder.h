#pragma once
// Builds a dialog's window from its template (DialogTemplate.h): the window's
// frame, caption, size and place, and its controls.

#include <QWidget>

#include <functional>

class QDialog;
struct DialogTemplate;

// The property that holds the id of a control made from a template.
inline constexpr char kDlgCtrlIdProperty[] = "qvDlgCtrlId";

// The window flags of a dialog made from `tmpl`: a window that can be
// minimized is a window of its own (with its own task-bar entry); the others
// are dialogs over their owner. All have a caption, a system menu and a
// close button.
Qt::WindowFlags DialogWindowFlags(const DialogTemplate& tmpl);

// Gives `wnd` the caption, colours and fixed size of `tmpl`, places it over
// `owner` when that is visible, and creates the controls in template order,
// so the focus chain (the tab order) follows it. Each control carries its id
// (kDlgCtrlIdProperty); a label is the buddy of the field on its line; edit
// fields keep to the code page, password fields are masked and hardened. A
// click on a button calls `onButton` with the button's id. Returns the first
// control with a tab stop, or nullptr.
QWidget* BuildDialogWindow(QDialog* wnd, const DialogTemplate& tmpl, QWidget* owner,
                           const std::function<void(int)>& onButton);
