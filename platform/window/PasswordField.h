#pragma once
// A dialog field whose content is a secret.

class QLineEdit;

// Makes `edit` a password field: masked, with no way to copy or cut its text
// out (neither by key nor from its context menu), and kept away from
// input-method prediction.
void MakePasswordField(QLineEdit* edit);

// Empties `edit` and wipes the characters it held: the field's own copy of
// the text is given up to this call, which zeroes it. For a password field
// whose dialog has been read.
void ClearPasswordField(QLineEdit* edit);
