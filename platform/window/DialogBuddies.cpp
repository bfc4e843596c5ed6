/*
 * Compares each label with each field, whose places must share one coordinate system, and keeps
 * the closest match.
 */
#include "platform/window/DialogBuddies.h"

#include <QLabel>
#include <QLineEdit>

void AttachBuddies(const std::vector<std::pair<QLabel*, QRect>>& labels,
                   const std::vector<std::pair<QLineEdit*, QRect>>& edits) {
    for (const auto& [label, lrc] : labels) {
        QLineEdit* best = nullptr;
        int bestGap = 0;
        for (const auto& [edit, erc] : edits) {
            const bool overlaps = lrc.top() <= erc.bottom() && erc.top() <= lrc.bottom();
            // `right()` is the last column inside the rectangle, so a field that starts directly
            // after the label has a gap of 1.
            const int gap = erc.left() - lrc.right();
            if (!overlaps || gap < 0)
                continue;
            // The strict comparison lets the field listed first win a tie.
            if (!best || gap < bestGap) {
                best = edit;
                bestGap = gap;
            }
        }
        if (best)
            label->setBuddy(best);
    }
}
