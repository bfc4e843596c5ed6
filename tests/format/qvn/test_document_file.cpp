// The .qvn file byte for byte: known files written by hand, and every way a
// broken file must fail.
#include "format/qvn/Cipher.h"
#include "format/qvn/DocumentFile.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"
#include "tests/support/CFailingFile.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qvtest::Bytes;
using qvtest::Le32;
using qvtest::MakeDocument; // in memory, as the document writes a file

// Checks the reader and the writer of .qvn files on byte strings in memory. A file is the user
// name with its length, the checksum, the body length M, then the text length T and the text, both
// enciphered; numbers are four bytes, low byte first. ReadDocumentHeader takes the name and
// checksum and must run first, since it leaves the archive at M, where ReadDocumentBody goes on. A
// body that fails to read throws and leaves the view's old text in place. MakeDocument gives the
// written form to compare with.
struct ReadResult {
    CString user;
    std::int32_t checksum = 0;
    std::string text;
};

// Reads header and body with `password`, as the document does once the
// password is settled.
ReadResult Read(const std::string& file, const CString& password, const std::string& oldText = {}) {
    CByteFile in(file);
    CArchive ar(&in, CArchive::load);
    ReadResult r;
    // The checksum is handed back and not compared with the password, so a test can read a file
    // with a wrong password and see what comes out.
    r.checksum = ReadDocumentHeader(ar, r.user);
    CTextBuffer view(oldText);
    ReadDocumentBody(ar, password.View(), view);
    r.text = view.m_text;
    return r;
}

TEST(DocumentFile, KnownFiles) {
    struct Case {
        const char* why;
        std::string user, password, text, file;
    };
    // M counts the four bytes of T as well: "hi\r\n" has T = 4 and M = 8. In the third file 0x41
    // is the checksum of "A", 65 * 1, and enciphering starts at T with position 0.
    const Case cases[] = {
        {"empty user, password and text: 13 bytes", "", "", "",
         Bytes({0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0})},
        {"empty password stores the text in plain", "bob", "", "hi\r\n",
         Bytes({3, 'b', 'o', 'b', 0, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 'h', 'i', '\r', '\n'})},
        {"one-character password enciphers T and the text", "", "A", "abc",
         Bytes({0, 0x41, 0, 0, 0, 7, 0, 0, 0, 0x79, 0x77, 0x78, 0x79, 0xDB, 0xDD, 0xDF})},
        {"a negative checksum is two's complement", "u", std::string(9, '\x80'), "",
         Bytes({1, 'u', 0x80, 0xED, 0xFF, 0xFF, 4, 0, 0, 0,
                // 00 00 00 00 under key 0x80 at positions 0..3: 0x80 + p + 0x35
                0xB5, 0xB6, 0xB7, 0xB8})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeDocument(c.user, c.password, c.text), c.file) << c.why;
        // The view starts with "old", so the text comparison also shows that reading replaces what
        // was there, even by an empty text.
        ReadResult r = Read(c.file, c.password, "old");
        EXPECT_EQ(r.user, CString(c.user)) << c.why;
        EXPECT_EQ(r.checksum, PasswordChecksum(c.password)) << c.why;
        EXPECT_EQ(r.text, c.text) << c.why;
    }
}

TEST(DocumentFile, UserNameLengthForms) {
    std::string name254(254, 'n'), name255(255, 'n');
    std::string f254 = MakeDocument(name254, "", "");
    std::string f255 = MakeDocument(name255, "", "");
    // One byte holds a length up to 254. 0xFF announces a two-byte length, low byte first, so a
    // name of 255 already needs the long form: FF FF 00.
    EXPECT_EQ(f254.substr(0, 1), Bytes({0xFE}));
    // The 12 bytes after the name are the checksum, M and T, four each; there is no text.
    EXPECT_EQ(f254.size(), 1 + 254 + 12u);
    EXPECT_EQ(f255.substr(0, 3), Bytes({0xFF, 0xFF, 0x00}));
    EXPECT_EQ(f255.size(), 3 + 255 + 12u);
    EXPECT_EQ(Read(f254, "").user, CString(name254));
    EXPECT_EQ(Read(f255, "").user, CString(name255));

    // The long form with a short length is read too.
    std::string longForm = Bytes({0xFF, 5, 0}) + "abcde" + Le32(0) + Le32(4) + Le32(0);
    EXPECT_EQ(Read(longForm, "").user, CString("abcde"));
}

