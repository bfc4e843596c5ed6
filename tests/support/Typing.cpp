/*
 * Sends key events straight to a widget with sendEvent, which delivers each before it returns;
 * Retype empties the field first, then types through TypeText.
 */
#include "tests/support/Typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace qvtest {

void TypeText(QWidget* w, const QString& text) {
    // toUcs4 joins surrogate pairs: U+1F600 becomes one press whose text is two QChars.
    for (char32_t c : text.toUcs4()) {
        QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

void Retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
}

} // namespace qvtest
