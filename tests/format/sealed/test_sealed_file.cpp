// The sealed document file: known answers (stored vectors of both versions,
// and libsodium's own API worked in the test from the format's rule), round
// trips of UTF-8 text up to its capacity, the first version read as the same
// characters, every single-byte change refused, limits refused before
// anything is derived.
// The Argon2id limits are libsodium's minimum (1 pass, 8 KiB) except where a
// case says otherwise, so the tests stay fast.
#include "format/qvn/CQvnReader.h"
#include "format/qvn/Cipher.h"
#include "format/qvn/DocumentFile.h"
#include "format/registry/FormatRegistry.h"
#include "format/sealed/CSealedReader.h"
#include "format/sealed/SealedFile.h"
#include "format/sealed/SealedFormat.h"
#include "format/sealed/SealedKey.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"
#include "platform/file/TextPayload.h"
#include "secret/CSecret.h"
#include "tests/support/ByteStrings.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using qvtest::Bytes;
using qvtest::MemFileBytes;

namespace {

// Checks the sealed file format from both sides: files are built in memory by the writers, or byte
// by byte from the format's rule, and then read back through the header, the password test and the
// text. Seal and SealFixed produce files with the writers, SealByRule gives the independent answer
// they are compared with, and Open and Try read a file in the order the reader needs. Open hands
// back the text, while Try sorts the result into an Outcome so that broken files can be told
// apart. The fixture initialises libsodium before the first case, since the writers, the readers
// and SealByRule depend on it. Offsets used in the cases follow one layout: 7 bytes of signature
// and version, 2 of name length, the name, 8 of limits, 16 of salt, 24 of nonce, then the
// ciphertext up to the end of the file.
const CSealedLimits kFast{1, 8};

// Writes the low n bytes of v, lowest first: Le(300, 2) gives 2C 01. Bits above the n bytes are
// dropped without notice, so the caller picks an n wide enough for the value.
std::string Le(std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

// The loop variable is unsigned so that a byte such as 0xE9 gives the indexes 14 and 9; as a
// signed char the shift could give a negative index into digits.
std::string Hex(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A salt and a nonce that count up from `first`.
std::string Counting(int first, std::size_t n) {
    // Counting(0x10, 16) gives the bytes 10 to 1F. Fixed values make a sealed file repeatable,
    // which the comparisons with stored vectors need.
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>(first + static_cast<int>(i));
    return s;
}

// Borrows the string's own bytes, so the pointer lasts only as long as the string lives unchanged.
// The length is not carried along; callers pass it separately or rely on the fixed salt and nonce
// sizes.
const unsigned char* U(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Seals `text`, UTF-8 unless told otherwise.
std::string Seal(const CString& user, const CString& password, const std::string& text,
                 const CSealedLimits& limits = kFast,
                 ETextAlphabet alphabet = ETextAlphabet::utf8) {
    // The bytes are taken only after Close, so the result does not depend on when the archive
    // hands its data on to the file. A refused text, name, password or limit leaves here as the
    // writer's exception.
    CByteFile out;
    CTextBuffer view(text, alphabet);
    CArchive ar(&out, CArchive::store);
    WriteSealedFile(ar, user, password.View(), view, limits);
    ar.Close();
    return out.Bytes();
}

std::string SealFixed(const CString& user, const CString& password, const std::string& text,
                      const CSealedLimits& limits, const std::string& salt,
                      const std::string& nonce) {
    // Differs from Seal only in that the caller supplies salt and nonce, which makes the output a
    // pure function of its arguments and so comparable byte for byte with SealByRule.
    CByteFile out;
    CTextBuffer view(text, ETextAlphabet::utf8);
    CArchive ar(&out, CArchive::store);
    WriteSealedFileWithSaltAndNonce(ar, user, password.View(), view, limits, U(salt), U(nonce));
    ar.Close();
    return out.Bytes();
}

// What opening does: the header of whichever format the first bytes name,
// then the password test, then the text. Returns the text (UTF-8), or
// nothing when the password test fails; archive failures pass through.
std::optional<std::string> Open(const std::string& file, const CString& password,
                                CString* pUser = nullptr, const std::string& oldText = "old") {
    // The name starts as "previous" and the view as oldText, so a reader that failed to replace
    // either would show up in the caller's comparison. The name is copied out before the password
    // test, and so is available even when that test fails.
    CByteFile in(file);
    CArchive ar(&in, CArchive::load);
    CString user("previous");
    std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, user);
    if (pUser)
        *pUser = user;
    // Formats are told apart by the address of the object, not by a name or number. ADD_FAILURE
    // records the failure but does not return, so the rest still runs.
    if (&reader->GetFormat() != &formats::Strong())
        ADD_FAILURE() << "not read as a sealed file";
    if (!reader->TestPassword(CSecret(password.View())))
        return std::nullopt;
    CTextBuffer view(oldText);
    reader->ReadText(ar, CSecret(password.View()), view);
    // The view was built without naming an alphabet, so the reader itself must have set UTF-8.
    // This holds for first-version files too, whose code-page bytes are converted on the way in.
    EXPECT_EQ(view.GetTextAlphabet(), ETextAlphabet::utf8);
    return view.m_text;
}

// The format's rule worked through libsodium's own API: the header by hand,
// the key by crypto_pwhash, the ciphertext by the AEAD with the header as
// associated data.
std::string SealByRule(const std::string& user, const std::string& password,
                       const std::string& text, const CSealedLimits& limits,
                       const std::string& salt, const std::string& nonce,
                       std::uint8_t version = 2) {
    // The name length is always two little-endian bytes, whatever the name's size. The version
    // byte is part of the header and therefore of the associated data, so changing it alone makes
    // the tag fail.
    std::string header = Bytes({0xFF, 0xFF, 0xFF, 'Q', 'V', 'S', version}) +
                         Le(static_cast<std::uint32_t>(user.size()), 2) + user +
                         Le(limits.m_nOpsLimit, 4) + Le(limits.m_nMemLimitKiB, 4) + salt + nonce;
    // The text length is enciphered together with the text, so it is covered by the tag. For "hi"
    // CR LF the payload is 04 00 00 00 followed by four bytes.
    std::string payload = Le(static_cast<std::uint32_t>(text.size()), 4) + text;
    unsigned char key[crypto_aead_xchacha20poly1305_ietf_KEYBYTES];
    // The stored limit is in KiB while crypto_pwhash takes bytes: 8 becomes 8192. The value is
    // widened to size_t before multiplying, because 32-bit arithmetic would wrap from 4 GiB
    // upwards.
    EXPECT_EQ(crypto_pwhash(key, sizeof key, password.data(), password.size(), U(salt),
                            limits.m_nOpsLimit, std::size_t{limits.m_nMemLimitKiB} * 1024,
                            crypto_pwhash_ALG_ARGON2ID13),
              0);
    // The combined AEAD call appends its 16-byte tag to the enciphered payload, so the buffer
    // needs that extra room. A 12-byte payload gives 28 bytes, which n reports back.
    std::string ciphertext(payload.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long n = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(ciphertext.data()),
                                               &n, U(payload), payload.size(), U(header),
                                               header.size(), nullptr, U(nonce), key);
    ciphertext.resize(n);
    return header + ciphertext;
}

// sodium_init returns 0 the first time, 1 when the library is already initialised and -1 on
// failure, hence the test for at least 0. It runs once, ahead of the cases that call libsodium.
class SealedFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_GE(sodium_init(), 0); }
};

TEST_F(SealedFile, KnownAnswers) {
    const std::string salt = Counting(0x10, kSealedSaltBytes);
    const std::string nonce = Counting(0x40, kSealedNonceBytes);
    struct Case {
        const char* why;
        std::string user, password, text;
        CSealedLimits limits;
        const char* stored; // hex, or nullptr where only libsodium's answer is checked
    };
    // Strings holding a NUL are built with an explicit length, as a plain literal would end there.
    // The 300-byte name shows the two-byte length at work: 300 is stored as 2C 01, with no escape
    // byte in front.
    const Case cases[] = {
        {"stored vector: version 2, sealed with libsodium 1.0.18 (Debian 12) and kept", "bob",
         "secret", "hi \xE2\x82\xAC\r\n", kFast,
         // header: signature, version 2, name length 3, "bob", 1 pass, 8 KiB,
         // the salt 10..1F, the nonce 40..57
         "ffffff515653020300626f62010000000800000010111213141516171819"
         "1a1b1c1d1e1f404142434445464748494a4b4c4d4e4f5051525354555657"
         // T and "hi", a space, the euro sign in UTF-8, CR LF enciphered
         // (4 + 8 bytes), then the tag
         "528fd5afd101763930ce1203ca4e16de75e0b216958855157e62186d"},
        {"empty user name and text, one-byte password", "", "p", "", kFast, nullptr},
        {"Windows-1252 bytes in name and password, UTF-8 text with NUL and a C1 control",
         "J\xE9r\xF4me", "\x80\xFF\xA0pw", std::string("caf\xC3\xA9\r\n\0\xC2\x81", 10),
         CSealedLimits{2, 16}, nullptr},
        {"several scripts and an emoji", "u", "pw",
         "\xCE\xB1\xCE\xB2 \xD0\x96 \xC5\x82 \xC4\x8D \xE4\xB8\xAD \xF0\x9F\x98\x80", kFast,
         nullptr},
        {"long user name: a 16-bit length, no counted string", std::string(300, 'u'), "pw", "text",
         kFast, nullptr},
    };
    for (const auto& c : cases) {
        std::string sealed = SealFixed(c.user, c.password, c.text, c.limits, salt, nonce);
        EXPECT_EQ(Hex(sealed), Hex(SealByRule(c.user, c.password, c.text, c.limits, salt, nonce)))
            << c.why;
        // The stored hex is the one answer that does not depend on the libsodium linked now. If
        // the writer and SealByRule drifted together, for instance through a changed constant,
        // only this comparison would notice.
        if (c.stored) {
            EXPECT_EQ(Hex(sealed), c.stored) << c.why;
        }
        CString user;
        EXPECT_EQ(Open(sealed, c.password, &user), c.text) << c.why;
        EXPECT_EQ(user, CString(c.user)) << c.why;
    }
}

// A writer that keeps one key for many saves: the file is the one the
// password would give with that salt, and each save draws its own nonce.
TEST_F(SealedFile, KeyedWriterSealsAsThePasswordWouldWithAFreshNonce) {
    const std::string salt = Counting(0x10, kSealedSaltBytes);
    const std::string nonce = Counting(0x40, kSealedNonceBytes);
    // The writer takes the key as given and puts the salt and limits in the header beside it. They
    // must be the ones the key was derived with, or a reader deriving from the header would arrive
    // at another key.
    CSecret key = CSecret::Zeroed(kSealedKeyBytes);
    DeriveSealedKey(key, "secret", U(salt), kFast);
    // With a nonce the output can be compared with a known answer; with nullptr the writer draws
    // its own, which is the path a repeated save takes.
    const auto sealWithKey = [&](const std::string& text, const std::string* pNonce) {
        CMemFile out(4096);
        CTextBuffer view(text);
        CArchive ar(&out, CArchive::store);
        if (pNonce)
            WriteSealedFileWithKeyAndNonce(ar, "bob", key, U(salt), kFast, view, U(*pNonce));
        else
            WriteSealedFileWithKey(ar, "bob", key, U(salt), kFast, view);
        ar.Close();
        return MemFileBytes(out);
    };
    EXPECT_EQ(Hex(sealWithKey("hi\r\n", &nonce)),
              Hex(SealByRule("bob", "secret", "hi\r\n", kFast, salt, nonce)));

    const std::string a = sealWithKey("same text", nullptr);
    const std::string b = sealWithKey("same text", nullptr);
    // Skips signature and version (7), name length (2), "bob" (3) and limits (8), so the salt
    // starts at offset 20 and the nonce at 36.
    const std::size_t saltAt = 7 + 2 + 3 + 8;
    EXPECT_EQ(a.substr(saltAt, kSealedSaltBytes), salt);
    EXPECT_EQ(b.substr(saltAt, kSealedSaltBytes), salt);
    // The key is the same in both saves, so the nonce is all that separates them. Repeating a
    // nonce under one key would repeat the key stream and break the cipher's guarantees.
    EXPECT_NE(a.substr(saltAt + kSealedSaltBytes, kSealedNonceBytes),
              b.substr(saltAt + kSealedSaltBytes, kSealedNonceBytes));
    // Opening with the password alone shows that the header carries all that is needed to derive
    // the kept key again.
    EXPECT_EQ(Open(a, "secret"), "same text");
    EXPECT_EQ(Open(b, "secret"), "same text");
    EXPECT_EQ(Open(a, "other"), std::nullopt);

    // One byte short of the required size. The writer has to check the length itself, since
    // libsodium takes a bare pointer and would read past the end.
    CSecret shortKey = CSecret::Zeroed(kSealedKeyBytes - 1);
    CMemFile out(4096);
    CTextBuffer view("x");
    CArchive ar(&out, CArchive::store);
    EXPECT_THROW(WriteSealedFileWithKey(ar, "bob", shortKey, U(salt), kFast, view),
                 CArchiveException)
        << "a key of the wrong size is refused";
}

TEST_F(SealedFile, KnownAnswersOfTheFirstVersionOpenAsTheSameCharacters) {
    const std::string salt = Counting(0x10, kSealedSaltBytes);
    const std::string nonce = Counting(0x40, kSealedNonceBytes);
    // Sealed by the first version's writer with libsodium 1.0.18 and kept:
    // "hi" CR LF in Windows-1252.
    const std::string stored =
        Bytes({0xFF, 0xFF, 0xFF, 'Q', 'V', 'S', 1, 3, 0, 'b', 'o', 'b', 1, 0, 0, 0, 8, 0, 0, 0}) +
        salt + nonce +
        Bytes({0x5e, 0x8f, 0xd5, 0xaf, 0xd1, 0x01, 0x5b, 0xd1, 0xe2, 0xcd, 0x50, 0x90,
               0x38, 0xbb, 0x8f, 0x63, 0xc1, 0xb2, 0x47, 0x07, 0xf1, 0x1d, 0xc9, 0xb6});
    // Key and nonce equal those of the version-2 vector, so the two ciphertexts differ only where
    // the payloads do, until the tag: the first bytes 5E and 52 differ by 0C, just as the text
    // lengths 4 and 8 do.
    EXPECT_EQ(stored, SealByRule("bob", "secret", "hi\r\n", kFast, salt, nonce, 1));
    EXPECT_EQ(Open(stored, "secret"), "hi\r\n");

    // Every Windows-1252 byte comes back as its character in UTF-8.
    std::string all256;
    // Covers bytes that Windows-1252 leaves unassigned as well. The expected text comes from
    // Utf8FromCodePage, so this checks that the reader uses the same mapping, not the mapping
    // itself.
    for (int b = 0; b < 256; ++b)
        all256 += static_cast<char>(b);
    const std::string first = SealByRule("bob", "pw", all256, kFast, salt, nonce, 1);
    EXPECT_EQ(Open(first, "pw"), Utf8FromCodePage(all256));
    // A first-version text is held as a code-page text by a view that holds
    // nothing else.
    CByteFile in(first);
    CArchive ar(&in, CArchive::load);
    CString user;
    auto reader = formats::ReadHeader(ar, user);
    EXPECT_EQ(reader->GetVersion(), 1);
    ASSERT_TRUE(reader->TestPassword(CSecret("pw")));
    // Implements only Serialize and so says nothing about an alphabet. The reader must then hand
    // over the original 256 bytes and not their UTF-8 form, which would be longer and would not
    // match.
    struct CodePageOnly : ITextPayload {
        std::string m_text;
        void Serialize(CArchive& a) override { m_text = LoadTextPayload(a); }
    } view;
    reader->ReadText(ar, CSecret("pw"), view);
    EXPECT_EQ(view.m_text, all256);
}

TEST_F(SealedFile, RoundTripsUtf8TextUpToItsCapacity) {
    // 16777216 bytes of UTF-8 with characters of one to four bytes, so that
    // none is cut at the end.
    std::string max;
    const std::string pieces[] = {"a", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\r\n"};
    // Stops while a four-byte piece still fits, leaving at most three bytes to fill with one-byte
    // characters. A round of pieces is 12 bytes, so 1398101 rounds reach 16777212, one "a"
    // follows, and three "z" complete the 16777216.
    for (std::size_t i = 0; max.size() + 4 <= kMaxUtf8TextLength; ++i)
        max += pieces[i % 5];
    max.append(kMaxUtf8TextLength - max.size(), 'z');
    ASSERT_EQ(max.size(), kMaxUtf8TextLength);
    const struct {
        const char* why;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"one NUL byte", std::string(1, '\0')},
        {"control characters kept as they are",
         std::string("\x01\t\x1B[31m\x7F\r\n\xC2\x85\r\n\0end", 17)},
        {"Greek, Cyrillic, Polish, Czech, Chinese, Arabic",
         "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
         "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 "
         "\xC4\x8D\xC5\x99\xC3\xAD \xE4\xBD\xA0\xE5\xA5\xBD "
         "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},
        {"emoji, a joined sequence and a flag",
         "\xF0\x9F\x98\x80 \xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB "
         "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"},
        {"U+10FFFF, the last code point", "\xF4\x8F\xBF\xBF"},
        {"16777216 bytes, the largest text", max},
    };
    for (const auto& c : cases) {
        std::string sealed = Seal("user", "password", c.text);
        // Offset 6 is the version byte, directly after the six signature bytes.
        EXPECT_EQ(sealed[6], '\x02') << c.why;
        // The fields in file order, with 4 for the name "user" and 16 at the end for the tag. An
        // empty text therefore makes a file of 81 bytes, and each byte of text adds exactly one.
        EXPECT_EQ(sealed.size(), 7 + 2 + 4 + 4 + 4 + 16 + 24 + 4 + c.text.size() + 16) << c.why;
        EXPECT_EQ(Open(sealed, "password"), c.text) << c.why;
    }
    // One text is a single byte over the capacity, the other ends in a lone E9, which is
    // Windows-1252 and not valid UTF-8. Both must fail while writing, because a file that sealed
    // them could never be opened again.
    for (const std::string& refused : {max + "x", std::string("caf\xE9")}) {
        try {
            Seal("user", "password", refused);
            ADD_FAILURE() << "a text no reader would take was written";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        }
    }
}

TEST_F(SealedFile, ACodePageTextIsSealedAsTheSameCharactersInUtf8) {
    std::string all256;
    for (int b = 0; b < 256; ++b)
        all256 += static_cast<char>(b);
    // The worst case for growth: 43008 bytes become 129024 in UTF-8, far above the code-page limit
    // but well below the UTF-8 one. Checking the converted text against the old limit would refuse
    // it.
    std::string max(kMaxTextLength, '\x80'); // the euro sign: three bytes of UTF-8 each
    for (const std::string& text : {std::string(), all256, max}) {
        const std::string sealed = Seal("user", "pw", text, kFast, ETextAlphabet::codePage);
        EXPECT_EQ(sealed[6], '\x02');
        EXPECT_EQ(Open(sealed, "pw"), Utf8FromCodePage(text)) << text.size();
    }
}

TEST_F(SealedFile, EverySaveHasAFreshSaltAndNonce) {
    std::string a = Seal("u", "pw", "same text");
    std::string b = Seal("u", "pw", "same text");
    // With a one-letter name the salt starts at 7 + 2 + 1 + 8 = 18. The ciphertext begins 40 bytes
    // later, after 16 of salt and 24 of nonce.
    const std::size_t saltAt = 7 + 2 + 1 + 8;
    EXPECT_NE(a.substr(saltAt, kSealedSaltBytes), b.substr(saltAt, kSealedSaltBytes));
    EXPECT_NE(a.substr(saltAt + kSealedSaltBytes, kSealedNonceBytes),
              b.substr(saltAt + kSealedSaltBytes, kSealedNonceBytes));
    EXPECT_NE(a.substr(saltAt + 40), b.substr(saltAt + 40));
}

TEST_F(SealedFile, DefaultLimitsAreStoredAndOpen) {
    CMemFile out(4096);
    CTextBuffer view("default limits");
    {
        CArchive ar(&out, CArchive::store);
        WriteSealedFile(ar, "u", "pw", view); // 3 passes, 64 MiB
        ar.Close();
    }
    std::string sealed = MemFileBytes(out);
    // The limits follow the one-letter name at 7 + 2 + 1 = 10. 64 MiB is stored as 65536, since
    // the memory field counts KiB.
    EXPECT_EQ(sealed.substr(10, 8), Le(3, 4) + Le(65536, 4));
    CByteFile in(sealed);
    CArchive ar(&in, CArchive::load);
    CSealedReader reader(formats::Strong());
    CString user;
    reader.ReadHeader(ar, user);
    EXPECT_EQ(reader.GetLimits(), (CSealedLimits{3, 65536}));
    // The length of the text (4), "default limits" (14) and the tag: 34 bytes. The format stores
    // no ciphertext length, so this number comes from what remains of the file.
    EXPECT_EQ(reader.GetCiphertextLength(), 4 + 14 + kSealedTagBytes);
    // A failed test does not spoil the reader: the right password still passes on the next call,
    // without reading the header again.
    EXPECT_FALSE(reader.TestPassword(CSecret("pW")));
    ASSERT_TRUE(reader.TestPassword(CSecret("pw")));
    CTextBuffer back;
    // The password given here is empty and the text still comes out, so what counts is the earlier
    // test that passed and not this argument.
    reader.ReadText(ar, CSecret(), back);
    EXPECT_EQ(back.m_text, "default limits");
}

TEST_F(SealedFile, WrongPasswordsDoNotOpen) {
    std::string sealed = Seal("u", "right", "text");
    // The .qvn checksum of "aa" equals that of "c`": here no two passwords pass.
    std::string twin = Seal("u", "aa", "text");
    // Near misses in case, length and trailing space, plus the empty password, which must come
    // back as a plain refusal and not as an exception.
    for (const char* wrong : {"", "Right", "right ", "righ", "c`"})
        EXPECT_EQ(Open(sealed, wrong), std::nullopt) << wrong;
    EXPECT_EQ(Open(twin, "c`"), std::nullopt);
    EXPECT_EQ(Open(twin, "aa"), "text");
}

// What a reader makes of a file: the text, a refused password test, or an
// archive failure before any password is asked.
enum class Outcome { opened, refusedPassword, notSealed, badIndex, endOfFile };

// The try block spans header, password test and text, so an archive exception from any of the
// three becomes an Outcome. Exceptions of other types pass through and fail the calling test.
Outcome Try(const std::string& file, const CString& password) {
    CByteFile in(file);
    CArchive ar(&in, CArchive::load);
    CString user;
    try {
        std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, user);
        // A changed signature can turn the file into something another format accepts. That counts
        // as an outcome of its own, so that callers can still tell it from an opened sealed file.
        if (&reader->GetFormat() != &formats::Strong())
            return Outcome::notSealed;
        if (!reader->TestPassword(CSecret(password.View())))
            return Outcome::refusedPassword;
        CTextBuffer view("old");
        reader->ReadText(ar, CSecret(password.View()), view);
        return Outcome::opened;
    } catch (const CArchiveException& e) {
        // Whatever the cause, the user sees the same message. Causes other than badIndex and
        // endOfFile are recorded as a failure on the way out.
        EXPECT_EQ(e.ReportText(CException::Operation::open), "Unexpected file format.");
        if (e.m_cause == CArchiveException::badIndex)
            return Outcome::badIndex;
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        return Outcome::endOfFile;
    }
}

TEST_F(SealedFile, EverySingleByteChangeIsRefused) {
    const std::string sealed = Seal("bob", "pw", "a short text\r\n");
    ASSERT_EQ(Try(sealed, "pw"), Outcome::opened);
    // For "bob" these are 9, 12 and 20. Bytes before the name and those of the limits get only the
    // weaker check, as their outcome depends on the value: passes 01 ^ 01 = 0 are refused in the
    // header, while memory 08 ^ 01 = 9 KiB is in range and merely leads to another key.
    const std::size_t userAt = 9, limitsAt = userAt + 3, saltAt = limitsAt + 8;
    for (std::size_t i = 0; i < sealed.size(); ++i) {
        for (int flip : {0x01, 0x80, 0xFF}) {
            std::string changed = sealed;
            changed[i] = static_cast<char>(changed[i] ^ flip);
            Outcome o = Try(changed, "pw");
            EXPECT_NE(o, Outcome::opened) << "byte " << i << " ^ " << flip;
            // Where the header still reads, the ciphertext refuses to open:
            // the name, the limits, salt, nonce, ciphertext and tag are all
            // bound to it.
            if (i >= saltAt || (i >= userAt && i < limitsAt)) {
                EXPECT_EQ(o, Outcome::refusedPassword) << "byte " << i << " ^ " << flip;
            }
        }
    }
    // A missing byte anywhere, or one more at the end, is refused too.
    for (std::size_t n = 0; n < sealed.size(); ++n)
        EXPECT_NE(Try(sealed.substr(0, n), "pw"), Outcome::opened) << "first " << n << " bytes";
    for (std::size_t i = 0; i < sealed.size(); ++i)
        EXPECT_NE(Try(sealed.substr(0, i) + sealed.substr(i + 1), "pw"), Outcome::opened)
            << "without byte " << i;
    // The ciphertext runs to the end of the file, so an added byte is taken as part of it. The
    // header still reads, and it is the tag that fails.
    EXPECT_EQ(Try(sealed + "x", "pw"), Outcome::refusedPassword);
}

TEST_F(SealedFile, ADerivationWithoutItsMemoryIsAMemoryFailure) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator ends the process on a refused allocation";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // For compilers that announce the sanitizer through __has_feature. The inner #if stands apart
    // because a preprocessor without that operator could not parse it in the same condition.
    GTEST_SKIP() << "the sanitizer's allocator ends the process on a refused allocation";
#endif
#endif
    // In a child whose address space has room for much, but not for the
    // gigabyte the largest limits ask.
    std::fflush(nullptr);
    // Output is flushed before the fork so that the child does not inherit pending text that could
    // be written twice. The address space limit is set in the child alone, as it would otherwise
    // hamper every later test.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The VmSize line gives the address space already in use, in KiB. stoull skips the blanks
        // after the colon and stops at the unit; if the line is not found, kib stays 0 and the
        // child reports a failed setup.
        std::ifstream status("/proc/self/status");
        unsigned long long kib = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmSize:", 0) == 0)
                kib = std::stoull(line.substr(7));
        struct rlimit room {};
        // Current use in bytes plus 512 MiB. The derivation below asks for 1048576 KiB, or 1 GiB,
        // so its allocation cannot succeed, while small ones still can.
        room.rlim_cur = room.rlim_max = static_cast<rlim_t>((kib << 10) + (512ull << 20));
        if (kib == 0 || ::setrlimit(RLIMIT_AS, &room) != 0)
            ::_exit(3);
        CSecret key = CSecret::Zeroed(kSealedKeyBytes);
        const unsigned char salt[kSealedSaltBytes] = {};
        // Each ending has its own exit code: 0 for the expected memory exception, 1 if the
        // derivation succeeded, 2 for another exception, 3 for a failed setup. _exit is used so
        // that the child does not run the parent's exit handlers or go on with the remaining
        // tests.
        try {
            DeriveSealedKey(key, "pw", salt, CSealedLimits{10, 1048576});
        } catch (const CMemoryException&) {
            ::_exit(0);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // Checked before the exit code is read, because WEXITSTATUS means nothing for a child ended by
    // a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SealedFile, LimitsAreRefusedBeforeAnythingIsDerived) {
    // The header read takes no password, so it cannot derive: what it refuses
    // is refused before any derivation, and what it accepts (up to 1 GiB and
    // 10 passes) it accepts without spending that memory.
    const struct {
        const char* why;
        CSealedLimits limits;
        Outcome outcome;
    } cases[] = {
        {"0 passes, below libsodium's minimum", {0, 8}, Outcome::badIndex},
        {"11 passes", {11, 8}, Outcome::badIndex},
        {"2^32-1 passes", {0xFFFFFFFF, 8}, Outcome::badIndex},
        {"7 KiB, below libsodium's minimum", {1, 7}, Outcome::badIndex},
        {"1048577 KiB", {1, 1048577}, Outcome::badIndex},
        {"2^32-1 KiB", {1, 0xFFFFFFFF}, Outcome::badIndex},
        {"10 passes, 8 KiB: the edges, accepted", {10, 8}, Outcome::refusedPassword},
    };
    const std::string sealed = Seal("bob", "pw", "text");
    for (const auto& c : cases) {
        std::string changed = sealed;
        // For "bob" the limits start at 7 + 2 + 3 = 12. Overwriting them in place leaves the rest
        // as sealed, so limits in range get past the header and then fail the password test, being
        // bound to the ciphertext.
        changed.replace(12, 8, Le(c.limits.m_nOpsLimit, 4) + Le(c.limits.m_nMemLimitKiB, 4));
        EXPECT_EQ(Try(changed, "pw"), c.outcome) << c.why;
    }

    std::string gib = sealed;
    // The upper edge of both limits at once: 10 passes and 1 GiB. Only the header is read, since a
    // password test here would really spend that memory and time.
    gib.replace(12, 8, Le(10, 4) + Le(1048576, 4));
    CByteFile in(gib);
    CArchive ar(&in, CArchive::load);
    CSealedReader reader(formats::Strong());
    CString user;
    reader.ReadHeader(ar, user);
    EXPECT_EQ(reader.GetLimits(), (CSealedLimits{10, 1048576})) << "read, nothing derived";

    for (const auto& c : cases) {
        // The writer keeps to the same range as the reader, so it cannot produce a file whose
        // limits would later be refused.
        if (c.outcome == Outcome::badIndex) {
            EXPECT_THROW(Seal("bob", "pw", "text", c.limits), CArchiveException) << c.why;
        }
    }
}

TEST_F(SealedFile, BrokenHeadersFailAsTheyShould) {
    const std::string head = Bytes({0xFF, 0xFF, 0xFF, 'Q', 'V', 'S'});
    // A complete remainder of the header: 8 bytes of limits and 40 standing for salt and nonce.
    // Cut at 30 it holds the limits, the whole salt and 6 of the 24 nonce bytes.
    const std::string rest = Le(1, 4) + Le(8, 4) + std::string(40, 's');
    // The wrong versions come with an otherwise complete file, so only the version can be the
    // cause. Length 0x8000 is written 00 80. A ciphertext needs at least 4 + 16 = 20 bytes, so 19
    // is one too few; a first-version one may have at most 4 + 43008 + 16 = 43028.
    const struct {
        const char* why;
        std::string file;
        Outcome outcome;
        const char* userAfter;
    } cases[] = {
        {"ends inside the signature", head.substr(0, 5), Outcome::endOfFile, ""},
        {"another signature", Bytes({0xFF, 0xFF, 0xFF, 'Q', 'V', 'T', 1}), Outcome::badIndex, ""},
        {"version 3", head + Bytes({3, 0, 0}) + rest + std::string(20, 'c'), Outcome::badIndex, ""},
        {"version 0", head + Bytes({0, 0, 0}) + rest + std::string(20, 'c'), Outcome::badIndex, ""},
        {"user name length 0x8000", head + Bytes({1, 0x00, 0x80}) + std::string(64, 'a'),
         Outcome::badIndex, ""},
        {"ends inside the user name", head + Bytes({1, 5, 0, 'a', 'b'}), Outcome::endOfFile, ""},
        {"ends inside the limits", head + Bytes({1, 1, 0, 'a', 1, 0}), Outcome::endOfFile, "a"},
        {"ends inside the nonce", head + Bytes({1, 1, 0, 'a'}) + rest.substr(0, 30),
         Outcome::endOfFile, "a"},
        {"no ciphertext", head + Bytes({1, 1, 0, 'a'}) + rest, Outcome::endOfFile, "a"},
        {"a ciphertext shorter than T and the tag",
         head + Bytes({1, 1, 0, 'a'}) + rest + std::string(19, 'c'), Outcome::endOfFile, "a"},
        {"a ciphertext longer than the largest",
         head + Bytes({2, 1, 0, 'a'}) + rest + std::string(kSealedMaxCiphertextBytes + 1, 'c'),
         Outcome::badIndex, "a"},
        {"a first-version ciphertext longer than its largest",
         head + Bytes({1, 1, 0, 'a'}) + rest + std::string(4 + kMaxTextLength + 16 + 1, 'c'),
         Outcome::badIndex, "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Try(c.file, "pw"), c.outcome) << c.why;
        CByteFile in(c.file);
        CArchive ar(&in, CArchive::load);
        CString user("previous");
        // Reads the header alone, without a password, to show that these failures all arise there.
        // Afterwards the name is empty if reading stopped before its end and holds "a" if it
        // stopped later; the previous name never survives.
        EXPECT_THROW(formats::ReadHeader(ar, user), CArchiveException) << c.why;
        EXPECT_EQ(user, CString(c.userAfter)) << c.why;
    }
}

TEST_F(SealedFile, PayloadMustBeExactlyTheText) {
    // A ciphertext that opens but whose payload breaks the rules: sealed here
    // through libsodium with the right key, as only a faulty writer could.
    const std::string salt = Counting(1, kSealedSaltBytes), nonce = Counting(2, kSealedNonceBytes);
    auto sealPayload = [&](const std::string& payload, std::uint8_t version) {
        std::string file = SealByRule("", "pw", "", kFast, salt, nonce, version);
        // Sealing an empty text leaves 4 + 16 = 20 bytes of ciphertext after the header. Cutting
        // those off gives the exact header to use as associated data for a payload of our
        // choosing.
        std::string header = file.substr(0, file.size() - 4 - kSealedTagBytes);
        unsigned char key[kSealedKeyBytes];
        // The numbers must equal kFast, which the header carries: 1 pass and 8192 bytes, the 8 KiB
        // stored there. With others the reader would derive another key, and the cases would end
        // in refusedPassword before the payload was looked at.
        EXPECT_EQ(
            crypto_pwhash(key, sizeof key, "pw", 2, U(salt), 1, 8192, crypto_pwhash_ALG_ARGON2ID13),
            0);
        std::string c(payload.size() + kSealedTagBytes, '\0');
        unsigned long long n = 0;
        crypto_aead_xchacha20poly1305_ietf_encrypt(reinterpret_cast<unsigned char*>(c.data()), &n,
                                                   U(payload), payload.size(), U(header),
                                                   header.size(), nullptr, U(nonce), key);
        return header + c;
    };
    // Two cases give a text length over the limit with no text behind it and expect badIndex, not
    // endOfFile: the range is checked before the bytes are asked for. "caf" with E9 passes under
    // version 1 and fails under version 2, as only the latter demands UTF-8.
    const struct {
        const char* why;
        std::uint8_t version;
        std::string payload;
        Outcome outcome;
    } cases[] = {
        {"the rule itself: T and T bytes", 2, Le(2, 4) + "ok", Outcome::opened},
        {"the first version's rule", 1, Le(4, 4) + "caf\xE9", Outcome::opened},
        {"a first version's T above 43008", 1, Le(kMaxTextLength + 1, 4), Outcome::badIndex},
        {"T above 16777216", 2, Le(kMaxUtf8TextLength + 1, 4), Outcome::badIndex},
        {"fewer than T bytes", 2, Le(5, 4) + "abc", Outcome::endOfFile},
        {"a byte after the text", 2, Le(2, 4) + "ok!", Outcome::badIndex},
        {"no room for T", 2, Bytes({0, 0}), Outcome::endOfFile},
        {"Windows-1252 bytes in a version-2 text", 2, Le(4, 4) + "caf\xE9", Outcome::badIndex},
        {"an overlong form", 2, Le(2, 4) + "\xC0\xAF", Outcome::badIndex},
        {"a surrogate", 2, Le(3, 4) + "\xED\xA0\x80", Outcome::badIndex},
        {"past U+10FFFF", 2, Le(4, 4) + "\xF4\x90\x80\x80", Outcome::badIndex},
        {"a sequence cut at the end", 2, Le(2, 4) + "\xE2\x82", Outcome::badIndex},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Try(sealPayload(c.payload, c.version), "pw"), c.outcome) << c.why;
}

TEST_F(SealedFile, QvnReaderRefusesASealedFile) {
    std::string sealed = Seal("bob", "pw", "text");
    CByteFile in(sealed);
    CArchive ar(&in, CArchive::load);
    CString user("previous");
    try {
        // The sealed signature starts with FF FF FF, where a .qvn file has its user name. The
        // refusal must come as an ordinary format failure and leave the name empty, not
        // "previous".
        ReadDocumentHeader(ar, user);
        FAIL() << "a .qvn reader took a sealed file";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.ReportText(CException::Operation::open), "Unexpected file format.");
    }
    EXPECT_EQ(user, CString(""));
}

TEST_F(SealedFile, EitherReaderReadsQvnFilesAsTheQvnReader) {
    auto qvn = [](const CString& user, const CString& password, const std::string& text) {
        CMemFile out;
        CTextBuffer view(text);
        CArchive ar(&out, CArchive::store);
        WriteDocumentFile(ar, user, password.View(), view);
        ar.Close();
        return MemFileBytes(out);
    };
    // A 254-byte name is the longest whose length fits one byte, since FF announces a two-byte
    // length. A 255-byte name therefore starts FF FF 00 and shares two bytes with the sealed
    // signature, so the choice of format may not rest on those two alone.
    const struct {
        const char* why;
        std::string file;
        const char* password;
    } cases[] = {
        {"empty everything", qvn("", "", ""), ""},
        {"short name, enciphered", qvn("alice", "pw", "text"), "pw"},
        {"254-byte name", qvn(std::string(254, 'n'), "pw", "t"), "pw"},
        {"255-byte name: FF FF 00", qvn(std::string(255, 'n'), "pw", "t"), "pw"},
        {"long form of a short length",
         Bytes({0xFF, 5, 0}) + "abcde" + Le(0, 4) + Le(6, 4) + Le(2, 4) + "ok", ""},
    };
    for (const auto& c : cases) {
        CByteFile in(c.file);
        CArchive ar(&in, CArchive::load);
        CString user;
        std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, user);
        ASSERT_EQ(&reader->GetFormat(), &formats::Default()) << c.why;

        CByteFile in2(c.file);
        CArchive ar2(&in2, CArchive::load);
        CString user2;
        // The header read inside this assertion also fills user2 and moves ar2 to the body, which
        // the lines below depend on. The cast is to a reference, so a reader of another type
        // throws std::bad_cast.
        EXPECT_EQ(dynamic_cast<CQvnReader&>(*reader).GetChecksum(), ReadDocumentHeader(ar2, user2))
            << c.why;
        EXPECT_EQ(user, user2) << c.why;
        // The body follows exactly where the .qvn reader leaves it.
        CTextBuffer a, b;
        // Both archives go through the same body reader. Equal texts show that recognising the
        // format consumed no byte beyond the header.
        ReadDocumentBody(ar, c.password, a);
        ReadDocumentBody(ar2, c.password, b);
        EXPECT_EQ(a.m_text, b.m_text) << c.why;
    }
}

