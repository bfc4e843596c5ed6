/*
 * Builds the modeless Find or Replace dialog from rectangles in dialog units and passes the button
 * clicks on as signals; it does no searching itself. The constructor lays out one of two sets of
 * controls, fills them with the values it is given and makes the connections. CEditView answers a
 * signal by reading the fields back through the getters, so the controls themselves hold the
 * current values. Controls that exist in just one layout are tested for null wherever both layouts
 * share code.
 */
#include "platform/window/CFindReplaceDialog.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxText.h"
#include "platform/window/DialogFit.h"
#include "platform/window/DialogUnits.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The controls' places in dialog units (x, y, width, height).
constexpr QRect kFindSize(0, 0, 236, 62);
constexpr QRect kReplaceSize(0, 0, 230, 94);

template <class W> W* Place(W* pWidget, const QRect& rc, const DialogBaseUnits& units) {
    pWidget->setGeometry(MapDialogRect(rc, units));
    return pWidget;
}

QPushButton* MakeButton(QWidget* pParent, const QString& text, const QRect& rc,
                        const DialogBaseUnits& units) {
    auto* pButton = Place(new QPushButton(text, pParent), rc, units);
    // Push buttons in a QDialog become the default when focused unless this is off. Without it,
    // Enter on a focused Replace All would press that button instead of Find Next.
    pButton->setAutoDefault(false);
    pButton->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return pButton;
}

QLineEdit* MakeField(QWidget* pParent, const QString& label, const QRect& rcLabel,
                     const QRect& rcEdit, const DialogBaseUnits& units, const QString& text) {
    auto* pLabel = Place(new QLabel(label, pParent), rcLabel, units);
    auto* pEdit = Place(new QLineEdit(pParent), rcEdit, units);
    pEdit->setText(text);
    // The buddy link lets the label's shortcut letter move the focus to the field.
    pLabel->setBuddy(pEdit);
    pEdit->setAccessibleName(QString(label).remove(QLatin1Char('&')).remove(QLatin1Char(':')));
    return pEdit;
}

} // namespace

CFindReplaceDialog::CFindReplaceDialog(bool bFindDialogOnly, const QString& strFind,
                                       const QString& strReplace, bool bMatchCase, bool bSearchDown,
                                       QWidget* pParent)
    : QDialog(pParent), m_bFindOnly(bFindDialogOnly) {
    // Closing, by Cancel too, schedules the dialog's deletion, so it must be created with new.
    // Until the event loop deletes it, a kept pointer names a hidden dialog, which OnFindReplace
    // checks for.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(AfxText(m_bFindOnly ? TextId::findTitle : TextId::replaceTitle));
    setObjectName(m_bFindOnly ? QStringLiteral("findDialog") : QStringLiteral("replaceDialog"));
    AfxApplyDialogColors(this);
    const DialogBaseUnits units = GetDialogBaseUnits(font());

    if (m_bFindOnly) {
        m_pFind = MakeField(this, AfxText(TextId::findWhat), {4, 8, 42, 8}, {47, 6, 128, 12}, units,
                            strFind);
        m_pMatchCase =
            Place(new QCheckBox(AfxText(TextId::matchCase), this), {4, 42, 64, 12}, units);
        auto* pGroup =
            Place(new QGroupBox(AfxText(TextId::direction), this), {107, 26, 68, 30}, units);
        // The radio buttons are children of the group box, but their rectangles are measured from
        // the dialog. Subtracting the group's corner converts them: Up at (111, 38) lands about
        // (4, 12) units inside the group at (107, 26).
        const QPoint origin = MapDialogRect({107, 26, 0, 0}, units).topLeft();
        m_pUp = new QRadioButton(AfxText(TextId::directionUp), pGroup);
        m_pUp->setGeometry(MapDialogRect({111, 38, 24, 12}, units).translated(-origin));
        m_pDown = new QRadioButton(AfxText(TextId::directionDown), pGroup);
        m_pDown->setGeometry(MapDialogRect({138, 38, 34, 12}, units).translated(-origin));
        (bSearchDown ? m_pDown : m_pUp)->setChecked(true);
        m_pFindNext = MakeButton(this, AfxText(TextId::findNext), {182, 5, 50, 14}, units);
        m_pCancel = MakeButton(this, AfxText(TextId::cancel), {182, 23, 50, 14}, units);
    } else {
        m_pFind = MakeField(this, AfxText(TextId::findWhat), {4, 9, 48, 8}, {54, 7, 114, 12}, units,
                            strFind);
        m_pReplace = MakeField(this, AfxText(TextId::replaceWith), {4, 26, 48, 8},
                               {54, 24, 114, 12}, units, strReplace);
        m_pMatchCase =
            Place(new QCheckBox(AfxText(TextId::matchCase), this), {5, 62, 59, 12}, units);
        m_pFindNext = MakeButton(this, AfxText(TextId::findNext), {174, 4, 50, 14}, units);
        m_pReplaceOne = MakeButton(this, AfxText(TextId::replaceOne), {174, 21, 50, 14}, units);
        m_pReplaceAll = MakeButton(this, AfxText(TextId::replaceAll), {174, 38, 50, 14}, units);
        m_pCancel = MakeButton(this, AfxText(TextId::cancel), {174, 55, 50, 14}, units);
        connect(m_pReplaceOne, &QPushButton::clicked, this, &CFindReplaceDialog::replaceCurrent);
        connect(m_pReplaceAll, &QPushButton::clicked, this, &CFindReplaceDialog::replaceAll);
    }
    m_pMatchCase->setChecked(bMatchCase);
    m_pFindNext->setDefault(true);
    connect(m_pFindNext, &QPushButton::clicked, this, &CFindReplaceDialog::findNext);
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_pFind, &QLineEdit::textChanged, this, &CFindReplaceDialog::UpdateButtons);
    // MakeField set the text before textChanged was connected, so the starting state of the
    // buttons needs this direct call.
    UpdateButtons();

    const QRect rc = MapDialogRect(m_bFindOnly ? kFindSize : kReplaceSize, units);
    setFixedSize(rc.size());
    GrowDialogToFitTexts(this);
    m_pFind->setFocus();
    // With the proposed text selected, typing replaces it.
    m_pFind->selectAll();
}

// An empty search text disables the search buttons, and Enter then does nothing. An empty
// replacement is allowed, since it deletes the matches.
void CFindReplaceDialog::UpdateButtons() {
    const bool bHaveText = !m_pFind->text().isEmpty();
    for (QPushButton* pButton : {m_pFindNext, m_pReplaceOne, m_pReplaceAll})
        if (pButton)
            pButton->setEnabled(bHaveText);
}

QString CFindReplaceDialog::GetFindString() const {
    return m_pFind->text();
}

// Empty in the Find layout; AdoptDialogState skips it there, so the stored replacement text
// survives.
QString CFindReplaceDialog::GetReplaceString() const {
    return m_pReplace ? m_pReplace->text() : QString();
}

bool CFindReplaceDialog::MatchCase() const {
    return m_pMatchCase->isChecked();
}

// The Replace layout has no direction choice and reports down, which AdoptDialogState stores as
// the direction for later searches.
bool CFindReplaceDialog::SearchDown() const {
    return m_pDown ? m_pDown->isChecked() : true;
}
