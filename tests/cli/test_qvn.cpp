// qvn against the editor's file format: round trips with the library's
// writer and reader, line breaks, the code page, the text limit, every way a
// broken file fails, passwords, passwd, refused writes and usage errors.
#include "platform/file/CodePage.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/QvnProcess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace qvtest;

namespace {

// Runs the qvn program as a separate process and holds its exit code, output, messages and
// resulting files against what the library's own document writer and reader give for the same
// input. A typical test writes a file with MakeDocument, calls RunQvn with arguments, standard
// input and the contents of extra descriptors, then compares bytes. Exit code 1 stands for a
// refused or failed operation and 2 for a wrong command line. Each test works in its own temporary
// directory, and the tests of refusals also check that the old file is unchanged.
constexpr int kFd = 3; // the descriptor tests hand passwords on

class QvnTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test and each parameter, so the directory
    // starts empty every time. The tests that compare the whole directory listing with a single
    // file name depend on that.
    void SetUp() override { m_dir = MakeTempDir(); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    std::string m_dir;
};

// Built byte by byte because the text starts with a zero byte, at which a plain literal would end.
// In this ascending order CR (0D) is followed by 0E, so the string holds a lone LF and a lone CR
// but no CR LF pair.
std::string AllBytes() {
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    return s;
}

// Gives the complete error output, final newline included. Tests compare it for equality, so an
// additional warning or a second line from qvn makes them fail.
std::string Message(const std::string& path, const std::string& text) {
    return "qvn: " + path + ": " + text + "\n";
}

// ---- round trips --------------------------------------------------------

struct RoundTripCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits and underscores.
    const char* name;
    // The user name and password are kept in UTF-8, as they are handed to the process. The library
    // side needs the code-page form, which the test derives with Cp1252.
    std::string userUtf8;
    std::string passwordUtf8;
    std::string text; // Windows-1252 bytes
};

class QvnRoundTrip : public QvnTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Goes both ways in one test: first the library writes and qvn reads, then qvn writes and the
// library reads. An error that qvn made alike in its reading and its writing would still show,
// since each half has the library on its other side.
TEST_P(QvnRoundTrip, CatWriteAndInfoAgreeWithTheEditorsFormat) {
    const auto& c = GetParam();
    // Cp1252 dereferences its result without a check, so the names and passwords in the case list
    // must hold only characters that Windows-1252 has.
    const std::string user = Cp1252(c.userUtf8);
    const std::string password = Cp1252(c.passwordUtf8);
    const std::string file = Path("doc.qvn");

    // A file the editor wrote: qvn cat --bytes gives exactly its text bytes.
    WriteFileBytes(file, MakeDocument(user, password, c.text));
    auto cat = RunQvn(
        {{"cat", "--bytes", "--password-fd", "3", file}, "", {{kFd, c.passwordUtf8 + "\n"}}});
    EXPECT_EQ(cat.exitCode, 0) << cat.err;
    EXPECT_EQ(cat.out, c.text);
    EXPECT_EQ(cat.err, "");

    // info needs no password.
    auto info = RunQvn({{"info", file}});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // The body length includes the four-byte text length in front of the text. For "line
    // one\r\nline two", which is 18 bytes, info reports 22.
    EXPECT_EQ(info.out, "format: .qvn\nuser name: " + c.userUtf8 +
                            "\nchecksum: " + std::to_string(Checksum(password)) +
                            "\nbody length: " + std::to_string(c.text.size() + 4) + "\n");

    // qvn write makes byte for byte the file the editor makes, and the
    // editor's reader reads it back.
    const std::string written = Path("written.qvn");
    // Here the password ends with the descriptor's data, while the call of cat above ended it with
    // a newline; both forms have to give the same password.
    auto write = RunQvn({{"write", "--bytes", "--user", c.userUtf8, "--password-fd", "3", written},
                         c.text,
                         {{kFd, c.passwordUtf8}}});
    EXPECT_EQ(write.exitCode, 0) << write.err;
    EXPECT_EQ(write.out + write.err, "");
    const std::string bytes = ReadFileBytes(written);
    // Equality of whole files is possible because the format's output depends on nothing but user
    // name, password and text. A change that put a time or a random value into the file would
    // break this line and the similar one for passwd.
    EXPECT_EQ(bytes, MakeDocument(user, password, c.text));
    auto back = ReadDocument(bytes, password);
    EXPECT_EQ(back.failure, "");
    EXPECT_EQ(back.user, user);
    EXPECT_EQ(back.checksum, Checksum(password));
    EXPECT_EQ(back.text, c.text);
}