TEST_F(SealedFile, WriterRefusesWhatNoReaderShouldGet) {
    EXPECT_THROW(Seal("bob", "", "text"), CArchiveException) << "an empty password";
    // 0x8000 is 32768, the first length refused, and the 0x7FFF below is the longest name that
    // still makes the round trip. The reader draws the same line for a stored length.
    EXPECT_THROW(Seal(std::string(0x8000, 'u'), "pw", "text"), CArchiveException)
        << "a name longer than a string holds";
    EXPECT_EQ(Open(Seal(std::string(0x7FFF, 'u'), "pw", "t"), "pw"), "t");
}

TEST_F(SealedFile, DocumentReaderTestsEachFormatsOwnWay) {
    auto qvn = [](const CString& password, const std::string& text) {
        CMemFile out;
        CTextBuffer view(text);
        CArchive ar(&out, CArchive::store);
        WriteDocumentFile(ar, "bob", password.View(), view);
        ar.Close();
        return MemFileBytes(out);
    };
    // The twinPasses column rests on this collision, so the test stops here if the two checksums
    // ever differ.
    ASSERT_EQ(PasswordChecksum("aa"), PasswordChecksum("c`"));
    const struct {
        const char* why;
        std::string file;
        bool sealed;
        bool twinPasses; // "c`", of the same checksum as "aa"
    } cases[] = {
        {".qvn: the checksum is the test", qvn("aa", "the text"), false, true},
        {"sealed: the ciphertext opening is the test", Seal("bob", "aa", "the text"), true, false},
    };
    for (const auto& c : cases) {
        CByteFile in(c.file);
        CArchive ar(&in, CArchive::load);
        CString user;
        std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, user);
        EXPECT_EQ(user, CString("bob")) << c.why;
        EXPECT_EQ(&reader->GetFormat() == &formats::Strong(), c.sealed) << c.why;
        EXPECT_FALSE(reader->TestPassword(CSecret("ab"))) << c.why;
        // The same wrong password separates the formats: .qvn compares checksums only and lets
        // "c`" pass, while the sealed file derives another key from it and the tag fails.
        EXPECT_EQ(reader->TestPassword(CSecret("c`")), c.twinPasses) << c.why;
        ASSERT_TRUE(reader->TestPassword(CSecret("aa"))) << c.why;
        CTextBuffer view("old");
        reader->ReadText(ar, CSecret("aa"), view);
        EXPECT_EQ(view.m_text, "the text") << c.why;
    }

    // A sealed text is only read after a test that passed.
    CByteFile in(Seal("bob", "aa", "the text"));
    CArchive ar(&in, CArchive::load);
    CString user;
    std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, user);
    ASSERT_TRUE(reader->TestPassword(CSecret("aa")));
    // A failed test withdraws the earlier pass, so the reader's state follows the latest test.
    // ReadText must then throw before it touches the view, which still holds "old".
    ASSERT_FALSE(reader->TestPassword(CSecret("ab")));
    CTextBuffer view("old");
    EXPECT_THROW(reader->ReadText(ar, CSecret("ab"), view), CArchiveException);
    EXPECT_EQ(view.m_text, "old");
}

} // namespace
