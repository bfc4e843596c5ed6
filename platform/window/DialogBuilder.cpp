/*
 * Turns a template into live widgets in one pass over its items. Two sets of rectangles run
 * through that pass: pixel ones that place the controls, and the template's own, collected for
 * `AttachBuddies`. The steps depend on their order: the window gets its fixed size first, and
 * `GrowDialogToFitTexts` comes last because it measures the finished controls and enlarges that
 * size.
 */
#include "platform/window/DialogBuilder.h"

#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxText.h"
#include "platform/window/CDialog.h"
#include "platform/window/CodePageValidator.h"
#include "platform/window/DialogBuddies.h"
#include "platform/window/DialogFit.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/DialogUnits.h"
#include "platform/window/PasswordField.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <vector>

Qt::WindowFlags DialogWindowFlags(const DialogTemplate& tmpl) {
    const bool minimizable = (tmpl.style & WS_MINIMIZEBOX) != 0;
    // `CustomizeWindowHint` switches off the default title-bar hints, so the buttons have to be
    // named here one by one.
    Qt::WindowFlags flags = (minimizable ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (minimizable)
        flags |= Qt::WindowMinimizeButtonHint;
    return flags;
}

QWidget* BuildDialogWindow(QDialog* wnd, const DialogTemplate& tmpl, QWidget* owner,
                           const std::function<void(int)>& onButton) {
    wnd->setWindowTitle(AfxText(tmpl.caption));
    wnd->setSizeGripEnabled(false);
    AfxApplyDialogColors(wnd);

    // The window's font sets the scale for the frame and the controls alike, so it must be final
    // by now; a later change would not rescale them.
    const DialogBaseUnits units = GetDialogBaseUnits(wnd->font());
    const QRect frame = MapDialogRect(tmpl.rc, units);
    wnd->setFixedSize(frame.size());
    // The template's position is an offset from the owner's inner top-left corner. Without a
    // visible owner the window is not moved here.
    if (owner && owner->isVisible())
        wnd->move(owner->mapToGlobal(QPoint(0, 0)) + frame.topLeft());

    std::vector<std::pair<QLabel*, QRect>> labels;
    std::vector<std::pair<QLineEdit*, QRect>> edits;
    QWidget* firstTabStop = nullptr;
    for (const DialogItemTemplate& item : tmpl.items) {
        const QRect rc = MapDialogRect(item.rc, units);
        const QString text = AfxText(item.text);
        QWidget* ctrl = nullptr;
        switch (item.cls) {
        case DlgItemClass::Edit: {
            auto* edit = new QLineEdit(wnd);
            edit->setFrame(true);
            edit->setValidator(new CodePageValidator((item.style & ES_PASSWORD) != 0, edit));
            if (item.style & ES_PASSWORD)
                MakePasswordField(edit);
            edit->setReadOnly((item.style & ES_READONLY) != 0);
            // Stores the place in dialog units, as for the labels, so that both lists can be
            // compared with each other.
            edits.emplace_back(edit, item.rc);
            ctrl = edit;
            break;
        }
        case DlgItemClass::Button: {
            auto* button = new QPushButton(text, wnd);
            button->setAccessibleName(WithoutMnemonic(text));
            // With auto-default, Enter presses the button that has the focus; `setDefault` picks
            // the one it presses when the focus is elsewhere.
            button->setAutoDefault(true);
            button->setDefault((item.style & BS_DEFPUSHBUTTON) != 0);
            const int id = item.nID;
            // The callback and the id are captured by value, because a click comes long after this
            // function and its parameters are gone.
            QObject::connect(button, &QPushButton::clicked, wnd, [onButton, id] { onButton(id); });
            ctrl = button;
            break;
        }
        case DlgItemClass::Static: {
            auto* label = new QLabel(wnd);
            // Plain text keeps a caption that contains markup characters from being drawn as rich
            // text.
            label->setTextFormat(Qt::PlainText);
            label->setText(text);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            labels.emplace_back(label, item.rc);
            ctrl = label;
            break;
        }
        case DlgItemClass::Icon: {
            auto* label = new QLabel(wnd);
            // Icons are square, so the shorter side decides: a place of 40 by 32 pixels asks for a
            // 32-pixel image.
            const int side = std::min(rc.width(), rc.height());
            const QString icon = item.pszIcon ? QString::fromLatin1(item.pszIcon) : text;
            label->setPixmap(LoadIconResource(icon).pixmap(QSize(side, side)));
            if (item.pszIcon)
                label->setAccessibleName(text);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            ctrl = label;
            break;
        }
        }
        ctrl->setProperty(kDlgCtrlIdProperty, item.nID);
        ctrl->setGeometry(rc);
        // Without a tab stop a button can still take the focus by a click; the other controls then
        // take none.
        if (item.style & WS_TABSTOP) {
            ctrl->setFocusPolicy(Qt::StrongFocus);
            if (!firstTabStop)
                firstTabStop = ctrl;
        } else {
            ctrl->setFocusPolicy(item.cls == DlgItemClass::Button ? Qt::ClickFocus : Qt::NoFocus);
        }
    }
    AttachBuddies(labels, edits);
    GrowDialogToFitTexts(wnd);
    return firstTabStop;
}