// The 20-character case tells counting characters from counting bytes: its user name takes 29
// bytes in UTF-8 and its password 41, yet both are within the limit of 20. The last case sends
// zero bytes, lone line break characters and the unassigned code-page values through standard
// input and output.
INSTANTIATE_TEST_SUITE_P(
    Cases, QvnRoundTrip,
    ::testing::Values(RoundTripCase{"empty_everything", "", "", ""},
                      RoundTripCase{"plain_text_no_password", "bob", "", "Dear Sir,\r\nplain.\r\n"},
                      RoundTripCase{"name_and_password", "Alice", "s3cret", "line one\r\nline two"},
                      // 20 characters each, outside ASCII: the dialogs' limit, in the code page.
                      RoundTripCase{"twenty_cp1252_characters",
                                    "J\u00FCrgen \u00C5ngstr\u00F6m \u20AC\u2122\u0160\u017D",
                                    "\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC\u00FC"
                                    "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u20AC\u0192",
                                    "caf\xE9 \x80 \x93quoted\x94"},
                      RoundTripCase{"every_byte_value", "x", "pw", AllBytes()}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(QvnTest, PasswordDescriptorIsReadUpToTheFirstNewline) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("u", "pw", "text"));
    // The third value shows that what follows the first newline is ignored and is not reported as
    // an error. The option is also given in its "=3" form here, and after the file name.
    for (const std::string given : {"pw", "pw\n", "pw\nsomething else\n"}) {
        auto cat = RunQvn({{"cat", file, "--password-fd=3"}, "", {{kFd, given}}});
        EXPECT_EQ(cat.exitCode, 0) << given << cat.err;
        EXPECT_EQ(cat.out, "text");
    }
    // A trailing CR is part of the password: it does not open the file.
    auto cr = RunQvn({{"cat", file, "--password-fd", "3"}, "", {{kFd, "pw\r\n"}}});
    EXPECT_EQ(cr.exitCode, 1);
    EXPECT_EQ(cr.err, Message(file, "Invalid username and/or password."));
}

// ---- --lf and --utf8 ----------------------------------------------------

TEST_F(QvnTest, LfConvertsLineBreaksBothWays) {
    const std::string file = Path("doc.qvn");
    // cat: only the pair CR LF is a line break; lone CR and LF stay.
    WriteFileBytes(file, MakeDocument("", "", "a\r\nb\rc\nd\r\n\r\n"));
    // No password is passed: a document with an empty user name and an empty password opens
    // without one. Many tests below use such files to stay clear of passwords.
    auto cat = RunQvn({{"cat", "--lf", file}});
    EXPECT_EQ(cat.exitCode, 0) << cat.err;
    EXPECT_EQ(cat.out, "a\nb\rc\nd\n\n");

    // write: every LF becomes CR LF.
    auto write =
        RunQvn({{"write", "--lf", "--password-fd", "3", file}, "one\ntwo\r\nthree\n", {{kFd, ""}}});
    EXPECT_EQ(write.exitCode, 0) << write.err;
    // The CR already in front of the second LF is kept as an ordinary character, so "two\r\n" is
    // stored as "two\r\r\n". Merging it into the line break would lose a byte that the reading
    // side could not give back.
    EXPECT_EQ(ReadDocument(ReadFileBytes(file), "").text, "one\r\ntwo\r\r\nthree\r\n");

    // The two are inverse: cat --lf of what write --lf wrote is the input.
    auto again = RunQvn({{"cat", "--lf", file}});
    // The stored "\r\r\n" turns back into "\r\n", since just the last CR belongs to the pair. The
    // reverse order does not hold: a document with a lone LF, once through cat --lf and write
    // --lf, comes back with CR LF in that place.
    EXPECT_EQ(again.out, "one\ntwo\r\nthree\n");
}

TEST_F(QvnTest, Utf8ConvertsThroughTheSharedCodePage) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("", "", AllBytes()));
    auto cat = RunQvn({{"cat", "--utf8", file}});
    ASSERT_EQ(cat.exitCode, 0) << cat.err;
    // The expected text comes from the same conversion function as the library's. The search that
    // follows pins three neighbouring values independently of it: bytes 80, 81 and 82 become
    // U+20AC, U+0081 and U+201A.
    EXPECT_EQ(cat.out, codepage::Utf8FromBytes(AllBytes()));
    // The five bytes the code page leaves unassigned come out as C1 controls.
    EXPECT_NE(cat.out.find("\u20AC\u0081\u201A"), std::string::npos);

    // Back through write --utf8: every byte value survives.
    const std::string copy = Path("copy.qvn");
    // The output of cat is fed in unchanged, so the C1 controls that stand for unassigned bytes
    // must be accepted on the way back. Refusing them would make some existing documents
    // impossible to write again.
    auto write = RunQvn({{"write", "--utf8", "--password-fd", "3", copy}, cat.out, {{kFd, ""}}});
    ASSERT_EQ(write.exitCode, 0) << write.err;
    EXPECT_EQ(ReadDocument(ReadFileBytes(copy), "").text, AllBytes());

    // Both options together: the git textconv form.
    WriteFileBytes(file, MakeDocument("", "", "caf\xE9\r\n\x80 5\r\n"));
    auto textconv = RunQvn({{"cat", "--lf", "--utf8", file}});
    EXPECT_EQ(textconv.out, "caf\u00E9\n\u20AC 5\n");
}

TEST_F(QvnTest, Utf8WriteRefusesWhatTheCodePageLacksAndLeavesTheFile) {
    const std::string file = Path("doc.qvn");
    const std::string old = MakeDocument("bob", "pw", "old text");
    struct Case {
        std::string input;
        std::string message;
    } cases[] = {
        {"fine\nna\u00EFve \u0100 here\n",
         "line 2: Windows-1252 has no character U+0100; nothing was written"},
        {"\U0001F600", "line 1: Windows-1252 has no character U+1F600; nothing was written"},
        {"ok\nok\nbad \xFF byte", "line 3: the input is not valid UTF-8; nothing was written"},
    };
    for (const auto& c : cases) {
        // Written afresh for every case, so that one case which wrongly changes the file does not
        // spoil the ones after it.
        WriteFileBytes(file, old);
        auto r = RunQvn({{"write", "--utf8", "--password-fd", "3", file}, c.input, {{kFd, "pw"}}});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, Message(file, c.message));
        EXPECT_EQ(ReadFileBytes(file), old);
    }
}