TEST(DocumentFile, PlainTextStandsAtUserLengthPlus13) {
    std::string user(40, 'x');
    std::string text = "The text\r\nin plain";
    std::string f = MakeDocument(user, "", text);
    // One length byte, 40 of the name and 4 + 4 + 4 for the checksum, M and T put the text at 53 =
    // 40 + 13.
    EXPECT_EQ(f.substr(user.size() + 13), text);
}

TEST(DocumentFile, MaxTextRoundTripsAndIgnoresTrailingBytes) {
    std::string text;
    // Steps of 7 run through all 256 byte values, zero and line breaks among them, so the text is
    // treated as plain bytes.
    for (std::uint32_t i = 0; i < kMaxTextLength; ++i)
        text += static_cast<char>(i * 7);
    std::string f = MakeDocument("user", "twenty-char-password", text);
    // The 5 is the length byte and "user"; then come the checksum, M and T.
    EXPECT_EQ(f.size(), 5 + 4 + 4 + 4 + kMaxTextLength);
    EXPECT_EQ(Read(f, "twenty-char-password").text, text);
    EXPECT_EQ(Read(f + "trailing garbage", "twenty-char-password").text, text);

    // Body bytes beyond T + 4, and M = 4 with T = 0.
    std::string padded = Bytes({0}) + Le32(0) + Le32(10) + Le32(2) + "ok" + "zzzz";
    EXPECT_EQ(Read(padded, "").text, "ok");
    std::string emptyBody = Bytes({0}) + Le32(0) + Le32(4) + Le32(0);
    EXPECT_EQ(Read(emptyBody, "", "old").text, "");
}

TEST(DocumentFile, StageHoldsAtMost63Steps) {
    // M = 63 * 1024 fits the stage; one byte more does not.
    std::string head = Bytes({0}) + Le32(0);
    std::string body = Le32(1) + "x";
    // The body is filled up to 64512 bytes including T, while T stays 1, so only "x" is text.
    body.resize(63 * 1024, 'p');
    EXPECT_EQ(Read(head + Le32(63 * 1024) + body, "").text, "x");
    try {
        // The file really has the 64513 bytes that M promises, so the failure comes from the size
        // of the stage and not from a file that ends early.
        Read(head + Le32(63 * 1024 + 1) + body + "p", "");
        FAIL() << "no exception";
    } catch (const CFileException& e) {
        // A stage that is full is reported as a full disk, although the file is only being read.
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
        EXPECT_EQ(e.ReportText(CException::Operation::open), "Destination disk drive is full.");
    }
}

