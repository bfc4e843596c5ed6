#pragma once
// Which field a dialog's label names, for its mnemonic and for screen readers.

#include <QRect>

#include <utility>
#include <vector>

class QLabel;
class QLineEdit;

// Makes each label the buddy of the field on its line to its right: the one
// it overlaps vertically and that starts nearest its right edge. A label with
// no such field names none. Places are in any one coordinate system.
void AttachBuddies(const std::vector<std::pair<QLabel*, QRect>>& labels,
                   const std::vector<std::pair<QLineEdit*, QRect>>& edits);
