/*
 * Measures the controls of a finished dialog and enlarges what is too small for its text.
 * `NeededSize` gives one control's minimum, and `FitChildren` turns these into growth and shifts,
 * working from the old places so that no move influences a later comparison. Group boxes are
 * handled by recursion: their children are fitted first, and the extra room these need counts as
 * growth of the box. `GrowDialogToFitTexts` then adds the outermost result to the window's size.
 */
#include "platform/window/DialogFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <vector>

namespace {

// The widest line of `text` in `pControl`'s font.
int TextWidth(const QWidget* pControl, const QString& text) {
    // Measures without the mnemonic marks, which take no room on screen.
    int width = 0;
    for (const QString& line : WithoutMnemonic(text).split(u'\n'))
        width = std::max(width, pControl->fontMetrics().horizontalAdvance(line));
    return width;
}

// The width a check box's or radio button's indicator and its gap take.
int IndicatorWidth(const QAbstractButton* pButton) {
    const bool radio = qobject_cast<const QRadioButton*>(pButton) != nullptr;
    const QStyle* pStyle = pButton->style();
    return pStyle->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth
                                     : QStyle::PM_IndicatorWidth,
                               nullptr, pButton) +
           pStyle->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                     : QStyle::PM_CheckBoxLabelSpacing,
                               nullptr, pButton);
}

// The least size a control's text asks for. Zero in either direction leaves that direction as it
// is.
struct Need {
    int width = 0;  // 0: any
    int height = 0; // 0: any
};

Need NeededSize(QWidget* pControl) {
    Need need;
    if (auto* pLabel = qobject_cast<QLabel*>(pControl)) {
        if (pLabel->text().isEmpty())
            return need;
        const int oneLine = TextWidth(pLabel, pLabel->text());
        // How many lines the label's place can hold: a height of 40 with a spacing of 16 gives 2,
        // so the text may wrap and the label grows downwards. A height of 20 gives 1, and the
        // label grows sideways even if word wrap is on.
        const int lines = pLabel->height() / std::max(1, pLabel->fontMetrics().lineSpacing());
        if (!pLabel->wordWrap() || lines < 2) {
            need.width = oneLine + 1;
        } else {
            // Measured at the present width, even if a long word widens the label afterwards.
            need.height = pLabel->heightForWidth(pLabel->width());
            // A word longer than the line cannot wrap.
            for (const QString& word : WithoutMnemonic(pLabel->text()).split(u' '))
                need.width = std::max(need.width, TextWidth(pLabel, word) + 1);
        }
    } else if (auto* pButton = qobject_cast<QPushButton*>(pControl)) {
        // Push buttons have to be tested before `QAbstractButton`, which is their base class;
        // otherwise they would be given room for an indicator.
        need.width = TextWidth(pButton, pButton->text()) + 2 * DialogTextMargin(pButton);
    } else if (auto* pCheck = qobject_cast<QAbstractButton*>(pControl)) {
        need.width =
            IndicatorWidth(pCheck) + TextWidth(pCheck, pCheck->text()) + DialogTextMargin(pCheck);
    } else if (auto* pGroup = qobject_cast<QGroupBox*>(pControl)) {
        need.width = TextWidth(pGroup, pGroup->title()) + 4 * DialogTextMargin(pGroup);
    }
    return need;
}