// ---- the text limit -----------------------------------------------------

TEST_F(QvnTest, TextLimitIs43008BytesAfterConversion) {
    const std::string file = Path("doc.qvn");
    const std::string tooLong = Message(
        file, "the text has more than the 43008 bytes a document holds; nothing was written");
    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::string input;
        bool fits;
        std::string text; // what the file then holds
    } cases[] = {
        {"raw_43008", {}, std::string(43008, 'x'), true, std::string(43008, 'x')},
        {"raw_43009", {}, std::string(43009, 'x'), false, ""},
        {"lf_21504_breaks",
         {"--lf"},
         std::string(21504, '\n'),
         true,
         [] {
             std::string s;
             for (int i = 0; i < 21504; ++i)
                 s += "\r\n";
             return s;
         }()},
        {"lf_one_more_byte", {"--lf"}, std::string(21504, '\n') + "x", false, ""},
        // 43008 characters of three UTF-8 bytes each are 43008 bytes of text.
        {"utf8_43008_euros",
         {"--utf8"},
         [] {
             std::string s;
             for (int i = 0; i < 43008; ++i)
                 s += "\u20AC";
             return s;
         }(),
         true,
         std::string(43008, '\x80')},
        {"utf8_43009_euros",
         {"--utf8"},
         [] {
             std::string s;
             for (int i = 0; i < 43009; ++i)
                 s += "\u20AC";
             return s;
         }(),
         false,
         ""},
        {"far_too_long", {}, std::string(1 << 20, 'y'), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string old = MakeDocument("", "", "before");
        WriteFileBytes(file, old);
        std::vector<std::string> args = {"write", "--password-fd", "3", file};
        args.insert(args.end(), c.options.begin(), c.options.end());
        auto r = RunQvn({args, c.input, {{kFd, ""}}});
        if (c.fits) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(ReadDocument(ReadFileBytes(file), "").text, c.text);
            // Read with --bytes so that the comparison is with the stored bytes, whatever codeset
            // the process runs in.
            auto cat = RunQvn({{"cat", "--bytes", file}});
            EXPECT_EQ(cat.exitCode, 0);
            EXPECT_EQ(cat.out, c.text);
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, tooLong);
            EXPECT_EQ(ReadFileBytes(file), old);
        }
    }
    // Refused before anything is created, too.
    const std::string fresh = Path("fresh.qvn");
    auto r = RunQvn({{"write", "--password-fd", "3", fresh}, std::string(43009, 'x'), {{kFd, ""}}});
    EXPECT_EQ(r.exitCode, 1);
    // The listing shows more than a missing target would: neither fresh.qvn nor a temporary file
    // under some other name was left behind.
    EXPECT_EQ(ListDir(m_dir), std::vector<std::string>{"doc.qvn"});
}

// ---- broken files -------------------------------------------------------

struct BrokenCase {
    // Used twice, as the end of the test's name and as the name of the file that is written.
    const char* name; // the fixture is named for what is broken
    std::string bytes;
    const char* message;
    // True where the fault lies in the header, the body length or the body's size, which info
    // checks. False where it lies in the text length inside the body, which takes reading the text
    // to find.
    bool infoFails; // whether info, which reads no text, sees it too
};

class QvnBrokenFile : public QvnTest, public ::testing::WithParamInterface<BrokenCase> {};

// The expected message is first confirmed against the library's reader and then used for three
// commands. A changed message in the library therefore fails at the first check, which tells it
// apart from a difference in qvn.
TEST_P(QvnBrokenFile, FailsWithTheEditorsMessage) {
    const auto& c = GetParam();
    const std::string file = Path(std::string(c.name) + ".qvn");
    WriteFileBytes(file, c.bytes);
    // The editor's reader fails on it with the same message.
    EXPECT_EQ(ReadDocument(c.bytes, "").failure, c.message);

    auto cat = RunQvn({{"cat", file}});
    EXPECT_EQ(cat.exitCode, 1);
    // Nothing may reach standard output, even where part of the text is present, or a script would
    // take the beginning of a damaged document for a whole one.
    EXPECT_EQ(cat.out, "");
    EXPECT_EQ(cat.err, Message(file, c.message));

    auto info = RunQvn({{"info", file}});
    if (c.infoFails) {
        EXPECT_EQ(info.exitCode, 1);
        EXPECT_EQ(info.out, "");
        EXPECT_EQ(info.err, Message(file, c.message));
    } else {
        EXPECT_EQ(info.exitCode, 0) << info.err;
    }

    // passwd reads the file the same way and writes nothing.
    auto passwd = RunQvn({{"passwd", "--new-password-fd", "3", file}, "", {{kFd, "new"}}});
    EXPECT_EQ(passwd.exitCode, 1);
    EXPECT_EQ(passwd.err, Message(file, c.message));
    EXPECT_EQ(ReadFileBytes(file), c.bytes);
}

const char* const kFormat = "Unexpected file format.";
// The wording speaks of writing, but this is what the reader reports for a body longer than 63 *
// 1024 bytes. The test pins it because qvn has to show the same message as the library.
const char* const kFull = "Destination disk drive is full.";

