/*
 * Pins down the wire format of a login answer by running CLoginAnswer::Encode and Decode against
 * each other and against handwritten bytes. Pairs within the length limit go through both and must
 * come back equal, longer ones must yield size 0, and malformed bytes must make Decode return
 * false. Output buffers are filled with 0x55 beforehand, so a byte written where none belongs
 * shows up as changed filler.
 */
#include "login/CLoginAnswer.h"

#include "login_api/CredentialLimit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Takes numbers rather than a string literal because a length byte may be 0, which would end a
// literal early when it is converted to std::string.
std::string Bytes(std::initializer_list<int> values, const std::string& tail = "") {
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s + tail;
}

} // namespace

// Every pair of lengths the agent stores, with every byte value but zero in
// the texts, comes back unchanged and zero-terminated.
TEST(CLoginAnswer, RoundTripsEveryLength) {
    for (std::size_t nUser = 0; nUser <= kMaxCredentialChars; ++nUser) {
        for (std::size_t nPassword = 0; nPassword <= kMaxCredentialChars; ++nPassword) {
            std::string user, password;
            // The remainder is 0 to 254, so adding 1 skips zero, which would cut the text short in
            // the comparison below: i = 7 with nPassword = 0 gives 259 % 255 = 4, hence byte 5.
            for (std::size_t i = 0; i < nUser; ++i)
                user += static_cast<char>(1 + (i * 37 + nPassword) % 255);
            for (std::size_t i = 0; i < nPassword; ++i)
                password += static_cast<char>(255 - (i * 11 + nUser) % 255);
            unsigned char wire[CLoginAnswer::kMaxSize];
            const std::size_t size = CLoginAnswer::Encode(user, password, wire);
            ASSERT_EQ(size, CLoginAnswer::kHeaderSize + nUser + nPassword);
            char outUser[32], outPassword[32];
            std::memset(outUser, 0x55, sizeof outUser);
            std::memset(outPassword, 0x55, sizeof outPassword);
            ASSERT_TRUE(CLoginAnswer::Decode(wire, size, outUser, outPassword));
            EXPECT_EQ(std::string(outUser), user);
            EXPECT_EQ(std::string(outPassword), password);
            EXPECT_EQ(outUser[nUser + 1], 0x55) << "wrote past the zero";
            EXPECT_EQ(outPassword[nPassword + 1], 0x55) << "wrote past the zero";
        }
    }
}

TEST(CLoginAnswer, EncodeRefusesTextsOverTwentyBytes) {
    unsigned char wire[CLoginAnswer::kMaxSize];
    std::memset(wire, 0x55, sizeof wire);
    const std::string twentyOne(21, 'x');
    EXPECT_EQ(CLoginAnswer::Encode(twentyOne, "pw", wire), 0u);
    EXPECT_EQ(CLoginAnswer::Encode("user", twentyOne, wire), 0u);
    EXPECT_EQ(wire[0], 0x55) << "a refused pair must write nothing";
}

// Each broken answer is refused whole, and the buffers stay as they were.
TEST(CLoginAnswer, DecodeRefusesBrokenAnswers) {
    struct Case {
        const char* what;
        std::string wire;
    };
    // The overlong cases carry as many bytes as their header announces (21 + 0, 0 + 21, 255 +
    // 255), so only the length limit can refuse them. The truncated one announces 5 + 5 bytes and
    // brings 8.
    const Case cases[] = {
        {"empty", ""},
        {"header cut short", Bytes({1, 2})},
        {"wrong version", Bytes({2, 1, 1}, "up")},
        {"user name longer than 20", Bytes({1, 21, 0}, std::string(21, 'u'))},
        {"password longer than 20", Bytes({1, 0, 21}, std::string(21, 'p'))},
        {"lengths of 255", Bytes({1, 255, 255}, std::string(510, 'x'))},
        {"texts cut short", Bytes({1, 5, 5}, "alicesec")},
        {"a byte after the pair", Bytes({1, 1, 1}, "upz")},
        {"two answers in one", Bytes({1, 1, 1}, "up") + Bytes({1, 1, 1}, "UP")},
    };
    for (const Case& c : cases) {
        char user[32], password[32];
        std::memset(user, 0x55, sizeof user);
        std::memset(password, 0x55, sizeof password);
        const auto* data = reinterpret_cast<const unsigned char*>(c.wire.data());
        EXPECT_FALSE(CLoginAnswer::Decode(data, c.wire.size(), user, password)) << c.what;
        EXPECT_EQ(user[0], 0x55) << c.what;
        EXPECT_EQ(password[0], 0x55) << c.what;
    }
}

// The layout other programs of the user rely on: version, two lengths, texts.
TEST(CLoginAnswer, WireLayout) {
    unsigned char wire[CLoginAnswer::kMaxSize];
    // Compared with literal bytes because a round trip would still pass if Encode and Decode
    // changed together: 3 header bytes and 3 + 2 text bytes make 8.
    const std::size_t size = CLoginAnswer::Encode("bob", "pw", wire);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wire), size), Bytes({1, 3, 2}, "bobpw"));
}
