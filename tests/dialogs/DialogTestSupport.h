#pragma once
// Helpers for driving modal dialogs from a test: answer the next modal
// window from the event loop, record message boxes, type text with
// characters beyond Latin-1, and a backup that closes anything a failed
// check left open.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QDialog;
class QLineEdit;
class QWidget;

namespace dlgtest {

// Runs `action` once on the next visible modal window that `accept` takes
// (by default: any other than the one active when this is called), from the
// event loop. Returns the waiting timer; deleting it calls the wait off.
QObject* WhenModal(std::function<void(QWidget*)> action, std::function<bool(QWidget*)> accept = {});

// What a message box showed.
struct BoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    Qt::TextFormat format = Qt::AutoText;
    QWidget* parent = nullptr;
};

// While alive, records every message box that opens and answers it with the
// next button of `answers` (Ok, or the only button, once they run out).
class BoxAnswerer {
public:
    explicit BoxAnswerer(std::vector<QMessageBox::StandardButton> answers = {});
    ~BoxAnswerer();
    const std::vector<BoxSeen>& Seen() const { return m_seen; }

private:
    QTimer m_poll;
    std::vector<QMessageBox::StandardButton> m_answers;
    std::vector<BoxSeen> m_seen;
    QPointer<QMessageBox> m_pLast;
};

// Clicks `button` and answers (OK) every message box it brings up; returns
// what they showed, in order.
std::vector<BoxSeen> ClickCollectingBoxes(QWidget* button);

// Presses `key` on `w`, answering the boxes it brings up, as above.
std::vector<BoxSeen> KeyCollectingBoxes(QWidget* w, Qt::Key key);

// Types `text` into `w` as key presses carrying the text, one character
// (code point) each, as a keyboard or input method would deliver it.
void TypeText(QWidget* w, const QString& text);

// Replaces the text of a field as a user would: select all, then type.
void Retype(QLineEdit* edit, const QString& text);

// While alive, closes every modal window once in a while, so a failed check
// cannot leave a dialog open and hang the run; it counts what it closed.
class ModalBackstop {
public:
    explicit ModalBackstop(int intervalMs = 10000);
    ~ModalBackstop();
    int Closed() const { return m_nClosed; }

private:
    QTimer m_timer;
    int m_nClosed = 0;
};

// The dialog window (a QDialog) of a modal widget.
QDialog* AsDialog(QWidget* w);

} // namespace dlgtest
