// The main frame's command table: one row per command, the menus in order,
// the toolbar and the status-bar panes. Menus, shortcut keys, toolbar images
// and prompts are all built from here.

#include "ui/CMainFrame.h"

#include "ui/Resource.h"

// Being static, this can be called without a frame, and GetCommandTable returns the same object.
// Menus, toolbar and panes refer to commands by id alone, so a command's text, keys and prompt are
// written once, in its row. A new command needs a row first, and then its id in each list where it
// should appear.
const CommandTable& CMainFrame::MainCommandTable() {
    using R = EnableRule;
    // The four braced blocks are matched by position: rows, menus, toolbar, panes. In a row,
    // nullptr means no shortcut, -1 no toolbar image, and "; " parts two shortcuts, as in "Ctrl+Z;
    // Alt+Backspace". Images 0 to 8 follow the toolbar from left to right: New is 0, Print 6,
    // About 7 and Set Password 8, so moving a button does not change its picture, but a new
    // picture needs its own number. The recent-file rows and ID_EDIT_CLEAR have TextId::none as
    // their text; the File menu names only ID_FILE_MRU_FILE1 of the four. ID_SEPARATOR has no row.
    static const CommandTable table{
        // id, menu text, keys, toolbar image, prompt, enabled
        {
            {ID_FILE_NEW, TextId::itemNew, "Ctrl+N", 0, TextId::promptNew, R::handled},
            {ID_FILE_OPEN, TextId::itemOpen, "Ctrl+O", 1, TextId::promptOpen, R::handled},
            {ID_FILE_SAVE, TextId::itemSave, "Ctrl+S", 2, TextId::promptSave, R::handled},
            {ID_FILE_SAVE_AS, TextId::itemSaveAs, nullptr, -1, TextId::promptSaveAs, R::handled},
            {ID_FILE_PRINT, TextId::itemPrint, "Ctrl+P", 6, TextId::promptPrint, R::handled},
            {ID_FILE_PRINT_PREVIEW, TextId::itemPrintPreview, nullptr, -1,
             TextId::promptPrintPreview, R::handled},
            {ID_FILE_PRINT_SETUP, TextId::itemPrintSetup, nullptr, -1, TextId::promptPrintSetup,
             R::handled},
            {ID_FILE_MRU_FILE1, TextId::none, nullptr, -1, TextId::promptRecentFile, R::handled},
            {ID_FILE_MRU_FILE1 + 1, TextId::none, nullptr, -1, TextId::promptRecentFile,
             R::handled},
            {ID_FILE_MRU_FILE1 + 2, TextId::none, nullptr, -1, TextId::promptRecentFile,
             R::handled},
            {ID_FILE_MRU_FILE4, TextId::none, nullptr, -1, TextId::promptRecentFile, R::handled},
            {ID_APP_EXIT, TextId::itemExit, nullptr, -1, TextId::promptExit, R::handled},
            {ID_EDIT_UNDO, TextId::itemUndo, "Ctrl+Z; Alt+Backspace", -1, TextId::promptUndo,
             R::canUndo},
            {ID_EDIT_CUT, TextId::itemCut, "Ctrl+X; Shift+Del", 3, TextId::promptCut,
             R::hasSelection},
            {ID_EDIT_COPY, TextId::itemCopy, "Ctrl+C; Ctrl+Ins", 4, TextId::promptCopy,
             R::hasSelection},
            {ID_EDIT_PASTE, TextId::itemPaste, "Ctrl+V; Shift+Ins", 5, TextId::promptPaste,
             R::clipboardHasText},
            {ID_EDIT_SELECT_ALL, TextId::itemSelectAll, nullptr, -1, TextId::promptSelectAll,
             R::hasText},
            {ID_EDIT_CLEAR, TextId::none, nullptr, -1, TextId::promptClear, R::hasSelection},
            {ID_EDIT_FIND, TextId::itemFind, nullptr, -1, TextId::promptFind, R::hasText},
            {ID_EDIT_REPEAT, TextId::itemFindNext, "F3", -1, TextId::promptFindNext,
             R::hasTextAndSearch},
            {ID_EDIT_REPLACE, TextId::itemReplace, nullptr, -1, TextId::promptReplace, R::hasText},
            {ID_SET_PASSWORD, TextId::itemSetPassword, nullptr, 8, TextId::promptSetPassword,
             R::handled},
            {ID_STRONG_ENCRYPTION, TextId::itemStrongEncryption, nullptr, -1,
             TextId::promptStrongEncryption, R::handled},
            {ID_VIEW_TOOLBAR, TextId::itemToolbar, nullptr, -1, TextId::promptToolbar, R::handled},
            {ID_VIEW_STATUS_BAR, TextId::itemStatusBar, nullptr, -1, TextId::promptStatusBar,
             R::handled},
            {ID_APP_ABOUT, TextId::itemAbout, nullptr, 7, TextId::promptAbout, R::handled},
        },
        // menus
        {
            {TextId::menuFile,
             {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_SEPARATOR, ID_FILE_PRINT,
              ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, ID_SEPARATOR, ID_FILE_MRU_FILE1,
              ID_SEPARATOR, ID_APP_EXIT}},
            {TextId::menuEdit,
             {ID_EDIT_UNDO, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
              ID_EDIT_SELECT_ALL}},
            {TextId::menuSearch, {ID_EDIT_FIND, ID_EDIT_REPEAT, ID_EDIT_REPLACE}},
            {TextId::menuSecurity, {ID_SET_PASSWORD, ID_STRONG_ENCRYPTION}},
            {TextId::menuView, {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}},
            {TextId::menuHelp, {ID_APP_ABOUT}},
        },
        // toolbar
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY,
         ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT, ID_SEPARATOR, ID_SET_PASSWORD},
        // status-bar panes
        {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL},
    };
    // The table is built on the first call and lives until the program ends, so callers may keep
    // this reference. It is const and shared, so state that changes at run time, such as whether a
    // command is enabled, cannot be stored in it.
    return table;
}
