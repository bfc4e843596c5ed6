#pragma once
// Work that takes long, such as a key derivation, runs through one call, so
// that a front end with a window can run it off its own thread and keep the
// window alive and showing that it is busy. Without a runner set (qvn, any
// other thread than the one the runner was set for, a child process forked
// from the one that set it) the work runs in place.

#include <functional>

// Runs `work` and returns once it is done; what `work` throws is thrown on
// here.
using LongWorkRunner = void (*)(const std::function<void()>& work);

// Sets the runner (null: run in place).
void SetLongWorkRunner(LongWorkRunner runner);

void RunLongWork(const std::function<void()>& work);
