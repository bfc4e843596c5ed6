#pragma once
// The Qt application of an in-process GUI test program: created once for
// the whole program, offscreen, with the art registered and private
// settings and credential-store folders.

#include <string>

namespace qvtest {

// Registers a test environment that creates the QApplication, registers the
// art, and points XDG_CONFIG_HOME and XDG_RUNTIME_DIR at fresh private
// folders (an empty credential store). Use through QV_GUI_TEST_ENVIRONMENT.
bool RegisterEnvironment();
#define QV_GUI_TEST_ENVIRONMENT                                                                    \
    static const bool kGuiTestEnvironment = qvtest::RegisterEnvironment()

// A fresh private folder under the test's temporary root (removed when the
// program ends).
std::string MakeTempDir();

} // namespace qvtest
