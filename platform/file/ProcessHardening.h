#pragma once
// Keeping a secret in this process's memory from other processes of the
// same user.

// Turns off core dumps (a zero core-size limit) and makes the process not
// dumpable, so that no other process of the user may trace it or read its
// memory through /proc. For a program that holds, or is about to take, a
// password it keeps: login mode, `qvn login` and the module's LOGIN. It
// holds for the rest of the process's life. Where the system refuses either
// step, the process goes on as it was: there is nothing better to do, and a
// login must not fail for it.
void HardenProcess();
