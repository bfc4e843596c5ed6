/*
 * Scales template rectangles to pixels by a font's measurements.
 */
#include "platform/window/DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

namespace {

// Rounds halves away from zero: 50 units at `cx` 7 give (350 + 2) / 4 = 88, and -50 gives -88. The
// 64-bit product cannot overflow.
int MulDivRound(int value, int num, int den) {
    long long p = static_cast<long long>(value) * num;
    long long q = (p >= 0 ? p + den / 2 : p - den / 2) / den;
    return static_cast<int>(q);
}

} // namespace

DialogBaseUnits GetDialogBaseUnits(const QFont& font) {
    QFontMetrics fm(font);
    const int width = fm.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogBaseUnits units;
    // Adding half of 52 rounds to nearest.
    units.cx = (width + 26) / 52;
    units.cy = fm.height();
    // A zero base unit would collapse every rectangle.
    if (units.cx < 1)
        units.cx = 1;
    if (units.cy < 1)
        units.cy = 1;
    return units;
}

QRect MapDialogRect(const QRect& rc, const DialogBaseUnits& units) {
    return QRect(MulDivRound(rc.x(), units.cx, 4), MulDivRound(rc.y(), units.cy, 8),
                 MulDivRound(rc.width(), units.cx, 4), MulDivRound(rc.height(), units.cy, 8));
}