// Grows the children of `pParent` in place; returns how much wider and
// taller they need `pParent` to be.
QSize FitChildren(QWidget* pParent) {
    // `children()` also lists objects that are not widgets, and windows owned by this one, whose
    // places are not relative to it. Neither takes part in the layout.
    std::vector<QWidget*> children;
    for (QObject* pObject : pParent->children())
        if (auto* pWidget = qobject_cast<QWidget*>(pObject); pWidget && !pWidget->isWindow())
            children.push_back(pWidget);
    // A default `QSize` is -1 by -1, so callers have to treat negative values as no growth.
    if (children.empty())
        return {};
    int oldRight = 0;
    int oldBottom = 0;
    for (QWidget* pChild : children) {
        oldRight = std::max(oldRight, pChild->geometry().right());
        oldBottom = std::max(oldBottom, pChild->geometry().bottom());
    }
    // What each control needs, from its old place.
    struct Place {
        QWidget* pWidget;
        QRect old;
        int dx = 0;
        int dy = 0;
        int shiftX = 0;
        int shiftY = 0;
    };
    std::vector<Place> places;
    for (QWidget* pChild : children) {
        Place place{pChild, pChild->geometry()};
        // A group box holds what it holds, and its title.
        const QSize inner = qobject_cast<QGroupBox*>(pChild) ? FitChildren(pChild) : QSize();
        const Need need = NeededSize(pChild);
        // Growth is never negative: a control 80 wide that needs 95 gets 15, one that needs 60
        // keeps its 80.
        place.dx = std::max({0, need.width - place.old.width(), inner.width()});
        place.dy =
            std::max({0, need.height > 0 ? need.height - place.old.height() : 0, inner.height()});
        places.push_back(place);
    }
    // A control moves right as far as the longest chain of growth to its
    // left needs (so a column of buttons moves as one), and down as far as
    // the labels above it that took more lines.
    std::vector<Place*> byLeft;
    for (Place& place : places)
        byLeft.push_back(&place);
    std::stable_sort(byLeft.begin(), byLeft.end(),
                     [](const Place* a, const Place* b) { return a->old.left() < b->old.left(); });
    // Going from left to right, a control's shift is final before those to its right read it. If a
    // label grows by 30 and a button to its right by 20, the button moves by 30 and a control
    // beyond it by 50. Height plays no part: a control in another row counts too.
    for (Place* pPlace : byLeft)
        for (const Place* pOther : byLeft)
            if (pOther->old.right() < pPlace->old.left())
                pPlace->shiftX = std::max(pPlace->shiftX, pOther->shiftX + pOther->dx);
    std::vector<Place*> byTop = byLeft;
    std::stable_sort(byTop.begin(), byTop.end(),
                     [](const Place* a, const Place* b) { return a->old.top() < b->old.top(); });
    // Downward shifts pass only between controls whose columns overlapped in the old layout, so a
    // label that grows taller leaves the controls beside it where they are.
    for (Place* pPlace : byTop)
        for (const Place* pOther : byTop)
            if (pOther->old.bottom() < pPlace->old.top() &&
                pOther->old.left() <= pPlace->old.right() &&
                pOther->old.right() >= pPlace->old.left())
                pPlace->shiftY = std::max(pPlace->shiftY, pOther->shiftY + pOther->dy);
    for (const Place& place : places)
        place.pWidget->setGeometry(place.old.x() + place.shiftX, place.old.y() + place.shiftY,
                                   place.old.width() + place.dx, place.old.height() + place.dy);
    int newRight = 0;
    int newBottom = 0;
    for (QWidget* pChild : children) {
        newRight = std::max(newRight, pChild->geometry().right());
        newBottom = std::max(newBottom, pChild->geometry().bottom());
    }
    // Returns how far the outermost edges moved, not a total size, which keeps the old margins: a
    // right edge going from 200 to 230 asks for 30 more.
    return {std::max(0, newRight - oldRight), std::max(0, newBottom - oldBottom)};
}

} // namespace

// Drops an '&' and keeps the character after it unseen, so the second of a pair survives: "&Save
// && Exit" gives "Save & Exit". An '&' at the very end is kept.
QString WithoutMnemonic(const QString& text) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

// Scales with the font: an average character width of 7 gives 7 / 2 + 2 = 5 pixels.
int DialogTextMargin(const QWidget* pControl) {
    return std::max(2, pControl->fontMetrics().averageCharWidth() / 2 + 2);
}

void GrowDialogToFitTexts(QWidget* pDialog) {
    const QSize grow = FitChildren(pDialog);
    if (grow.width() > 0 || grow.height() > 0)
        pDialog->setFixedSize(pDialog->size() + grow);
}