// A first byte FF announces a two-byte name length, of which the second case has one byte. In
// ends_inside_body, 10 bytes are announced and 4 + 2 are there. The length 0x10000 has its low 16
// bits clear, so a reader that dropped the upper half would take it for an empty text. In
// body_over_63k the body is complete, 4 + 64509 = 64513 bytes, so its size alone is the reason for
// the refusal.
INSTANTIATE_TEST_SUITE_P(
    Rows, QvnBrokenFile,
    ::testing::Values(
        BrokenCase{"empty_file", "", kFormat, true},
        BrokenCase{"ends_inside_long_name_length", "\xFF\x05", kFormat, true},
        BrokenCase{"ends_inside_user_name",
                   "\x05"
                   "ab",
                   kFormat, true},
        BrokenCase{"ends_inside_checksum", std::string("\0\0\0", 3), kFormat, true},
        BrokenCase{"ends_inside_body_length", PlainHeader() + std::string("\x04\0", 2), kFormat,
                   true},
        BrokenCase{"ends_inside_body", PlainHeader() + Le32(10) + Le32(2) + "ab", kFormat, true},
        BrokenCase{"body_shorter_than_text_length", PlainHeader() + Le32(2) + "ab", kFormat, true},
        BrokenCase{"text_longer_than_body", PlainHeader() + Le32(4 + 2) + Le32(5) + "ab", kFormat,
                   false},
        BrokenCase{"text_length_43009",
                   PlainHeader() + Le32(4 + 43009) + Le32(43009) + std::string(43009, 'x'), kFormat,
                   false},
        BrokenCase{"text_length_upper_bits_set", PlainHeader() + Le32(4) + Le32(0x10000), kFormat,
                   false},
        BrokenCase{"name_length_0x8000",
                   std::string("\xFF\x00\x80", 3) + std::string(0x8000, 'n') + Le32(0) + Le32(4) +
                       Le32(0),
                   kFormat, true},
        BrokenCase{"body_over_63k",
                   PlainHeader() + Le32(63 * 1024 + 1) + Le32(0) + std::string(63 * 1024 - 3, 'b'),
                   kFull, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Guards against making the reader too strict. A name length of zero may come in the long form, FF
// and two zero bytes. In bytes_after_body the body is 4 + 2 = 6 bytes and the rest lies outside
// it; in body_beyond_text the body's 10 bytes include four that the text length does not cover.
// Both surpluses are skipped without a message.
TEST_F(QvnTest, ReadsWhatTheFormatAllowsAndIgnoresTheRest) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"long_form_short_name", std::string("\xFF\x00\x00", 3) + Le32(0) + Le32(4) + Le32(0), ""},
        {"bytes_after_body", PlainHeader() + Le32(6) + Le32(2) + "hi" + "trailing junk", "hi"},
        {"body_beyond_text", PlainHeader() + Le32(10) + Le32(2) + "hi" + "more", "hi"},
        {"empty_text", PlainHeader() + Le32(4) + Le32(0), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = Path(std::string(c.name) + ".qvn");
        WriteFileBytes(file, c.bytes);
        auto cat = RunQvn({{"cat", file}});
        EXPECT_EQ(cat.exitCode, 0) << cat.err;
        EXPECT_EQ(cat.out, c.text);
    }
}

TEST_F(QvnTest, OnlyRegularFilesAreOpened) {
    const std::string fifo = Path("fifo.qvn");
    // Opening a FIFO in the ordinary blocking way waits until the other end is opened, and nothing
    // here ever does that. If the check for a regular file came after such an open, the test would
    // hang instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {m_dir, "not a regular file"},
        {fifo, "not a regular file"}, // at once, without waiting for a writer
        {Path("missing.qvn"), "No such file or directory"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"cat", "info"}) {
            auto r = RunQvn({{command, c.path}});
            EXPECT_EQ(r.exitCode, 1) << command << " " << c.path;
            EXPECT_EQ(r.err, Message(c.path, c.reason));
        }
    }
    // An existing target is checked too, not just a source, so write does not put a document into
    // a FIFO or replace it with a file.
    auto w = RunQvn({{"write", "--password-fd", "3", fifo}, "text", {{kFd, ""}}});
    EXPECT_EQ(w.exitCode, 1);
    EXPECT_EQ(w.err, Message(fifo, "not a regular file"));
}

// ---- passwords ----------------------------------------------------------

TEST_F(QvnTest, WrongPasswordIsRefused) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("bob", "right", "secret text"));
    // The near misses cover letter case and a trailing blank, neither of which is smoothed over.
    // The empty string counts as a password that was given, so it gets the same message as the
    // others and not the one about a missing password.
    for (const std::string wrong : {"wrong", "Right", "", "right "}) {
        auto r = RunQvn({{"cat", "--password-fd", "3", file}, "", {{kFd, wrong}}});
        EXPECT_EQ(r.exitCode, 1) << wrong;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, Message(file, "Invalid username and/or password."));
    }
}

TEST_F(QvnTest, PasswordOfTheSameChecksumIsTakenAsTheEditorTakesIt) {
    // "ab" and "ca" have the same checksum: accepted, and the body then
    // deciphers into other bytes, exactly as in the editor.
    ASSERT_EQ(Checksum("ab"), Checksum("ca"));
    const std::string file = Path("doc.qvn");
    const std::string bytes = MakeDocument("bob", "ab", "some text of the document");
    WriteFileBytes(file, bytes);
    // The library's reader is asked first and its result is the reference. The test thus makes no
    // assumption of its own about what the body yields under the other password, and allows for a
    // read that fails after the checksum has matched.
    auto editor = ReadDocument(bytes, "ca");
    auto r = RunQvn({{"cat", "--password-fd", "3", file}, "", {{kFd, "ca"}}});
    if (editor.failure.empty()) {
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.out, editor.text);
    } else {
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, Message(file, editor.failure));
    }
}

