#pragma once
// Dialog units: the coordinates of dialog templates. One horizontal unit is a
// quarter of the dialog font's average character width, one vertical unit an
// eighth of its line height, so a template keeps its proportions at any font
// size and screen density.

#include <QRect>

class QFont;

struct DialogBaseUnits {
    int cx; // average character width in pixels (4 horizontal units)
    int cy; // line height in pixels (8 vertical units)
};

// The base units of `font`. The average width is that of the 52 letters
// A-Z and a-z, rounded to the nearest pixel.
DialogBaseUnits GetDialogBaseUnits(const QFont& font);

// A rectangle in dialog units to pixels: x and width times cx / 4, y and
// height times cy / 8, each rounded to the nearest pixel.
QRect MapDialogRect(const QRect& rcDialogUnits, const DialogBaseUnits& units);
