#include "platform/window/CodePageValidator.h"

#include "platform/window/QtCodePage.h"

#include <QApplication>

CodePageValidator::CodePageValidator(bool bRefuse, QObject* parent)
    : QValidator(parent), m_bRefuse(bRefuse) {}

QValidator::State CodePageValidator::validate(QString& input, int& pos) const {
    if (m_bRefuse) {
        if (codepage::CredentialFromQString(input))
            return Acceptable;
        QApplication::beep();
        return Invalid;
    }
    // Every character of the result is one UTF-16 unit, so a pair of units
    // before the cursor shrinks to one.
    const auto newPos = QStringView(input).left(pos).toUcs4().size();
    input = codepage::ToQString(codepage::FromQStringLossy(input));
    pos = static_cast<int>(newPos);
    return Acceptable;
}
