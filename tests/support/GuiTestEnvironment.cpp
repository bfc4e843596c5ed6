/*
 * Gives a GUI test program its single QApplication through a gtest global environment. SetUp sets
 * the environment variables before it constructs the application, because Qt picks its platform
 * plugin at that moment; a QT_QPA_PLATFORM already set by the caller wins over "offscreen".
 * TearDown deletes the application after the tests.
 */
#include "tests/support/GuiTestEnvironment.h"

#include "resources/QvResources.h"
#include "ui/QuorvaneIdentity.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qvtest {

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        std::string config = MakeTempDir();
        std::string runtime = MakeTempDir();
        // Recovery copies of the tests' editors stay in the test's folders.
        std::string state = MakeTempDir();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // QApplication keeps references to argc and argv for as long as it lives, so they are
        // static.
        static int argc = 1;
        static char name[] = "qvguitest";
        static char* argv[] = {name, nullptr};
        m_pApp = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        QvInitResources();
    }
    void TearDown() override {
        delete m_pApp;
        m_pApp = nullptr;
    }

private:
    QApplication* m_pApp = nullptr;
};

} // namespace

bool RegisterEnvironment() {
    // Several source files may use the macro; a second environment would construct a second
    // QApplication.
    static bool registered = false;
    if (!registered) {
        // The framework's pieces made directly by a test are the editor's.
        AfxSetAppIdentity(QuorvaneIdentity());
        ::testing::AddGlobalTestEnvironment(new QtEnvironment);
        registered = true;
    }
    return true;
}

} // namespace qvtest
