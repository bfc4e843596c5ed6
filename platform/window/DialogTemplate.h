#pragma once
// Dialog templates: a dialog's caption, place and controls, all in dialog
// units (DialogUnits.h), kept as tables in the program and found by their
// resource id when a CDialog runs.

#include "texts/TextTable.h"

#include <QRect>

#include <span>

// Window styles of a dialog.
inline constexpr unsigned WS_POPUP = 0x0001;
inline constexpr unsigned WS_VISIBLE = 0x0002;
inline constexpr unsigned WS_CAPTION = 0x0004;
inline constexpr unsigned WS_SYSMENU = 0x0008;
inline constexpr unsigned DS_MODALFRAME = 0x0010;
inline constexpr unsigned WS_MINIMIZEBOX = 0x0020; // the window can be minimized

// Styles of a control.
inline constexpr unsigned WS_TABSTOP = 0x0001;
inline constexpr unsigned WS_GROUP = 0x0002;
inline constexpr unsigned WS_BORDER = 0x0004;
inline constexpr unsigned ES_AUTOHSCROLL = 0x0010;
inline constexpr unsigned ES_PASSWORD = 0x0020; // a mask character per character typed
inline constexpr unsigned ES_READONLY = 0x0040;
inline constexpr unsigned BS_DEFPUSHBUTTON = 0x0100; // the dialog's default button
inline constexpr unsigned SS_LEFT = 0x0200;

// Id of a control that is never looked up (labels, icons).
inline constexpr int IDC_STATIC = -1;

enum class DlgItemClass {
    Edit,   // one-line edit field
    Button, // push button
    Static, // left-aligned text that wraps over as many lines as its place holds
    Icon,   // an icon (pszIcon, else the text names it); the text is its accessible name
};

struct DialogItemTemplate {
    int nID;
    DlgItemClass cls;
    TextRef text;
    QRect rc; // dialog units
    unsigned style;
    const char* pszIcon = nullptr; // an icon's name as for LoadIconResource (CDialog.h)
};

struct DialogTemplate {
    TextRef caption;
    QRect rc; // dialog units; width and height are the inside of the window
    unsigned style;
    std::span<const DialogItemTemplate> items; // template order, which is the tab order
};

// Makes `tmpl` the template of dialog resource `nIDTemplate`. The template
// must outlive every dialog that uses it (a static table).
void AfxRegisterDialogTemplate(int nIDTemplate, const DialogTemplate& tmpl);

// The template registered for `nIDTemplate`, or nullptr.
const DialogTemplate* AfxFindDialogTemplate(int nIDTemplate);

// Registers a template from a static object beside its table.
struct DialogTemplateResource {
    DialogTemplateResource(int nIDTemplate, const DialogTemplate& tmpl) {
        AfxRegisterDialogTemplate(nIDTemplate, tmpl);
    }
};