TEST_F(QvnTest, CredentialsFollowTheDialogsRules) {
    const std::string file = Path("doc.qvn");
    const std::string old = MakeDocument("", "", "old");
    const std::string twenty = std::string(20, 'p');
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string password;
        std::string message; // empty: accepted
    } cases[] = {
        {"user_20", {"--user", std::string(20, 'u')}, "pw", ""},
        {"user_21",
         {"--user", std::string(21, 'u')},
         "pw",
         "qvn: --user: Please enter no more than 20 characters.\n"},
        {"user_20_two_byte_utf8",
         {"--user",
          [] {
              std::string s;
              for (int i = 0; i < 20; ++i)
                  s += "\u00E4";
              return s;
          }()},
         "pw",
         ""},
        {"user_outside_code_page",
         {"--user", "\u0100nna"},
         "pw",
         "qvn: --user: Windows-1252 has no character U+0100\n"},
        {"user_not_utf8",
         {"--user", "a\xC3"},
         "pw",
         "qvn: --user: the name is not valid text in this locale\n"},
        {"password_20", {}, twenty, ""},
        {"password_21",
         {},
         twenty + "p",
         "qvn: password: Please enter no more than 20 characters.\n"},
        // The character is not named: it belongs to a secret.
        {"password_outside_code_page",
         {},
         "pass\u0100",
         "qvn: the password holds a character that Windows-1252 lacks\n"},
        {"password_far_too_long",
         {},
         std::string(1000, 'p'),
         "qvn: --password-fd: Please enter no more than 20 characters.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file, old);
        std::vector<std::string> args = {"write", "--password-fd", "3", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunQvn({args, "new", {{kFd, c.password}}});
        if (c.message.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            // Cp1252 is called in this branch alone, where the password is known to be in the code
            // page. For the refused password with U+0100 there would be no converted value to
            // dereference.
            EXPECT_EQ(ReadDocument(ReadFileBytes(file), Cp1252(c.password)).text, "new");
        } else {
            EXPECT_EQ(r.exitCode, 1);
            // Compared without Message, because these errors concern an argument or a password and
            // do not name the document.
            EXPECT_EQ(r.err, c.message);
            EXPECT_EQ(ReadFileBytes(file), old);
        }
    }
}

TEST_F(QvnTest, CredentialsInThePlainCLocaleAreReadAsUtf8) {
    // Scripts and services often run in the C locale with UTF-8 text.
    const std::string file = Path("doc.qvn");
    // The text is plain ASCII on purpose. In the C locale the text is taken as raw bytes while the
    // credentials are still read as UTF-8, and an ASCII text keeps the first rule out of this
    // test.
    QvnCall write({"write", "--user", "J\u00FCrgen", "--password-fd", "3", file}, "text",
                  {{kFd, "\u20AC"}});
    write.locale = "C";
    auto r = RunQvn(write);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFileBytes(file), MakeDocument("J\xFCrgen", "\x80", "text"));
    QvnCall info({"info", file});
    info.locale = "POSIX";
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix. The checksum and body length that follow are left open.
    EXPECT_EQ(RunQvn(info).out.rfind("format: .qvn\nuser name: J\u00FCrgen\n", 0), 0u);
}

TEST_F(QvnTest, WithoutTerminalOrDescriptorSaysHowToGiveAPassword) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("bob", "pw", "text"));
    auto cat = RunQvn({{"cat", file}});
    EXPECT_EQ(cat.exitCode, 1);
    EXPECT_EQ(cat.out, "");
    // The message names the way out, --password-fd, because a script that meets it has no prompt
    // to answer.
    EXPECT_EQ(cat.err, Message(file, "a password is needed and there is no terminal to ask for it; "
                                     "give it with --password-fd N"));

    // A file with an empty user name and password opens: the empty store's
    // pair fits it, as in the editor.
    WriteFileBytes(file, MakeDocument("", "", "plain"));
    EXPECT_EQ(RunQvn({{"cat", file}}).out, "plain");
    // But an empty password under a user name does not.
    WriteFileBytes(file, MakeDocument("bob", "", "plain"));
    // The checksum alone would fit here, as it comes from the same empty password as in the file
    // before. It is the user name that differs from the empty pair, so the name has to be compared
    // as well.
    EXPECT_EQ(RunQvn({{"cat", file}}).exitCode, 1);

    const std::string fresh = Path("fresh.qvn");
    auto write = RunQvn({{"write", fresh}, "text"});
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.err,
              Message(fresh, "a new password is needed and there is no terminal to ask for it; "
                             "give it with --password-fd N"));
    // The missing password must be noticed before the target is created, or a failed call would
    // leave an empty or partial file.
    EXPECT_EQ(::access(fresh.c_str(), F_OK), -1);
}

// ---- passwd -------------------------------------------------------------

