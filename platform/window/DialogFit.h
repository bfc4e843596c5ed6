#pragma once
// Dialogs that grow to fit their texts. A dialog is laid out in dialog units
// for the system's own texts; a translated label or button can be longer.
// Each control whose text, measured with its font's metrics, does not fit
// its place grows to hold it, the controls beside it (to its right, or below
// a label that needed more lines) move along, and the dialog grows by as
// much. A dialog whose texts all fit keeps its layout exactly.

#include <QString>

class QWidget;

// `text` as a control draws it: a lone '&' marks the mnemonic and takes no
// room, "&&" is one ampersand.
QString WithoutMnemonic(const QString& text);

// The room a control needs around its text, in pixels, on each side.
int DialogTextMargin(const QWidget* pControl);

// Grows the controls of `pDialog` (labels, push buttons, check boxes, radio
// buttons, group boxes and their children) to fit their texts and the
// dialog to hold them. `pDialog` has its fixed size already.
void GrowDialogToFitTexts(QWidget* pDialog);