// The failure table. Each file is written here byte by byte.
TEST(DocumentFile, BrokenFilesFailAsTheyShould) {
    // eof and badIndex are causes of a CArchiveException, diskFull is one of a CFileException, so
    // the kind also tells which catch block must be reached.
    enum Kind { eof, badIndex, diskFull };
    struct Case {
        const char* name;
        std::string file;
        Kind kind;
        const char* userAfter; // the user name the header read leaves
    };
    const std::string zero4 = Le32(0);
    // Whichever limit is met first decides the error: with M = 70000, a file with 64000 body bytes
    // ends before the stage's 64512 are full and gives eof, one with 64600 fills it and gives
    // diskFull. T = 0x00010000 has its low 16 bits zero, so a reader that looked at those alone
    // would take it for an empty text.
    const Case cases[] = {
        {"length 0", "", eof, ""},
        {"ends inside the long length field", Bytes({0xFF, 5}), eof, ""},
        {"ends inside the user name's characters", Bytes({5, 'a', 'b'}), eof, ""},
        {"ends inside the checksum", Bytes({1, 'a', 0, 0}), eof, "a"},
        {"ends inside M", Bytes({1, 'a'}) + zero4 + Bytes({4, 0}), eof, "a"},
        {"ends inside the body", Bytes({0}) + zero4 + Le32(10) + Le32(6) + "ab", eof, ""},
        {"M below 4", Bytes({0}) + zero4 + Le32(2) + Bytes({0, 0}), eof, ""},
        {"fewer than T text bytes in the body", Bytes({0}) + zero4 + Le32(8) + Le32(10) + "abcd",
         eof, ""},
        {"T one above the limit", Bytes({0}) + zero4 + Le32(4) + Le32(kMaxTextLength + 1), badIndex,
         ""},
        {"T with upper bits set", Bytes({0}) + zero4 + Le32(4) + Le32(0x00010000), badIndex, ""},
        {"user name length 0x8000", Bytes({0xFF, 0x00, 0x80}) + std::string(16, 'a'), badIndex, ""},
        {"user name length 0xFFFF", Bytes({0xFF, 0xFF, 0xFF}) + std::string(16, 'a'), badIndex, ""},
        {"body too long for the stage", Bytes({0}) + zero4 + Le32(70000) + std::string(70000, 0),
         diskFull, ""},
        {"M past the stage, file ends before the stage fills",
         Bytes({0}) + zero4 + Le32(70000) + std::string(64000, 0), eof, ""},
        {"M past the stage, file ends after the stage fills",
         Bytes({0}) + zero4 + Le32(70000) + std::string(64600, 0), diskFull, ""},
    };
    for (const auto& c : cases) {
        CByteFile in(c.file);
        CArchive ar(&in, CArchive::load);
        // A name that differs from the expected ones shows what the header read leaves: empty when
        // it fails inside the name, not "previous" and not the characters read so far.
        CString user("previous");
        CTextBuffer view("old text");
        std::string message;
        try {
            ReadDocumentHeader(ar, user);
            // The empty password leaves T and the text in plain, so the table can spell them out.
            ReadDocumentBody(ar, "", view);
            ADD_FAILURE() << c.name << ": no exception";
            continue;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause,
                      c.kind == eof ? CArchiveException::endOfFile : CArchiveException::badIndex)
                << c.name;
            // The choice above would take diskFull for badIndex, so that kind is ruled out
            // separately.
            EXPECT_NE(c.kind, diskFull) << c.name;
            message = e.ReportText(CException::Operation::open);
        } catch (const CFileException& e) {
            EXPECT_EQ(c.kind, diskFull) << c.name;
            EXPECT_EQ(e.m_cause, CFileException::diskFull) << c.name;
            message = e.ReportText(CException::Operation::open);
        }
        // Both archive causes give the user the same words; only the full stage has a message of
        // its own.
        EXPECT_EQ(message, c.kind == diskFull ? "Destination disk drive is full."
                                              : "Unexpected file format.")
            << c.name;
        EXPECT_EQ(user, CString(c.userAfter)) << c.name;
        EXPECT_EQ(view.m_text, "old text") << c.name << ": a failed read must keep the old text";
    }
}

// The fixture files: real files saved with a password, each broken in one
// field, read with that password as the editor reads them.
TEST(DocumentFile, BrokenFixtureFilesFailWhereTheyAreBroken) {
    const std::string dir = QV_TEST_DATA_DIR "/";
    // The unbroken file is read first: it shows that "pw" fits, so the failures below come from
    // the broken field and not from the password.
    const ReadResult intact = Read(qvtest::ReadFileBytes(dir + "alice-pw-hello.qvn"), "pw");
    EXPECT_EQ(intact.user, CString("alice"));
    EXPECT_EQ(intact.checksum, PasswordChecksum("pw"));
    EXPECT_EQ(intact.text, "Hello\r\nworld\r\n");

    struct Case {
        const char* file;
        CArchiveException::Cause cause;
        const char* userAfter; // the user name the header read leaves
    };
    const Case cases[] = {
        {"body-cut-short.qvn", CArchiveException::endOfFile, "alice"},
        {"body-length-past-end.qvn", CArchiveException::endOfFile, "alice"},
        {"text-length-past-body.qvn", CArchiveException::endOfFile, "alice"},
        {"user-name-length-past-end.qvn", CArchiveException::endOfFile, ""},
        {"text-length-over-limit.qvn", CArchiveException::badIndex, "alice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = qvtest::ReadFileBytes(dir + c.file);
        // Without this check a missing file could pass for a broken one: read as a file,
        // "<missing>" starts with 0x3C, a name of 60 characters, and ends too early with an empty
        // user name, just what one case expects.
        ASSERT_NE(bytes, "<missing>");
        CByteFile in(bytes);
        CArchive ar(&in, CArchive::load);
        CString user("previous");
        CTextBuffer view("old text");
        try {
            ReadDocumentHeader(ar, user);
            ReadDocumentBody(ar, "pw", view);
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause);
            EXPECT_EQ(e.ReportText(CException::Operation::open), "Unexpected file format.");
        }
        EXPECT_EQ(user, CString(c.userAfter));
        EXPECT_EQ(view.m_text, "old text") << "a failed read must keep the old text";
    }
}

