#pragma once
// The one table that drives a frame's commands: each row gives a command's
// id, menu text, shortcut keys, toolbar image, status-bar prompt and enable
// rule. The menu bar, the toolbar, the shortcut keys and the prompts are all
// built from it, so none of them is written twice.

#include "texts/TextTable.h"

#include <vector>

// When a command is enabled. `always` and `handled` mean: whenever some
// object on the route handles the id; the other rules are the edit view's.
enum class EnableRule {
    handled,          // enabled when a handler exists on the route
    canUndo,          // the edit field can undo
    hasSelection,     // text is selected
    clipboardHasText, // the clipboard holds text
    hasText,          // the text is not empty
    hasTextAndSearch, // the text is not empty and a search text was entered
};

struct CommandEntry {
    int nID;
    // Menu text with '&' before the underlined letter and, after a tab, the
    // shortcut shown at the right. Empty: no menu text.
    TextRef menuText;
    // The keys that reach the command, in QKeySequence's portable form,
    // separated by "; ". nullptr or "": none.
    const char* pszKeys;
    // Index of the command's image in the toolbar strip, -1 for none.
    int nImage;
    // The status-bar prompt.
    TextRef prompt;
    EnableRule rule;
};

struct MenuEntry {
    TextRef title; // "&File"
    // Command ids in order; ID_SEPARATOR (0) is a separator. The first
    // recent-file id stands for the recent-file list's place in the menu.
    std::vector<int> items;
};

struct CommandTable {
    std::vector<CommandEntry> commands;
    std::vector<MenuEntry> menus;
    std::vector<int> toolbar;    // command ids, ID_SEPARATOR for a gap
    std::vector<int> indicators; // status-bar panes

    // The row of nID, or nullptr.
    const CommandEntry* Find(int nID) const {
        for (const auto& entry : commands)
            if (entry.nID == nID)
                return &entry;
        return nullptr;
    }
};
