#pragma once
// Login mode: asks for the default user name and password, hands them to the
// credential store (LOGIN), keeps them there while the minimized "logged in"
// window stays open, then clears them (LOGOUT). Runs inside InitInstance;
// creates no main window.

// Returns true when the user cancelled the first dialog (the store
// untouched, LOGOUT not called) or closed the logged-in window (after
// exactly one LOGOUT). Returns false when the pair could not be served
// (another user's folder, a path too long for a socket, ...): a message box
// with the exclamation icon has said why, no logged-in window was shown,
// and LOGOUT has been called.
bool RunLoginMode();