TEST_F(QvnTest, PasswdChangesTheCredentialsAndKeepsTheText) {
    const std::string file = Path("doc.qvn");
    const std::string text = "the text\r\nstays \x80 the same";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Maps a descriptor number to the data that the process can read from it.
        std::map<int, std::string> fds;
        std::string user;
        std::string password;
    } cases[] = {
        {"new_password_same_user",
         {"--password-fd", "3", "--new-password-fd", "4"},
         {{3, "old\n"}, {4, "n3w\n"}},
         "bob",
         "n3w"},
        {"new_user",
         {"--password-fd", "3", "--new-password-fd", "4", "--user", "Carol"},
         {{3, "old"}, {4, "n3w"}},
         "Carol",
         "n3w"},
        {"both_from_one_descriptor",
         {"--password-fd", "3", "--new-password-fd", "3"},
         {{3, "old\nn3w\n"}},
         "bob",
         "n3w"},
        {"to_empty_password",
         {"--password-fd", "3", "--new-password-fd", "4", "--user", ""},
         {{3, "old"}, {4, ""}},
         "",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file, MakeDocument("bob", "old", text));
        ::chmod(file.c_str(), 0640);
        std::vector<std::string> args = {"passwd", file};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = RunQvn({args, "", c.fds});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string bytes = ReadFileBytes(file);
        // The result equals a document made from scratch with the new credentials. Nothing of the
        // old name, checksum or enciphered body can therefore remain in it.
        EXPECT_EQ(bytes, MakeDocument(c.user, c.password, text));
        auto back = ReadDocument(bytes, c.password);
        EXPECT_EQ(back.user, c.user);
        EXPECT_EQ(back.checksum, Checksum(c.password));
        EXPECT_NE(back.checksum, Checksum("old"));
        EXPECT_EQ(back.text, text);
        struct stat st {};
        ::stat(file.c_str(), &st);
        // The mask keeps the permission bits together with set-user-ID, set-group-ID and sticky.
        // The file was set to 0640 before the call, so a rewrite that gave it default permissions
        // would show here.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // The old password no longer opens it.
        auto old = RunQvn({{"cat", "--password-fd", "3", file}, "", {{kFd, "old"}}});
        // In to_empty_password the file would open with no password at all. That it fails here
        // shows that a password given on a descriptor is used as it is, without falling back to
        // the empty pair.
        EXPECT_EQ(old.exitCode, 1);
    }
}

// ---- refused writes -----------------------------------------------------

TEST_F(QvnTest, RefusedWriteOrPasswdLeavesTheOldFileByteForByte) {
    const std::string file = Path("doc.qvn");
    const std::string old = MakeDocument("bob", "old", "precious");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        std::map<int, std::string> fds;
    } cases[] = {
        {"write_text_too_long",
         {"write", "--password-fd", "3"},
         std::string(50000, 'x'),
         {{3, "p"}}},
        {"write_bad_character", {"write", "--utf8", "--password-fd", "3"}, "\u0100", {{3, "p"}}},
        {"write_user_too_long",
         {"write", "--user", std::string(21, 'u'), "--password-fd", "3"},
         "t",
         {{3, "p"}}},
        {"write_password_too_long",
         {"write", "--password-fd", "3"},
         "t",
         {{3, std::string(21, 'p')}}},
        {"write_without_password", {"write"}, "t", {}},
        {"passwd_wrong_old_password",
         {"passwd", "--password-fd", "3", "--new-password-fd", "4"},
         "",
         {{3, "wrong"}, {4, "new"}}},
        {"passwd_new_password_too_long",
         {"passwd", "--password-fd", "3", "--new-password-fd", "4"},
         "",
         {{3, "old"}, {4, std::string(21, 'n')}}},
        {"passwd_new_user_refused",
         {"passwd", "--user", "\u0101", "--password-fd", "3", "--new-password-fd", "4"},
         "",
         {{3, "old"}, {4, "new"}}},
        {"passwd_without_new_password", {"passwd", "--password-fd", "3"}, "", {{3, "old"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file, old);
        std::vector<std::string> args = c.args;
        args.push_back(file);
        auto r = RunQvn({args, c.input, c.fds});
        EXPECT_EQ(r.exitCode, 1) << r.err;
        // Any message will do here; the exact wording of most of these refusals is pinned by the
        // tests above.
        EXPECT_NE(r.err, "");
        EXPECT_EQ(ReadFileBytes(file), old);
        EXPECT_EQ(ListDir(m_dir), std::vector<std::string>{"doc.qvn"}); // no temporary file left
    }
}

// ---- the command line ---------------------------------------------------

TEST_F(QvnTest, UsageErrorsExitWith2) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeDocument("", "", "t"));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"cat"},
        {"cat", file, file},
        {"info", "--lf", file},
        {"info", "--password-fd", "3", file},
        {"cat", "--user", "x", file},
        {"cat", "--new-password-fd", "3", file},
        {"cat", "--password-fd"},
        {"cat", "--password-fd", "x3", file},
        {"cat", "--password-fd", "-1", file},
        {"cat", "--password-fd", "77", file}, // not open
        {"cat", "--lf=yes", file},
        // A password is never an argument.
        {"cat", "--password", "pw", file},
        {"cat", "--password=pw", file},
        {"write", "--password-fd", "0", file},
        {"login", file},
        {"login", "--lf"},
        {"--bogus", "cat", file},
        {"cat", ""},
    };
    for (const auto& args : cases) {
        auto r = RunQvn({args, "", {{kFd, ""}}});
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_EQ(r.exitCode, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        // Must come along with the next check: for an empty message, both the search and size() -
        // 1 give npos and would compare equal. The prefix rules that out.
        EXPECT_EQ(r.err.rfind("qvn: ", 0), 0u) << shown;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << shown; // one line
    }
    // The list contains write with this very file, so the final comparison shows that a usage
    // error is found before the document is touched.
    EXPECT_EQ(ReadFileBytes(file), MakeDocument("", "", "t"));
}

