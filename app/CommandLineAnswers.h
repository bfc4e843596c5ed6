#pragma once
// What the editor answers before it opens a window: --help and --version
// (when no file of that name exists, so a document called "--help" still
// opens), and the refusal to start without a display to show the window on.

#include <optional>

// The exit code when the command line or the environment is answered here
// (usage or version on standard output: 0; no display: one line on standard
// error, 1); nothing when the editor goes on to start.
std::optional<int> AnswerBeforeTheWindow(int argc, const char* const* argv);
