// CDefaultPair::FromStore: CHECK is called once with two buffers of the
// module's size, and each text is taken up to its zero and never past the
// buffer, whatever the call leaves there. The password stands in locked
// memory alone from CHECK's buffer on: no copy of it is left elsewhere.

#include "credentials/CDefaultPair.h"

#include "login_api/Login.h"
#include "tests/support/MemoryScan.h"

#include <sodium.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// What the fake CHECK writes: 'z' over the whole buffer, then the text,
// with its zero when `terminate` is set.
struct FakeStore {
    std::string user;
    std::string password;
    bool terminate = true;
    int calls = 0;
};
FakeStore g_store;

void Write(char* buf, const std::string& text, bool terminate) {
    std::memset(buf, 'z', kLoginBufferSize);
    std::memcpy(buf, text.data(), std::min(text.size(), kLoginBufferSize));
    if (terminate && text.size() < kLoginBufferSize)
        buf[text.size()] = '\0';
}

void FakeCheck(char* user, char* password) {
    ++g_store.calls;
    Write(user, g_store.user, g_store.terminate);
    Write(password, g_store.password, g_store.terminate);
}

struct Case {
    const char* name;
    FakeStore store;
    std::string user;
    std::string password;
};

TEST(DefaultPair, FromStoreTakesTheTextsCheckLeft) {
    const std::string full(kLoginBufferSize - 1, 'x'); // the longest text with its zero
    const Case cases[] = {
        {"a stored pair", {"ann", "pw1", true}, "ann", "pw1"},
        {"an empty store", {"", "", true}, "", ""},
        {"twenty characters",
         {std::string(20, 'u'), std::string(20, 'p'), true},
         std::string(20, 'u'),
         std::string(20, 'p')},
        {"texts that fill the buffers", {full, full, true}, full, full},
        // A CHECK that broke its promise and left no zero: the last byte is
        // never part of the text.
        {"no zero at all",
         {std::string(kLoginBufferSize, 'u'), std::string(kLoginBufferSize, 'p'), false},
         std::string(kLoginBufferSize - 1, 'u'),
         std::string(kLoginBufferSize - 1, 'p')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_store = c.store;
        const CDefaultPair pair = CDefaultPair::FromStore(&FakeCheck);
        EXPECT_EQ(g_store.calls, 1);
        EXPECT_EQ(pair.m_strUser.Str(), c.user);
        EXPECT_EQ(pair.m_strPassword.View(), c.password);
    }
}

// The served password, drawn at random into locked memory, so that the
// test's own copy is no hit.
CSecret g_served;

void LockedCheck(char* user, char* password) {
    std::memcpy(user, "ann", 4);
    std::memcpy(password, g_served.Data(), g_served.Size());
    password[g_served.Size()] = '\0';
}

TEST(DefaultPair, FromStoreLeavesNoUnlockedCopy) {
    if (const char* why = qvtest::MemoryScanUnavailable())
        GTEST_SKIP() << why;
    qvtest::FindInMemory("bind the scan's calls"); // see tests/secret
    ASSERT_GE(sodium_init(), 0);
    // Letters only, as a password typed at a prompt would be.
    g_served = CSecret::Zeroed(kLoginBufferSize - 2);
    randombytes_buf(g_served.Data(), g_served.Size());
    for (std::size_t i = 0; i < g_served.Size(); ++i)
        g_served.Data()[i] = static_cast<unsigned char>('a' + g_served.Data()[i] % 26);
    {
        const CDefaultPair pair = CDefaultPair::FromStore(&LockedCheck);
        EXPECT_TRUE(pair.m_strPassword.Equals(g_served));
        const qvtest::MemoryHits hits = qvtest::FindInMemory(g_served.View());
        EXPECT_EQ(hits.nUnlocked, 0u) << (hits.unlocked.empty() ? "" : hits.unlocked.front());
        EXPECT_EQ(hits.nLocked, 2u) << "the served password and the pair's";
    }
    const qvtest::MemoryHits after = qvtest::FindInMemory(g_served.View());
    EXPECT_EQ(after.nUnlocked + after.nLocked, 1u) << "the pair wiped its password";
    g_served = CSecret();
}

} // namespace
