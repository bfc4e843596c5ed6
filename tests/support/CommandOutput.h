#pragma once
// What a shell command prints, for tests that ask a system tool (getfacl,
// xdotool, xprop).

#include <string>

namespace qvtest {

// The standard output of `command` run by /bin/sh; empty when it cannot be
// run.
std::string CommandOutput(const std::string& command);

} // namespace qvtest
