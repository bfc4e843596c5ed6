#pragma once
// CBusySteps: long work that has to stay on the window's thread (edits and
// reads of the text field's document, which the window's painting reads
// too), done in pieces. While one lives the wait cursor shows and the user's
// input to the program's windows is dropped (CInputBlocker), so nothing
// changes under the work. Between two pieces IsDue() tells when the event
// loop is owed a turn (a twentieth of a second after the last) and Turn() gives
// it one: pending paints, what the window system and other threads sent.
// Timers wait for the end of the work, so what they start (a recovery copy,
// a clipboard emptied) sees the work done, not half done.
//
// Made for short work (bLong false), inside another one, off the
// application's thread or without a QApplication, it is off: IsDue() is
// false and the work runs through as one piece.

#include "platform/window/CWaitCursor.h"

#include <QElapsedTimer>
#include <memory>

class CInputBlocker;

class CBusySteps {
public:
    explicit CBusySteps(bool bLong);
    ~CBusySteps();
    CBusySteps(const CBusySteps&) = delete;
    CBusySteps& operator=(const CBusySteps&) = delete;

    bool IsOn() const { return m_bOn; }
    // Whether a turn is owed; cheap enough to ask for every line of a text.
    bool IsDue() const { return m_bOn && m_clock.hasExpired(s_nTurnMs); }
    // Lets the event loop run what is pending, without waiting for more.
    void Turn();

    // The time between turns in milliseconds (tests set 0: a turn at every
    // chance, so that the work goes in as many pieces as it can).
    static void SetTurnInterval(int nMs) { s_nTurnMs = nMs; }
    // Whether one is on now (what must not see half the work waits for it).
    static bool IsAnyOn();
    static constexpr int kTurnMs = 50;

private:
    bool m_bOn;
    CWaitCursor m_wait;
    std::unique_ptr<CInputBlocker> m_pBlocker;
    QElapsedTimer m_clock;
    static inline int s_nTurnMs = kTurnMs;
};
