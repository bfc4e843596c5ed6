#pragma once
// CodePageValidator: keeps an edit field to the characters of the program's
// code page, as they come in (typed, pasted, dropped, from an input method).
//
// In an ordinary field a character the code page lacks becomes '?', so what
// the field shows is exactly the bytes read back. A password field shows only
// masks, so there such a character is refused with a beep instead: turned
// into '?', distinct characters would silently make the same password.

#include <QValidator>

class CodePageValidator : public QValidator {
public:
    // `bRefuse`: refuse a character the code page lacks (a password field)
    // rather than turn it into '?'.
    CodePageValidator(bool bRefuse, QObject* parent);

    State validate(QString& input, int& pos) const override;

private:
    bool m_bRefuse;
};
