#pragma once
// Message boxes, the main window pointer and the application-wide dialog
// colours.

#include <QColor>
#include <QString>

class QWidget;

// Buttons (low four bits) and icons of a message box.
inline constexpr unsigned MB_OK = 0x00000000;
inline constexpr unsigned MB_OKCANCEL = 0x00000001;
inline constexpr unsigned MB_YESNOCANCEL = 0x00000003;
inline constexpr unsigned MB_YESNO = 0x00000004;
inline constexpr unsigned MB_TYPEMASK = 0x0000000F;
inline constexpr unsigned MB_ICONQUESTION = 0x00000020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x00000030;
inline constexpr unsigned MB_NOICON = 0x00000080; // a box without an icon
inline constexpr unsigned MB_ICONMASK = 0x000000F0;

// Shows `text` (plain text, never markup) in an application-modal box titled
// with the application title (CAppIdentity), and returns the
// button chosen: IDOK, IDCANCEL, IDYES or IDNO (AfxRes.h). Without an icon
// flag, OK and OK/Cancel boxes get the exclamation icon, Yes/No and
// Yes/No/Cancel boxes the question icon. Closing the box (Escape, the window's
// close button) gives IDCANCEL where there is a Cancel button, IDNO in a
// Yes/No box and IDOK in an OK box. The box is parented to the modal dialog
// that is open, else to the main window when there is one.
int AfxMessageBox(const QString& text, unsigned nType = MB_OK);
// The same box under its own `title` in place of the application title.
int AfxMessageBox(const QString& text, unsigned nType, const QString& title);

// The width a window's title bar needs to show `title` whole: the title in
// a bold face of `pWindow`'s font, with room for the window's icon and
// buttons. Every box is at least this wide.
int AfxTitleBarWidth(const QWidget* pWindow, const QString& title);

// The program's main window, or nullptr (login mode, before the frame exists,
// or after it was destroyed).
QWidget* AfxGetMainWnd();
void AfxSetMainWnd(QWidget* pWnd);

// Gives every dialog and message box (every QDialog) the background `bk` and
// the text colour `text`, from now on and for those already open. Other
// windows, the main window among them, keep the desktop's colours; fields and
// buttons inside a dialog keep theirs.
void SetDialogBkColor(QColor bk = QColor(192, 192, 192), QColor text = Qt::black);

// Gives `pDialog` the colours of SetDialogBkColor as its own, so that they
// reach every label inside it even where the desktop theme gives labels a
// palette of their own. Does nothing before SetDialogBkColor. CDialog and the
// message boxes call it for their windows.
void AfxApplyDialogColors(QWidget* pDialog);
