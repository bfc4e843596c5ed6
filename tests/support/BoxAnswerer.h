#pragma once
// Message boxes seen from a test: each one that opens is recorded (title,
// text, icon, buttons, modality, format, parent) and answered.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <vector>

class QWidget;

namespace qvtest {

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

} // namespace qvtest
