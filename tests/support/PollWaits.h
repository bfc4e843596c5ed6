#pragma once
// CPollWaits: counts the calls to poll() made in this process, by the test
// or by a library it calls, that may wait (a time-out other than zero),
// while it lives. A test can so tell "answered at once" from "waited for a
// time-out" without a clock: the count is the same on a loaded machine.
//
// It works by defining poll() in the test program, which the dynamic loader
// then binds every library's calls to; calls inside the C library itself
// are not seen. One at a time.

class CPollWaits {
public:
    CPollWaits();
    ~CPollWaits();
    CPollWaits(const CPollWaits&) = delete;
    CPollWaits& operator=(const CPollWaits&) = delete;

    int Count() const;
};