// A file that fails after N bytes, for every N short of the whole file: the
// writer passes the failure on as it came (never swallowed, never another
// exception), and what reached the file is the start of the whole file.
TEST(DocumentFile, WriteFailureAtEveryByteReachesTheCaller) {
    const std::string whole = MakeDocument("alice", "pw", "Hello\r\nworld\r\n");
    // The file is 32 bytes long (10 up to the checksum, 8 for M and T, 14 of text). The last
    // round, n = 32, lets everything through and must not throw.
    for (std::uint64_t n = 0; n <= whole.size(); ++n) {
        SCOPED_TRACE(n);
        CFailingFile file(n);
        CTextBuffer view("Hello\r\nworld\r\n");
        bool bThrown = false;
        try {
            CArchive ar(&file, CArchive::store, 16); // small, so the file sees several writes
            WriteDocumentFile(ar, "alice", "pw", view);
            // Writes out what is still in the buffer, so a failure near the end of the file shows
            // up only here and the call has to stand inside the try.
            ar.Close();
        } catch (const CFileException& e) {
            bThrown = true;
            EXPECT_EQ(e.m_cause, CFileException::diskFull);
            EXPECT_EQ(e.ReportText(CException::Operation::save), "Destination disk drive is full.");
        }
        EXPECT_EQ(bThrown, n < whole.size());
        // Ties the exception to the file: a failure that happened but was not thrown, or one
        // thrown without cause, breaks the test.
        EXPECT_EQ(file.Failed(), bThrown);
        // For n = 20 the file must hold exactly the first 20 bytes, in order and with nothing left
        // out.
        EXPECT_EQ(file.Kept(), whole.substr(0, n));
    }
}

TEST(DocumentFile, HeaderReadsNothingOfTheBody) {
    CByteFile in(MakeDocument("alice", "pw", "body"));
    CArchive ar(&in, CArchive::load, 1); // a tiny buffer, so reads show at the file
    CString user;
    EXPECT_EQ(ReadDocumentHeader(ar, user), PasswordChecksum("pw"));
    EXPECT_EQ(user, CString("alice"));
    EXPECT_LE(in.GetPosition(), 1 + 5 + 4 + 16u); // at most one archive buffer past the checksum
    std::uint8_t next = 0;
    ar >> next;
    // M is 4 for T plus 4 for "body", so its low byte is 8. The archive must stand exactly here,
    // as the body is read only after the password is settled.
    EXPECT_EQ(next, 8) << "the next byte is the first of M";
}

TEST(DocumentFile, WriterRefusesTextOverTheLimit) {
    // One byte above the limit that the reader accepts, so the writer cannot produce a file that
    // would not open again.
    EXPECT_THROW(MakeDocument("", "", std::string(kMaxTextLength + 1, 'x')), CArchiveException);
}

TEST(DocumentFile, WrongPasswordWithStoredChecksumDecipheresOtherBytes) {
    ASSERT_EQ(PasswordChecksum("aa"), PasswordChecksum("c`"));
    std::string f = MakeDocument("", "aa", "secret text");
    try {
        // Either outcome passes. Here T = 11 is stored as 0B 00 00 00 and comes out as 09 01 FE
        // 01, which is far over the limit, so the read ends in the exception below.
        ReadResult r = Read(f, "c`");
        EXPECT_NE(r.text, "secret text");
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.ReportText(CException::Operation::open), "Unexpected file format.");
    }
}

} // namespace
