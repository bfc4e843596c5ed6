#pragma once
// Answering modal windows from a test. A modal window runs its own event
// loop, so the answer must come from that loop: ModalScript answers the
// modals of a whole flow in the order they appear; WhenModal answers the
// next one only.

#include "secret/CSecret.h"

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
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

// Answers modal windows in order from the event loop: each modal that opens
// gets the next step; a modal with no step left is recorded as unexpected
// and closed, and so is one that a step left open (after about three
// seconds), so a failed check cannot hang the run.
class ModalScript {
public:
    using Step = std::function<void(QWidget*)>;
    ModalScript();
    ~ModalScript();

    ModalScript& Then(Step step);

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

    // Everything seen, in order (Describe()).
    const QStringList& Seen() const { return m_seen; }
    // Modals that no step was left for, or that a step left open.
    const QStringList& Unexpected() const { return m_unexpected; }
    bool Done() const { return m_steps.empty(); }

private:
    void Poll();

    QTimer m_poll;
    std::deque<Step> m_steps;
    QStringList m_seen;
    QStringList m_unexpected;
    QPointer<QWidget> m_pCurrent;
    std::vector<QPointer<QWidget>> m_handled;
    int m_nPollsOnCurrent = 0;
};

// Runs `action` once on the next visible modal window that `accept` takes
// (by default: any other than the one active when this is called), from the
// event loop. Returns the waiting timer; deleting it calls the wait off.
// Nothing closes a window `action` leaves open: pair it with a ModalBackstop.
QObject* WhenModal(std::function<void(QWidget*)> action, std::function<bool(QWidget*)> accept = {});

} // namespace qvtest