TEST_F(QvnTest, OptionsMayStandAnywhereAndDashDashEndsThem) {
    const std::string file = Path("-odd name.qvn");
    WriteFileBytes(file, MakeDocument("", "", "a\r\nb"));
    // The option stands before the command here and after the file in the next line, and both must
    // act alike. The parser therefore cannot take the first argument for the command without
    // looking at it.
    EXPECT_EQ(RunQvn({{"--lf", "cat", file}}).out, "a\nb");
    EXPECT_EQ(RunQvn({{"cat", file, "--lf"}}).out, "a\nb");
    const std::string relative = "-odd name.qvn";
    auto r = RunQvn({{"cat", "--lf", "--", m_dir + "/" + relative}});
    EXPECT_EQ(r.out, "a\nb");
}

TEST_F(QvnTest, HelpOfOneCommand) {
    struct Case {
        // Needs at least two entries, since the trace message below reads the first two.
        std::vector<std::string> args;
        const char* usage;
        std::vector<const char*> has;
        // Words that must not appear. They show that the help for one command leaves out the
        // options and sections of the others, which a search for present words would not reveal.
        std::vector<const char*> lacks;
    } cases[] = {
        {{"help", "write"},
         "Usage: qvn write [OPTION]... FILE\n",
         {"qvn write FILE", "--user NAME", "--strong", "--bytes",
          "Passwords:", "Text:", "Exit status:"},
         {"--new-password-fd", "--idle", "qvn cat FILE", "git config"}},
        {{"write", "--help"}, "Usage: qvn write [OPTION]... FILE\n", {"--strong"}, {"--max"}},
        {{"cat", "x.qvn", "--lf", "-h"},
         "Usage: qvn cat [OPTION]... FILE\n",
         {"--lf", "--utf8"},
         {"--user", "--strong"}},
        {{"help", "info"},
         "Usage: qvn info FILE\n",
         {"qvn info FILE", "Exit status:"},
         {"Options:", "Passwords:"}},
        {{"help", "login"},
         "Usage: qvn login [OPTION]...\n",
         {"--idle MIN", "--logout-on-lock"},
         {"--lf", "Text:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // For "cat x.qvn --lf -h" the request for help comes last and still wins: the call
        // succeeds without complaining about the file, which the test has not created.
        auto r = RunQvn({c.args});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind(c.usage, 0), 0u) << r.out;
        for (const char* word : c.has)
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
        for (const char* word : c.lacks)
            EXPECT_EQ(r.out.find(word), std::string::npos) << word;
    }
    // The two spellings must give the same text, so that they cannot drift apart when one of them
    // is changed.
    EXPECT_EQ(RunQvn({{"help", "write"}}).out, RunQvn({{"write", "--help"}}).out);

    auto unknown = RunQvn({{"help", "frobnicate"}});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "qvn: help: unknown command 'frobnicate' (see qvn --help)\n");
}

// Without an option the locale decides: UTF-8 text under C.UTF-8, the stored bytes under C. Either
// option overrides the locale, so --utf8 converts even under C and --bytes leaves the text alone
// even under C.UTF-8. Each row is used for both directions, with the output expected of cat
// serving as the input of write.
TEST_F(QvnTest, TextFollowsTheLocalesCodeset) {
    // A .qvn document's text is Windows-1252; a UTF-8 locale sees UTF-8.
    const std::string file = Path("doc.qvn");
    // The euro sign is byte 80 here and three bytes in UTF-8, and the three letters take two bytes
    // each. The two forms therefore differ in length as well as in content, and a conversion left
    // out or done twice would show.
    const std::string bytes = "\xC4\xD6\xDC \x80\r\n";
    const std::string utf8 = "\u00C4\u00D6\u00DC \u20AC\r\n";
    struct Case {
        const char* locale;
        std::vector<std::string> options;
        std::string shown; // what cat gives, and what write takes for the same file
    } cases[] = {
        {"C.UTF-8", {}, utf8}, {"C.UTF-8", {"--utf8"}, utf8}, {"C.UTF-8", {"--bytes"}, bytes},
        {"C", {}, bytes},      {"C", {"--utf8"}, utf8},       {"C", {"--bytes"}, bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.options.empty() ? "" : " " + c.options[0]));
        WriteFileBytes(file, MakeDocument("", "", bytes));
        std::vector<std::string> cat = {"cat", "--password-fd", "3", file};
        cat.insert(cat.end(), c.options.begin(), c.options.end());
        QvnCall catCall(cat, "", {{kFd, ""}});
        catCall.locale = c.locale;
        auto shown = RunQvn(catCall);
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_EQ(shown.out, c.shown);

        std::vector<std::string> write = {"write", "--password-fd", "3", file};
        write.insert(write.end(), c.options.begin(), c.options.end());
        QvnCall writeCall(write, c.shown, {{kFd, ""}});
        writeCall.locale = c.locale;
        auto written = RunQvn(writeCall);
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_EQ(ReadDocument(ReadFileBytes(file), "").text, bytes);
    }

    // A character the code page lacks is refused with its line, and the
    // file is left as it was.
    const std::string old = MakeDocument("", "", "before");
    WriteFileBytes(file, old);
    // No locale is set for this call, so it depends on the default of QvnCall being a UTF-8 one.
    // Under C the two bytes of U+0100 would be taken as they are and nothing would be refused.
    auto refused =
        RunQvn({{"write", "--password-fd", "3", file}, "ok\nnot \u0100 this\n", {{kFd, ""}}});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("U+0100"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("line 2"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFileBytes(file), old);

    auto both = RunQvn({{"cat", "--utf8", "--bytes", file}});
    // Each option is valid for cat by itself, so it is the combination that makes this a usage
    // error, with exit code 2 and not 1.
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(both.err, "qvn: cat: --utf8 and --bytes exclude each other (see qvn --help)\n");
}

