#include "platform/window/CDialog.h"

#include "platform/file/CodePage.h"
#include "platform/window/AfxMessageBox.h"
#include "platform/window/AfxRes.h"
#include "platform/window/CDataExchange.h"
#include "platform/window/DialogTemplate.h"
#include "platform/window/DialogUnits.h"
#include "platform/window/QtCodePage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QValidator>

#include <algorithm>
#include <memory>

namespace {

const char* const kCtrlIdProperty = "qvDlgCtrlId";

QString TemplateText(const char* text) {
    return text ? codepage::ToQString(text) : QString();
}

QString WithoutMnemonic(QString text) {
    // "&&" is a literal ampersand, a lone "&" marks the mnemonic.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out += u'&';
            ++i;
            if (i < text.size() && text[i] != u'&')
                out += text[i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// Keeps a field to the characters of the program's code page, as they come
// in (typed, pasted, dropped, from an input method). In an ordinary field a
// character the code page lacks becomes '?', so what the field shows is
// exactly the bytes read back. A password field shows only masks, so there
// such a character is refused with a beep instead: turned into '?', distinct
// characters would silently make the same password.
class CodePageValidator : public QValidator {
public:
    CodePageValidator(bool bRefuse, QObject* parent) : QValidator(parent), m_bRefuse(bRefuse) {}

    State validate(QString& input, int& pos) const override {
        QString out;
        out.reserve(input.size());
        int newPos = pos;
        for (qsizetype i = 0; i < input.size(); ++i) {
            char32_t c = input[i].unicode();
            qsizetype units = 1;
            if (input[i].isHighSurrogate() && i + 1 < input.size() &&
                input[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(input[i], input[i + 1]);
                units = 2;
            }
            if (codepage::FromUnicode(c)) {
                out += input[i];
            } else if (m_bRefuse) {
                QApplication::beep();
                return Invalid;
            } else {
                out += u'?';
                // A pair of UTF-16 units shrinks to one character.
                if (units == 2 && i + 1 < pos)
                    --newPos;
            }
            i += units - 1;
        }
        input = out;
        pos = newPos;
        return Acceptable;
    }

private:
    bool m_bRefuse;
};

// Swallows the copy and cut keys in a password field. Qt copies nothing out
// of a password field, but its cut would still delete the selection; here
// the keys do nothing at all.
class NoCopyCutFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) {
                // Accepted as an override, so no menu shortcut takes the key
                // either; as a key press, eaten.
                event->accept();
                return event->type() == QEvent::KeyPress;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

bool IsCopyOrCutAction(const QAction* action) {
    const QString name = action->objectName();
    if (name == u"edit-copy" || name == u"edit-cut")
        return true;
    // Qt 6.4 names none of its context-menu actions; they are known by text.
    const QString text = action->text();
    return text.startsWith(QLineEdit::tr("&Copy")) || text.startsWith(QLineEdit::tr("Cu&t"));
}

// A field whose content is a secret: masked, with no way to copy or cut it
// out, and kept away from input-method prediction.
void MakePasswordField(QLineEdit* edit) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setInputMethodHints(edit->inputMethodHints() | Qt::ImhHiddenText | Qt::ImhSensitiveData |
                              Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // Qt already refuses copy, cut and dragging out of a password field; its
    // context menu would still list Cut and Copy (disabled), so this one
    // leaves them out.
    edit->installEventFilter(new NoCopyCutFilter(edit));
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edit, &QWidget::customContextMenuRequested, edit, [edit](const QPoint& pos) {
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        for (QAction* action : menu->actions())
            if (IsCopyOrCutAction(action))
                menu->removeAction(action);
        menu->exec(edit->mapToGlobal(pos));
    });
}

// A label names the field on its line to its right (the one it overlaps
// vertically and that starts nearest its right edge).
void AttachBuddies(const std::vector<std::pair<QLabel*, QRect>>& labels,
                   const std::vector<std::pair<QLineEdit*, QRect>>& edits) {
    for (const auto& [label, lrc] : labels) {
        QLineEdit* best = nullptr;
        int bestGap = 0;
        for (const auto& [edit, erc] : edits) {
            const bool overlaps = lrc.top() <= erc.bottom() && erc.top() <= lrc.bottom();
            const int gap = erc.left() - lrc.right();
            if (!overlaps || gap < 0)
                continue;
            if (!best || gap < bestGap) {
                best = edit;
                bestGap = gap;
            }
        }
        if (best)
            label->setBuddy(best);
    }
}

} // namespace

// The window of a running CDialog: its buttons, Enter, Escape and the close
// button all come back to the dialog object.
class CDialogWindow : public QDialog {
public:
    CDialogWindow(CDialog& dlg, QWidget* parent, Qt::WindowFlags flags)
        : QDialog(parent, flags), m_dlg(dlg) {}

    void accept() override { m_dlg.OnOK(); }
    void reject() override { m_dlg.OnCancel(); }

private:
    CDialog& m_dlg;
};

CDialog::CDialog(int nIDTemplate, QWidget* pParentWnd)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() {
    delete m_pWnd.data();
}

int CDialog::DoModal() {
    const DialogTemplate* tmpl = AfxFindDialogTemplate(m_nIDTemplate);
    if (!tmpl || m_pWnd)
        return -1;

    QWidget* owner = m_pParentWnd.data();
    if (!owner)
        owner = QApplication::activeModalWidget();
    if (!owner)
        owner = AfxGetMainWnd();

    // A window that can be minimized is a window of its own (with its own
    // task-bar entry); the others are dialogs over their owner.
    const bool minimizable = (tmpl->style & WS_MINIMIZEBOX) != 0;
    Qt::WindowFlags flags = (minimizable ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (minimizable)
        flags |= Qt::WindowMinimizeButtonHint;

    auto* wnd = new CDialogWindow(*this, owner, flags);
    m_pWnd = wnd;
    wnd->setWindowTitle(TemplateText(tmpl->caption));
    wnd->setWindowModality(Qt::ApplicationModal);
    wnd->setSizeGripEnabled(false);
    AfxApplyDialogColors(wnd);

    const DialogBaseUnits units = GetDialogBaseUnits(wnd->font());
    const QRect frame = MapDialogRect(tmpl->rc, units);
    wnd->setFixedSize(frame.size());
    if (owner && owner->isVisible())
        wnd->move(owner->mapToGlobal(QPoint(0, 0)) + frame.topLeft());

    std::vector<std::pair<QLabel*, QRect>> labels;
    std::vector<std::pair<QLineEdit*, QRect>> edits;
    QWidget* firstTabStop = nullptr;
    // Created in template order, so the focus chain (the tab order) follows it.
    for (const DialogItemTemplate& item : tmpl->items) {
        const QRect rc = MapDialogRect(item.rc, units);
        const QString text = TemplateText(item.text);
        QWidget* ctrl = nullptr;
        switch (item.cls) {
        case DlgItemClass::Edit: {
            auto* edit = new QLineEdit(wnd);
            edit->setFrame(true);
            edit->setValidator(new CodePageValidator((item.style & ES_PASSWORD) != 0, edit));
            if (item.style & ES_PASSWORD)
                MakePasswordField(edit);
            edit->setReadOnly((item.style & ES_READONLY) != 0);
            edits.emplace_back(edit, item.rc);
            ctrl = edit;
            break;
        }
        case DlgItemClass::Button: {
            auto* button = new QPushButton(text, wnd);
            button->setAccessibleName(WithoutMnemonic(text));
            button->setAutoDefault(true);
            button->setDefault((item.style & BS_DEFPUSHBUTTON) != 0);
            const int id = item.nID;
            QObject::connect(button, &QPushButton::clicked, wnd, [this, id] {
                if (id == IDOK)
                    OnOK();
                else if (id == IDCANCEL)
                    OnCancel();
            });
            ctrl = button;
            break;
        }
        case DlgItemClass::Static: {
            auto* label = new QLabel(wnd);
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
            const int side = std::min(rc.width(), rc.height());
            label->setPixmap(LoadIconResource(text).pixmap(QSize(side, side)));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            ctrl = label;
            break;
        }
        }
        ctrl->setProperty(kCtrlIdProperty, item.nID);
        ctrl->setGeometry(rc);
        if (item.style & WS_TABSTOP) {
            ctrl->setFocusPolicy(Qt::StrongFocus);
            if (!firstTabStop)
                firstTabStop = ctrl;
        } else {
            ctrl->setFocusPolicy(item.cls == DlgItemClass::Button ? Qt::ClickFocus : Qt::NoFocus);
        }
    }
    AttachBuddies(labels, edits);

    if (OnInitDialog() && m_pWnd && firstTabStop) {
        firstTabStop->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(firstTabStop))
            edit->selectAll();
    }

    int result = IDCANCEL;
    if (m_pWnd) {
        result = m_pWnd->exec();
        if (result != IDOK && result != IDCANCEL)
            result = IDCANCEL;
    }
    delete m_pWnd.data();
    m_pWnd = nullptr;
    return result;
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    if (!m_pWnd)
        return false;
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

void CDialog::EndDialog(int nResult) {
    if (m_pWnd)
        m_pWnd->QDialog::done(nResult);
}

QWidget* CDialog::GetDlgItem(int nID) const {
    return m_pWnd ? FindDlgItem(m_pWnd, nID) : nullptr;
}

QDialog* CDialog::GetSafeHwnd() const {
    return m_pWnd.data();
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

QWidget* FindDlgItem(const QWidget* pDialog, int nID) {
    if (!pDialog || nID == IDC_STATIC)
        return nullptr;
    for (QObject* child : pDialog->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && w->property(kCtrlIdProperty).toInt() == nID)
            return w;
    }
    return nullptr;
}

int GetDlgCtrlID(const QWidget* pCtrl) {
    if (!pCtrl)
        return IDC_STATIC;
    QVariant v = pCtrl->property(kCtrlIdProperty);
    return v.isValid() ? v.toInt() : IDC_STATIC;
}

QIcon LoadIconResource(const QString& base) {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        const QString path = QStringLiteral(":/icons/%1-%2.png").arg(base).arg(size);
        if (QFile::exists(path))
            icon.addFile(path, QSize(size, size));
    }
    return icon;
}
