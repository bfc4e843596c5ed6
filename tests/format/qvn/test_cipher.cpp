// Known answers for the checksum and the byte cipher, worked out by hand from
// their definitions (P = 8, K = 0x35), plus round trips.
#include "format/qvn/Cipher.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CString.h"
#include "platform/file/Exceptions.h"
#include "tests/support/ByteStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qvtest::Bytes;

// Checks the password checksum and the byte cipher from the smallest piece upwards. Sums and
// single bytes are compared with values worked out by hand; CipherFile is then compared with
// CipherByte at each position and undone with the same password. CipherFile changes a CMemFile in
// place, so a test fills one, runs the cipher and reads the bytes back. The first argument chooses
// the direction: true enciphers, false deciphers.
struct ChecksumCase {
    const char* why;
    std::string password;
    std::int32_t expected;
};

TEST(PasswordChecksum, KnownAnswers) {
    // Byte i counts as a signed number times (i mod 8) + 1. For "abcdefghi" the first eight give
    // 3660 and the ninth starts again at weight 1, so 3660 + 105 = 3765.
    const ChecksumCase cases[] = {
        {"empty password is 0", "", 0},
        {"one character is its byte", "A", 65},
        {"weights 1..8 then 1 again: 97*1+98*2+...+104*8+105*1", "abcdefghi", 3765},
        {"0xFF counts as -1: -1*1 + -1*2", Bytes({0xFF, 0xFF}), -3},
        {"nine bytes 0x80: -128 * (1+...+8+1) = -4736", std::string(9, '\x80'), -4736},
        {"mixed signs: 0x7F*1 + 0x80*2 = 127 - 256", Bytes({0x7F, 0x80}), -129},
        {"twenty bytes 0xFF: -(36+36+1+2+3+4)", std::string(20, '\xFF'), -82},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordChecksum(c.password), c.expected) << c.why;
}

TEST(PasswordChecksum, TestOfAFileTakesEveryPasswordOfTheStoredChecksum) {
    // 'a'*1 + 'a'*2 = 291 = 'c'*1 + '`'*2; "ab" = 97 + 196 = 293.
    const auto test = PasswordChecksumTest(291);
    // A match shows only that the checksums agree, not that this is the password the file was
    // saved with: two different passwords pass here.
    EXPECT_TRUE(test(CString("aa")));
    EXPECT_TRUE(test(CString("c`")));
    EXPECT_FALSE(test(CString("ab")));
    EXPECT_FALSE(test(CString("")));
    EXPECT_TRUE(PasswordChecksumTest(0)(CString(""))) << "an empty password stores checksum 0";
    EXPECT_TRUE(PasswordChecksumTest(-3)(CString(Bytes({0xFF, 0xFF})))) << "all 32 bits compare";
}

TEST(PasswordChecksum, NegativeIsStoredAsTwosComplement) {
    // 4736 is 0x1280, and 0x100000000 - 0x1280 = 0xFFFFED80; a file holds it low byte first, as 80
    // ED FF FF.
    EXPECT_EQ(static_cast<std::uint32_t>(PasswordChecksum(std::string(9, '\x80'))), 0xFFFFED80u);
}

// One row serves both directions: c becomes enciphered, and enciphered must give c again.
struct ByteCase {
    const char* why;
    std::uint8_t c;
    std::uint32_t position;
    std::string key;
    std::uint8_t enciphered;
};

TEST(CipherByte, KnownAnswers) {
    // The result is c + key[position mod key length] + position mod 256 + 0x35, cut to eight bits.
    // For position 257 of "AB": 257 mod 2 = 1 picks 'B', so 0x42 + 1 + 0x35 = 0x78.
    const ByteCase cases[] = {
        {"0 + 'A' + 0 + K", 0x00, 0, "A", 0x76},
        {"position term 1", 0x00, 1, "A", 0x77},
        {"wraps modulo 256: 0xFF + 0x41 + 0 + 0x35", 0xFF, 0, "A", 0x75},
        {"position period 256: same as position 0", 0x00, 256, "A", 0x76},
        {"key period: position 2 of \"AB\" uses 'A'", 0x00, 2, "AB", 0x41 + 2 + 0x35},
        {"position 257 of \"AB\": 'B' + 1 + K", 0x00, 257, "AB", 0x78},
        {"top position: 0xFFFFFFFF mod 3 = 0, mod 256 = 255", 0x00, 0xFFFFFFFFu, "XYZ", 0x8C},
        {"key byte above 0x7F adds as unsigned", 0x10, 0, Bytes({0xF0}), 0x35},
    };
    for (const auto& c : cases) {
        auto key = reinterpret_cast<const unsigned char*>(c.key.data());
        // The key length is a signed 16-bit number, which is why CipherFile has to refuse longer
        // passwords.
        auto len = static_cast<std::int16_t>(c.key.size());
        EXPECT_EQ(CipherByte(true, c.c, c.position, key, len), c.enciphered) << c.why;
        EXPECT_EQ(CipherByte(false, c.enciphered, c.position, key, len), c.c) << c.why;
    }
}