TEST_F(QvnTest, HelpAndVersion) {
    auto help = RunQvn({{"--help"}});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.err, "");
    // Only key phrases are looked for, which leaves the layout of the help free to change. The two
    // git settings are included whole, since a user copies them literally.
    for (const char* word :
         {"info FILE", "cat FILE", "write FILE", "passwd FILE", "login", "--user NAME",
          "--password-fd N", "--new-password-fd N", "--lf", "--utf8", "43008", "Exit status",
          "git config diff.qvn.textconv \"qvn cat --lf --utf8\"", "*.qvn diff=qvn"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    EXPECT_EQ(RunQvn({{"help"}}).out, help.out);

    auto version = RunQvn({{"--version"}});
    EXPECT_EQ(version.exitCode, 0);
    // Just the program's name and the final newline are fixed, so a new version number needs no
    // change here.
    EXPECT_EQ(version.out.rfind("qvn ", 0), 0u);
    EXPECT_EQ(version.out.back(), '\n');
}

TEST_F(QvnTest, InfoShowsControlCharactersOfTheNameEscaped) {
    const std::string file = Path("doc.qvn");
    // ESC ] 0 ; up to BEL is the sequence with which a terminal's title is set, so printing the
    // name raw would act on the terminal. The byte 9D is unassigned in Windows-1252 and counts as
    // a C1 control. It is shown as the single stored byte, \x9D, unlike the two-byte form in file
    // names below.
    WriteFileBytes(file, MakeDocument("evil\x1B]0;x\x07\x9D", "pw", "t"));
    auto r = RunQvn({{"info", file}});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "format: .qvn\nuser name: evil\\x1B]0;x\\x07\\x9D\nchecksum: " +
                         std::to_string(Checksum("pw")) + "\nbody length: 5\n");
}

// A file name reaches the terminal with its control characters escaped,
// like a user name: ESC, BEL and C1 controls (whole, both bytes in UTF-8)
// as \xNN; a byte that is no UTF-8 as \xNN too; letters as they are.
TEST_F(QvnTest, FileNamesInMessagesShowControlCharactersEscaped) {
    const std::string evil = "\x1B]0;owned\x07\x1B[2J\xC2\x9B\xFF \xC3\xA9.qvn";
    const std::string shown = "\\x1B]0;owned\\x07\\x1B[2J\\xC2\\x9B\\xFF \xC3\xA9.qvn";
    const std::string file = Path(evil);
    const std::string missing = Path("missing " + evil);
    WriteFileBytes(file, MakeDocument("bob", "right", "text"));
    struct Case {
        const char* what;
        QvnCall call;
        std::string err;
    };
    // The name reaches the error output by different routes: as a file that cannot be opened, as
    // one that cannot be unlocked, as a surplus argument and as an unknown command. Each route has
    // to escape it.
    const Case cases[] = {
        {"info of a missing file",
         {{"info", missing}},
         Message(Path("missing " + shown), "No such file or directory")},
        {"cat with a wrong password",
         {{"cat", "--password-fd", "3", file}, "", {{kFd, "wrong"}}},
         Message(Path(shown), "Invalid username and/or password.")},
        {"cat without a password",
         {{"cat", file}},
         Message(Path(shown), "a password is needed and there is no terminal to ask for it; "
                              "give it with --password-fd N")},
        {"an argument too many",
         {{"info", file, evil}},
         "qvn: info: unexpected argument '" + shown + "' (see qvn --help)\n"},
        {"an unknown command", {{evil}}, "qvn: unknown command '" + shown + "' (see qvn --help)\n"},
    };
    for (const Case& c : cases) {
        const QvnResult r = RunQvn(c.call);
        EXPECT_NE(r.exitCode, 0) << c.what;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << c.what;
    }

    // The copy of the old bytes that an unfinished save left beside a file
    // is named in the note below the message, escaped too.
    const std::string broken = Path("broken " + evil);
    // The byte "x" is 0x78, which reads as a name length of 120 with no name after it, so info
    // fails on this file and prints an error that the note can follow.
    WriteFileBytes(broken, "x");
    // The kept copy is recognised by its name: a dot, the full file name, then ".qvold-" and six
    // characters, in the same directory. Its presence is enough to bring up the warning, whatever
    // it contains.
    WriteFileBytes(Path(".broken " + evil + ".qvold-AbCdEf"), "old");
    const QvnResult r = RunQvn({{"info", broken}});
    EXPECT_EQ(r.exitCode, 1);
    const std::string warning = "qvn: warning: " + Path("broken " + shown) +
                                ": a save of this file did not finish, and it may hold part of "
                                "the new text; its earlier content is in " +
                                Path(".broken " + shown + ".qvold-AbCdEf") + "\n";
    // Fixes the order: the warning comes first, then the error for the file itself. The reason
    // after the colon is left open, and the note about the kept copy is searched for separately,
    // at the start of a later line.
    EXPECT_EQ(r.err.rfind(warning + "qvn: " + Path("broken " + shown) + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("\nA save that did not finish kept the file's earlier content in " +
                         Path(".broken " + shown + ".qvold-AbCdEf") + ".\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
}

} // namespace
