#pragma once
// Helpers for the editor's in-process GUI tests: a Qt application for the
// whole test program, private settings and credential-store folders, and a
// script that answers modal windows in the order they appear.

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

namespace guitest {

// Registers a test environment that creates the QApplication, registers the
// art, and points XDG_CONFIG_HOME and XDG_RUNTIME_DIR at fresh private
// folders (an empty credential store). Use through QV_GUI_TEST_ENVIRONMENT.
bool RegisterEnvironment();
#define QV_GUI_TEST_ENVIRONMENT                                                                    \
    static const bool kGuiTestEnvironment = guitest::RegisterEnvironment()

// A fresh private folder under the test's temporary root.
std::string MakeTempDir();

// What a modal window showed: "title|text" for a message box, "title" for
// any other dialog.
QString Describe(QWidget* modal);

// Answers modal windows in order from the event loop: each modal that opens
// gets the next step; a modal with no step left is recorded as unexpected
// and closed, and so is one that a step left open, so a failed check cannot
// hang the run.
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

// Types `text` into `w` one character at a time as key presses carrying the
// text, as a keyboard layout or compose key delivers characters beyond ASCII.
void TypeText(QWidget* w, const QString& text);

// While alive, closes a modal window that has stayed open across two of its
// ticks (a step missing from a script) and counts it as a failure.
class ModalBackstop {
public:
    explicit ModalBackstop(int intervalMs = 5000);
    ~ModalBackstop();

private:
    QTimer m_timer;
    QPointer<QWidget> m_pLast;
};

// The bytes of a file, or "<missing>".
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace guitest
