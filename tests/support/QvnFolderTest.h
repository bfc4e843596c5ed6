#pragma once
// A test's own folder for qvn's files, with a private XDG_RUNTIME_DIR in it,
// so that a qvn login one test starts is seen by that test's qvn alone.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace qvtest {

class QvnFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = MakeTempDir();
        m_runtime = m_dir + "/runtime";
        ::mkdir(m_runtime.c_str(), 0700);
    }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string m_dir;
    std::string m_runtime;
};

} // namespace qvtest
