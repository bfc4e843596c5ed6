#pragma once
// Where a run of bytes stands in this process's memory: every readable
// mapping of /proc/self/maps read through /proc/self/mem, each told locked
// or not by the "lo" of its VmFlags in /proc/self/smaps. For tests that
// show a secret lives in locked pages alone. The needle itself should be
// held in locked memory (a CSecret), else its own bytes are a hit.

#include "secret/CSecret.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qvtest {

struct MemoryHits {
    std::size_t nLocked = 0;
    std::size_t nUnlocked = 0;
    // One line per unlocked hit: its address and its mapping's line of maps.
    std::vector<std::string> unlocked;
};

// Why this process's memory cannot be searched in reasonable time, or null
// when it can: a sanitizer maps terabytes of shadow memory.
const char* MemoryScanUnavailable();

// `size` random letters drawn straight into locked memory: a password as it
// is typed, or a text, that no unlocked copy of the test's own stands for.
CSecret RandomLetters(std::size_t size);

// Every place `needle` (not empty) occurs, overlapping ones counted once each.
// The scanner's own read buffer is left out.
MemoryHits FindInMemory(std::string_view needle);

// A suite of memory searches. The scan's first run binds the library calls
// it makes, and the dynamic linker saves the vector registers on the stack
// as it does: bytes a copy just moved through would stand there. Binding
// them before any needle exists keeps those spills empty. Where the scan is
// not available, each test skips with the reason.
class MemoryScanTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!MemoryScanUnavailable())
            FindInMemory("bind the scan's calls");
    }
    void SetUp() override {
        if (const char* why = MemoryScanUnavailable())
            GTEST_SKIP() << why;
    }
};

} // namespace qvtest
