// CDefaultPair::FromStore: CHECK is called once with two buffers of the
// module's size, and each text is taken up to its zero and never past the
// buffer, whatever the call leaves there.

#include "credentials/CDefaultPair.h"

#include "login_api/Login.h"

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
        EXPECT_EQ(pair.m_strPassword.Str(), c.password);
    }
}

} // namespace