// Writing leaves the file position behind the last byte, and the tests call CipherFile straight
// after, so it must start from the beginning by itself.
void Fill(CMemFile& f, const std::string& bytes) {
    f.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

TEST(CipherFile, OneCharacterKeyShiftsByKeyPositionAndK) {
    // 03 00 00 00 'a' 'b' 'c' under "A": each byte + 0x41 + position + 0x35.
    CMemFile f;
    Fill(f, Bytes({0x03, 0, 0, 0, 'a', 'b', 'c'}));
    CipherFile(true, f, "A");
    // Positions count from the start of the file, so the first four bytes take 0 to 3 and 'a'
    // stands at 4: 0x61 + 0x41 + 4 + 0x35 = 0xDB.
    EXPECT_EQ(qvtest::MemFileBytes(f), Bytes({0x79, 0x77, 0x78, 0x79, 0xDB, 0xDD, 0xDF}));
    EXPECT_EQ(f.GetLength(), 7u);
}

TEST(CipherFile, EmptyPasswordOrEmptyFileChangesNothing) {
    CMemFile f;
    Fill(f, "plain text");
    CipherFile(true, f, "");
    EXPECT_EQ(qvtest::MemFileBytes(f), "plain text");

    CMemFile empty;
    CipherFile(true, empty, "secret");
    EXPECT_EQ(empty.GetLength(), 0u);
}

TEST(CipherFile, APasswordLongerThanTheKeyLengthIsRefusedNotCut) {
    // 32768 bytes would be a key length of -32768, 65536 one of 0: either
    // would leave the text in plain under a checksum that is not 0.
    for (int length : {kMaxKeyLength + 1, 65536, 65537}) {
        // 65537 cut to 16 bits would be a key length of 1, so the first character alone would
        // encipher the text.
        SCOPED_TRACE(length);
        CMemFile f;
        Fill(f, "the text");
        EXPECT_THROW(CipherFile(true, f, std::string(static_cast<std::size_t>(length), 'p')),
                     CArchiveException);
        // The refusal has to come before the first byte is changed, or the caller would be left
        // with half-enciphered text.
        EXPECT_EQ(qvtest::MemFileBytes(f), "the text");
    }
    CMemFile f;
    Fill(f, "the text");
    // The longest length still allowed works in both directions, so the limit itself is not
    // refused.
    CipherFile(true, f, std::string(kMaxKeyLength, 'p'));
    EXPECT_NE(qvtest::MemFileBytes(f), "the text");
    CipherFile(false, f, std::string(kMaxKeyLength, 'p'));
    EXPECT_EQ(qvtest::MemFileBytes(f), "the text");
}

TEST(CipherFile, RoundTripsEveryLengthAndKey) {
    std::string all;
    for (int i = 0; i < 600; ++i)
        all += static_cast<char>((i * 37 + 11) & 0xFF);
    // The last key has a zero byte inside and bytes above 0x7F: the key goes by its length, not up
    // to a terminator, and its bytes add as unsigned.
    const std::string keys[] = {"k", "pw", "twenty characters!!!", Bytes({0x80, 0xFF, 0x00, 0x7F})};
    for (const auto& key : keys) {
        for (std::size_t len : {1u, 2u, 7u, 255u, 256u, 257u, 600u}) {
            std::string plain = all.substr(0, len);
            CMemFile f;
            Fill(f, plain);
            CipherFile(true, f, key);
            EXPECT_NE(qvtest::MemFileBytes(f), plain);
            CipherFile(false, f, key);
            EXPECT_EQ(qvtest::MemFileBytes(f), plain)
                << "key size " << key.size() << " length " << len;
        }
    }
}

TEST(CipherFile, EveryByteIsCipherByteAtItsPosition) {
    // The file is transformed in runs up to each multiple of 256 and in
    // blocks of 4096: keys shorter and longer than both, texts ending before,
    // on and after their edges.
    std::string all;
    // 9000 bytes make two full blocks of 4096 and a rest of 808, so a position that started again
    // with a block would show.
    for (int i = 0; i < 9000; ++i)
        all += static_cast<char>((i * 131 + 7) & 0xFF);
    std::string longKey;
    for (int i = 0; i < 4099; ++i)
        longKey += static_cast<char>((i * 17 + 3) & 0xFF);
    const std::string keys[] = {"k", "abc", "twenty characters!!!", longKey.substr(0, 300),
                                longKey};
    for (const auto& key : keys) {
        const auto* k = reinterpret_cast<const unsigned char*>(key.data());
        const auto n = static_cast<std::int16_t>(key.size());
        for (std::size_t len : {1u, 255u, 256u, 257u, 4095u, 4096u, 4097u, 9000u}) {
            const std::string plain = all.substr(0, len);
            // Worked out one byte at a time with the position in the whole file, as the reference
            // for the faster path in runs and blocks.
            std::string expected = plain;
            for (std::size_t i = 0; i < len; ++i)
                expected[i] =
                    static_cast<char>(CipherByte(true, static_cast<std::uint8_t>(plain[i]),
                                                 static_cast<std::uint32_t>(i), k, n));
            CMemFile f;
            Fill(f, plain);
            CipherFile(true, f, key);
            ASSERT_EQ(qvtest::MemFileBytes(f), expected)
                << "enciphering, key size " << key.size() << " length " << len;
            CipherFile(false, f, key);
            ASSERT_EQ(qvtest::MemFileBytes(f), plain)
                << "deciphering, key size " << key.size() << " length " << len;
        }
    }
}

TEST(CipherFile, SameChecksumOtherPasswordGivesOtherBytes) {
    // 'a'*1 + 'a'*2 = 291 = 'c'*1 + '`'*2.
    ASSERT_EQ(PasswordChecksum("aa"), PasswordChecksum("c`"));
    CMemFile f;
    Fill(f, "hello");
    CipherFile(true, f, "aa");
    // The two keys differ by -2 at even and +1 at odd positions, so "hello" comes back as "ffjmm".
    CipherFile(false, f, "c`");
    EXPECT_NE(qvtest::MemFileBytes(f), "hello");
}

} // namespace
