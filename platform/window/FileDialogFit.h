#pragma once
// The file dialogs show their detail view's columns (name, size, type,
// date) whole. Qt sizes those columns from sample texts ("128.88 GB",
// "10/29/81 02:02PM") and the dialog from its controls, which cuts a size
// such as "177 bytes" or a date in a longer local form. Here the dialog
// opens wide enough for the columns as the user's language writes them, and
// every folder the dialog reads widens a column its names, sizes, types or
// dates do not fit, and the dialog with it, always within the screen's free
// area; where the screen is too narrow, the name column gives up the room,
// the others stay whole.

class QFileDialog;

// Widens the columns of `dialog`'s detail view to what their headers and
// cells need, and the dialog to hold them, within its screen's free area.
// With bFirst (the dialog being shown, no folder read yet) the cells are
// taken to hold the widest sizes and dates. Returns whether the dialog grew.
bool FitFileDialogColumns(QFileDialog& dialog, bool bFirst);

// Fits the columns again whenever the dialog's folder has been read or its
// rows change; a shown dialog that grows stays inside the screen's free
// area.
void KeepFileDialogColumnsFitted(QFileDialog& dialog);
