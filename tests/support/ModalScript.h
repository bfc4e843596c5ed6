#pragma once
// Answering modal windows from a test. A modal window runs its own event
// loop, so the answer must come from that loop: a ModalScript answers the
// modals of a flow in the order they appear, from the event loop, and is the
// backstop that closes a window left open, so a failed check cannot hang the
// run. Scripts nest: the one made last answers while it lives (a fixture's
// backstop below, a case's script above it, a helper's on top).

#include "secret/CSecret.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace qvtest {

// What a modal window showed: "title|text" for a message box, "title" for
// any other window.
QString Describe(QWidget* modal);

// The dialog window (a QDialog) of a modal widget, or null.
QDialog* AsDialog(QWidget* w);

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

// Answers modal windows in order from the event loop: each new modal that
// the next step takes gets that step; any other is an extra, handled as
// `Extras` says. A modal open for `backstopMs` (a step left it open, or an
// extra left alone) is a test failure: it is recorded as unexpected, closed
// and counted. The time a window's own step spends on it (waiting for what
// the window shows, say) does not count: its time starts again when the step
// returns. `backstopMs` 0: that of the script below, else five seconds.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    using Accept = std::function<bool(QWidget*)>;
    enum class Extras {
        Refuse,   // recorded as unexpected and closed at once (Escape)
        AnswerOk, // a message box is answered Ok (or closed); other windows are left
        Leave,    // left to the test (and the backstop)
    };
    explicit ModalScript(Extras extras = Extras::Refuse, int backstopMs = 0);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Adds a step; `accept`, when given, says which window the step takes
    // (until then other windows are extras). A step may add further steps.
    ModalScript& Then(Step step, Accept accept = {});

    // Steps.
    // A message box: clicks `button`.
    static Step Box(QMessageBox::StandardButton button);
    // A password dialog: types the given fields (a null QString leaves a
    // field as it is) and clicks OK.
    static Step Password(const QString& password, const QString& user = QString(),
                         const QString& verify = QString());
    // A password dialog: types `password` into its password field a key at a
    // time, so that no text of the whole password is made on the way, calls
    // `beforeOk` when given, and clicks OK. `password` must outlive the step.
    static Step TypedSecret(const CSecret& password, std::function<void()> beforeOk = {});
    // Any dialog: rejects it (Cancel).
    static Step Cancel();
    // A file dialog: chooses `path` and accepts.
    static Step File(const std::string& path);

    // Every modal seen, in order (Describe()).
    const QStringList& Seen() const { return m_seen; }
    // Every message box seen, in order.
    const std::vector<BoxSeen>& Boxes() const { return m_boxes; }
    // Extras refused and windows the backstop closed ("left open: ...").
    const QStringList& Unexpected() const { return m_unexpected; }
    bool Done() const { return m_steps.empty(); }
    // How many windows the backstop closed.
    int Closed() const { return m_nClosed; }

private:
    struct Entry {
        Step step;
        Accept accept;
    };
    void Poll();
    void Extra(QWidget* pModal);

    Extras m_extras;
    int m_nBackstopMs;
    QTimer m_poll;
    QElapsedTimer m_openFor;
    std::deque<Entry> m_steps;
    QStringList m_seen;
    std::vector<BoxSeen> m_boxes;
    QStringList m_unexpected;
    QPointer<QWidget> m_pWatched;
    // The window whose step is running, shared with the step's call.
    std::shared_ptr<QPointer<QWidget>> m_pInStep = std::make_shared<QPointer<QWidget>>();
    std::vector<QPointer<QWidget>> m_handled;
    int m_nClosed = 0;
};

// Clicks `button` and answers (Ok) every message box it brings up; returns
// what they showed, in order.
std::vector<BoxSeen> ClickCollectingBoxes(QWidget* button);

// Presses `key` on `w`, answering the boxes it brings up, as above.
std::vector<BoxSeen> KeyCollectingBoxes(QWidget* w, Qt::Key key);

} // namespace qvtest
