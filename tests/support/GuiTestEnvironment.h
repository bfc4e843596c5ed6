#pragma once
// The Qt application of an in-process GUI test program: created once for
// the whole program, offscreen, with the art registered and private
// settings and credential-store folders.

#include "tests/support/TempFolder.h" // MakeTempDir, for the tests' own files

namespace qvtest {

// Registers a test environment that creates the QApplication, registers the
// art, and points XDG_CONFIG_HOME and XDG_RUNTIME_DIR at fresh private
// folders (an empty credential store), and XDG_STATE_HOME at one for the
// editors' recovery copies. The framework takes the editor's identity
// (settings file, title, clipboard formats). Use through
// QV_GUI_TEST_ENVIRONMENT.
bool RegisterEnvironment();
#define QV_GUI_TEST_ENVIRONMENT                                                                    \
    static const bool kGuiTestEnvironment = qvtest::RegisterEnvironment()

} // namespace qvtest
