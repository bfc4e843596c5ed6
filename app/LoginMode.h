#pragma once
// Login mode: asks for the default user name and password, hands them to the
// credential store (LOGIN), keeps them there while the minimized "logged in"
// window stays open, then clears them (LOGOUT). Runs inside InitInstance;
// creates no main window.

#include <string>

// What "[Login]" in the settings file asks of login mode; the defaults keep
// the pair until the logged-in window closes.
struct LoginSettings {
    bool bLogoutOnLock = false; // LogoutOnLock=1: log out when the session locks
    long nIdleMinutes = 0;      // IdleMinutes: log out this long after the last CHECK; 0 never
    long nMaxMinutes = 0;       // MaxMinutes: log out this long after LOGIN; 0 never
    // The session-lock module; empty: the one beside the program.
    std::string strLockModulePath;
};

// Returns true when the user cancelled the first dialog (the store
// untouched, LOGOUT not called) or when the logged-in window closed (after
// exactly one LOGOUT): by the user, or because the pair's idle or maximum
// time ran out or the session locked, as `settings` asks. Returns false
// when the pair could not be served (another user's folder, a path too long
// for a socket, ...) or its time limits could not be set: a message box
// with the exclamation icon has said why, no logged-in window was shown,
// and LOGOUT has been called.
bool RunLoginMode(const LoginSettings& settings = {});
