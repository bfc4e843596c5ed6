#include "platform/window/PasswordField.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

#include <memory>
#include <sodium.h>

namespace {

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

} // namespace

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

void ClearPasswordField(QLineEdit* edit) {
    // `text` shares the field's buffer. Once the field has let it go (it
    // builds a new, empty text), `text` is its one owner, so the data()
    // below takes no copy and the zeroes land on the field's old characters.
    QString text = edit->text();
    edit->clear();
    if (text.isEmpty())
        return;
    QChar* p = text.data();
    sodium_memzero(p, static_cast<std::size_t>(text.size()) * sizeof(QChar));
}
