#pragma once
// Login mode: asks for the default user name and password, hands them to the
// credential store (LOGIN), keeps them there while the minimized "logged in"
// window stays open, then clears them (LOGOUT). Runs inside InitInstance;
// creates no main window.

// Returns when the user cancelled the first dialog (the store untouched,
// LOGOUT not called) or closed the logged-in window (after exactly one
// LOGOUT).
void RunLoginMode();
