/*
 * Sounds the application's beep and keeps a process-wide count of the calls.
 */
#include "platform/window/MessageBeep.h"

#include <QApplication>

namespace {

unsigned long g_nBeeps = 0;

} // namespace

void MessageBeep() {
    ++g_nBeeps;
    QApplication::beep();
}

unsigned long AfxGetBeepCount() {
    return g_nBeeps;
}
