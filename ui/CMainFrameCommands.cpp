// The main frame's command table: one row per command, the menus in order,
// the toolbar and the status-bar panes. Menus, shortcut keys, toolbar images
// and prompts are all built from here.

#include "ui/CMainFrame.h"

#include "ui/Resource.h"

const CommandTable& CMainFrame::MainCommandTable() {
    using R = EnableRule;
    static const CommandTable table{
        // id, menu text, keys, toolbar image, prompt, enabled
        {
            {ID_FILE_NEW, "&New\tCtrl+N", "Ctrl+N", 0, "Create a new document", R::handled},
            {ID_FILE_OPEN, "&Open...\tCtrl+O", "Ctrl+O", 1, "Open an existing document",
             R::handled},
            {ID_FILE_SAVE, "&Save\tCtrl+S", "Ctrl+S", 2, "Save the active document", R::handled},
            {ID_FILE_SAVE_AS, "Save &As...", nullptr, -1,
             "Save the active document with a new name", R::handled},
            {ID_FILE_PRINT, "&Print...\tCtrl+P", "Ctrl+P", 6, "Print the active document",
             R::handled},
            {ID_FILE_PRINT_PREVIEW, "Print Pre&view", nullptr, -1, "Display full pages",
             R::handled},
            {ID_FILE_PRINT_SETUP, "P&rint Setup...", nullptr, -1,
             "Change the printer and printing options", R::handled},
            {ID_FILE_MRU_FILE1, nullptr, nullptr, -1, "Open this document", R::handled},
            {ID_FILE_MRU_FILE1 + 1, nullptr, nullptr, -1, "Open this document", R::handled},
            {ID_FILE_MRU_FILE1 + 2, nullptr, nullptr, -1, "Open this document", R::handled},
            {ID_FILE_MRU_FILE4, nullptr, nullptr, -1, "Open this document", R::handled},
            {ID_APP_EXIT, "E&xit", nullptr, -1, "Quit the application; prompts to save documents",
             R::handled},
            {ID_EDIT_UNDO, "&Undo\tCtrl+Z", "Ctrl+Z; Alt+Backspace", -1, "Undo the last action",
             R::canUndo},
            {ID_EDIT_CUT, "Cu&t\tCtrl+X", "Ctrl+X; Shift+Del", 3,
             "Cut the selection and put it on the Clipboard", R::hasSelection},
            {ID_EDIT_COPY, "&Copy\tCtrl+C", "Ctrl+C; Ctrl+Ins", 4,
             "Copy the selection and put it on the Clipboard", R::hasSelection},
            {ID_EDIT_PASTE, "&Paste\tCtrl+V", "Ctrl+V; Shift+Ins", 5, "Insert Clipboard contents",
             R::clipboardHasText},
            {ID_EDIT_SELECT_ALL, "Select &All", nullptr, -1, "Select the entire document",
             R::hasText},
            {ID_EDIT_CLEAR, nullptr, nullptr, -1, "Erase the selection", R::hasSelection},
            {ID_EDIT_FIND, "&Find...", nullptr, -1, "Find the specified text", R::hasText},
            {ID_EDIT_REPEAT, "Find &Next\tF3", "F3", -1, "Repeat the last action",
             R::hasTextAndSearch},
            {ID_EDIT_REPLACE, "&Replace...", nullptr, -1,
             "Replace specific text with different text", R::hasText},
            {ID_SET_PASSWORD, "Set &Password...", nullptr, 8, "Select password", R::handled},
            {ID_STRONG_ENCRYPTION, "&Strong Encryption", nullptr, -1,
             "Encipher with a strong cipher; such files open only in this version or later",
             R::handled},
            {ID_VIEW_TOOLBAR, "&Toolbar", nullptr, -1, "Show or hide the toolbar", R::handled},
            {ID_VIEW_STATUS_BAR, "&Status Bar", nullptr, -1, "Show or hide the status bar",
             R::handled},
            {ID_APP_ABOUT, "&About QUORVANE...", nullptr, 7,
             "Display program information, version number and copyright", R::handled},
        },
        // menus
        {
            {"&File",
             {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_SEPARATOR, ID_FILE_PRINT,
              ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_SEPARATOR, ID_FILE_MRU_FILE1,
              ID_SEPARATOR, ID_APP_EXIT}},
            {"&Edit",
             {ID_EDIT_UNDO, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
              ID_EDIT_SELECT_ALL}},
            {"&Search", {ID_EDIT_FIND, ID_EDIT_REPEAT, ID_EDIT_REPLACE}},
            {"Se&curity", {ID_SET_PASSWORD, ID_STRONG_ENCRYPTION}},
            {"&View", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}},
            {"&Help", {ID_APP_ABOUT}},
        },
        // toolbar
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY,
         ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT, ID_SEPARATOR, ID_SET_PASSWORD},
        // status-bar panes
        {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL},
    };
    return table;
}
