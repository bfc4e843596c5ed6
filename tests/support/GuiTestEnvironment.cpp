#include "tests/support/GuiTestEnvironment.h"

#include "resources/QvResources.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace qvtest {

namespace {

std::string g_root;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        char tmpl[] = "/tmp/qvguitest-XXXXXX";
        const char* root = ::mkdtemp(tmpl);
        ASSERT_NE(root, nullptr);
        g_root = root;
        std::string config = MakeTempDir();
        std::string runtime = MakeTempDir();
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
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
        if (!g_root.empty())
            std::system(("rm -rf '" + g_root + "'").c_str());
    }

private:
    QApplication* m_pApp = nullptr;
};

} // namespace

bool RegisterEnvironment() {
    static bool registered = false;
    if (!registered) {
        ::testing::AddGlobalTestEnvironment(new QtEnvironment);
        registered = true;
    }
    return true;
}

std::string MakeTempDir() {
    std::string tmpl = (g_root.empty() ? std::string("/tmp") : g_root) + "/d-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const char* dir = ::mkdtemp(buf.data());
    return dir ? std::string(dir) : std::string();
}

} // namespace qvtest
