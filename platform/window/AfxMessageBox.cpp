#include "platform/window/AfxMessageBox.h"

#include "platform/window/AfxRes.h"
#include "platform/window/AfxText.h"
#include "platform/window/CAppIdentity.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {

QPointer<QWidget>& MainWnd() {
    static QPointer<QWidget> s_pMainWnd;
    return s_pMainWnd;
}

// A box belongs to the dialog that is asking (a data-exchange message over
// its dialog), otherwise to the main window, so the window manager keeps it
// above its owner.
QWidget* MessageBoxOwner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return AfxGetMainWnd();
}

struct DialogColors {
    bool set = false;
    QColor bk;
    QColor text;
};

DialogColors& Colors() {
    static DialogColors s_colors;
    return s_colors;
}

// Window and WindowText of `pal` become the dialog colours.
void SetDialogRoles(QPalette& pal, const DialogColors& colors) {
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Window, colors.bk);
        pal.setColor(group, QPalette::WindowText, colors.text);
    }
    pal.setColor(QPalette::Disabled, QPalette::Window, colors.bk);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, colors.bk.darker(150));
}

int RunBox(QMessageBox& box) {
    AfxApplyDialogColors(&box);
    box.setTextFormat(Qt::PlainText);
    // A short box is as wide as its title needs, so the window manager
    // does not cut the title.
    if (auto* pGrid = qobject_cast<QGridLayout*>(box.layout()))
        pGrid->addItem(new QSpacerItem(AfxTitleBarWidth(&box, box.windowTitle()), 0,
                                       QSizePolicy::Minimum, QSizePolicy::Minimum),
                       pGrid->rowCount(), 0, 1, std::max(1, pGrid->columnCount()));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    switch (clicked ? box.standardButton(clicked) : QMessageBox::NoButton) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        break;
    }
    // Closed without a button: what Escape would have chosen.
    QMessageBox::StandardButtons buttons = box.standardButtons();
    if (buttons & QMessageBox::Cancel)
        return IDCANCEL;
    if (buttons & QMessageBox::No)
        return IDNO;
    return IDOK;
}

} // namespace

int AfxTitleBarWidth(const QWidget* pWindow, const QString& title) {
    // Title bars draw the title in a bold face at about the window's size,
    // beside the window's icon and its buttons, each about as wide as the
    // bar is high.
    QFont bold = pWindow->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int bar = metrics.height() + 8;
    return metrics.horizontalAdvance(title) + 5 * bar;
}

QWidget* AfxGetMainWnd() {
    return MainWnd().data();
}

void AfxSetMainWnd(QWidget* pWnd) {
    MainWnd() = pWnd;
}

int AfxMessageBox(const QString& text, unsigned nType) {
    return AfxMessageBox(text, nType, AfxText(AfxGetAppIdentity().m_title));
}

int AfxMessageBox(const QString& text, unsigned nType, const QString& title) {
    QMessageBox box(MessageBoxOwner());
    box.setWindowTitle(title);
    box.setText(text);

    QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
    bool question = false;
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNOCANCEL:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        defaultButton = QMessageBox::Yes;
        question = true;
        break;
    case MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        defaultButton = QMessageBox::Yes;
        question = true;
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    }
    box.setDefaultButton(defaultButton);

    switch (nType & MB_ICONMASK) {
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_NOICON:
        box.setIcon(QMessageBox::NoIcon);
        break;
    default:
        box.setIcon(question ? QMessageBox::Question : QMessageBox::Warning);
        break;
    }
    return RunBox(box);
}

void SetDialogBkColor(QColor bk, QColor text) {
    DialogColors& colors = Colors();
    colors.set = true;
    colors.bk = bk;
    colors.text = text;
    // A palette for the class QDialog reaches every dialog and message box,
    // the platform's own file dialogs included; their labels take it from the
    // dialog, while fields and buttons draw with their own roles (Base,
    // Button), so only the dialog face changes.
    QPalette pal = QApplication::palette();
    SetDialogRoles(pal, colors);
    QApplication::setPalette(pal, "QDialog");
}

void AfxApplyDialogColors(QWidget* pDialog) {
    const DialogColors& colors = Colors();
    if (!pDialog || !colors.set)
        return;
    // Roles set on the window itself are handed down to its children.
    QPalette pal = pDialog->palette();
    SetDialogRoles(pal, colors);
    pDialog->setPalette(pal);
}
