#pragma once
// Typing into widgets as a user does, characters beyond Latin-1 included.

#include <QString>

class QLineEdit;
class QWidget;

namespace qvtest {

// Types `text` into `w` one character (code point) at a time as key presses
// carrying the text, as a keyboard layout, compose key or input method
// delivers characters beyond ASCII.
void TypeText(QWidget* w, const QString& text);

// Replaces the text of a field as a user would: select all, delete, then
// type `text` as TypeText does. The focus stays where it is.
void Retype(QLineEdit* edit, const QString& text);

} // namespace qvtest
