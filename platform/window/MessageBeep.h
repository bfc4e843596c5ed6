#pragma once
// The standard beep: a refused keystroke or paste, a search that found
// nothing. Beeps are counted, so a test can tell that one was made where the
// session has no sound to hear.

// Makes the standard beep (QApplication::beep) and counts it.
void MessageBeep();

// How many beeps were made since the program started.
unsigned long AfxGetBeepCount();
