// qvn and sealed files: write --strong, seal, unseal, info, cat and passwd
// for both formats, UTF-8 text on qvn's side in every locale, the first
// version's files read and written again as the current one, the store's
// pair, and git's textconv showing a sealed file's text while qvn login holds
// the pair.
#include "format/registry/FormatRegistry.h"
#include "format/sealed/CSealedReader.h"
#include "format/sealed/SealedFile.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CTextBuffer.h"
#include "secret/CSecret.h"
#include "tests/support/ByteStrings.h"
#include "tests/support/DocumentBytes.h"
#include "tests/support/FileBytes.h"
#include "tests/support/ProcessLimits.h"
#include "tests/support/QvnProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace qvtest;

namespace {

// Checks sealed files from two sides: qvn runs as a child process, while MakeSealed and ReadSealed
// call the format code in the test itself. Files made by one side are opened by the other, so an
// error in qvn's handling does not cancel itself out. Passwords travel in a map from descriptor
// number to content, whose key kFd must agree with the "3" in the arguments. Refusals are checked
// by exit code, exact message and unchanged file bytes.
constexpr int kFd = 3;
// Seven bytes, the last of them the format version; tests compare the first seven bytes of a file
// with it, so a file of another version does not match.
const std::string kSignature = "\xFF\xFF\xFFQVS\x02";
const std::string kSealedFormat = "format: sealed version 2 (Argon2id, XChaCha20-Poly1305)\n";

std::string Message(const std::string& path, const std::string& text) {
    return "qvn: " + path + ": " + text + "\n";
}

// A sealed file as the editor writes it (default limits), of a text given as
// Windows-1252 bytes or, with `alphabet` utf8, as UTF-8.
std::string MakeSealed(const std::string& user, const std::string& password,
                       const std::string& text, ETextAlphabet alphabet = ETextAlphabet::codePage) {
    // The text goes from view through the archive into out, which lives in memory. The archive is
    // closed before the bytes are taken.
    CByteFile out;
    CTextBuffer view(text, alphabet);
    CArchive ar(&out, CArchive::store);
    WriteSealedFile(ar, CString(user), password, view);
    ar.Close();
    return out.Bytes();
}

// Used for files the current writer is not asked to make: one of version 1, and one of version 2
// whose text is not UTF-8.
std::string Fixture(const std::string& name) {
    return ReadFileBytes(std::string(QV_TEST_DATA_DIR) + "/" + name);
}

// User and version come from the header and are filled in even when the password is wrong; text
// alone depends on it.
struct SealedBack {
    std::string user;
    std::optional<std::string> text; // UTF-8; nothing when the password does not open it
    int version = 0;
};

// The order matters: the header is read first, then the password is tested, then the text is read.
// ReadText gets an empty CSecret, so what opens the text must come from the TestPassword call
// before it. A wrong password skips ReadText and leaves text empty, which tests compare with
// std::nullopt.
SealedBack ReadSealed(const std::string& bytes, const std::string& password) {
    CByteFile in(bytes);
    CArchive ar(&in, CArchive::load);
    CSealedReader reader(formats::Strong());
    CString user;
    reader.ReadHeader(ar, user);
    SealedBack back{user.Str(), std::nullopt, reader.GetVersion()};
    if (reader.TestPassword(CSecret(password))) {
        CTextBuffer view;
        reader.ReadText(ar, CSecret(), view);
        back.text = view.m_text;
    }
    return back;
}

// `bytes` with the byte at `at` changed (one bit flipped, so it always
// differs from what it was).
std::string WithByteChanged(std::string bytes, std::size_t at) {
    // The parameter is a copy, so the caller's good file can serve for further cases. The index
    // must lie inside it.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

class QvnSealedTest : public TempFolderTest {
protected:
    // Each call gets the same m_runtime, which is how a cat finds the pair that a login of the
    // same test holds.
    QvnResult Qvn(std::vector<std::string> args, std::string input = {},
                  std::map<int, std::string> fds = {}) {
        return RunQvn({std::move(args), std::move(input), std::move(fds), m_runtime});
    }
};

} // namespace

TEST_F(QvnSealedTest, SealInfoCatUnsealGiveBackTheQvnFileThatWriteMakes) {
    // User and password are Windows-1252 here, as the file stores them, while qvn is given them in
    // UTF-8; the results agree only if qvn converts them.
    const std::string user = Cp1252("J\u00FCrgen");
    const std::string password = Cp1252("s3cr\u00E9t");
    const std::string text = "caf\xE9\r\nline two\r\n";
    const std::string textUtf8 = "caf\u00E9\r\nline two\r\n";
    const std::string file = Path("doc.qvn");
    const std::map<int, std::string> pw = {{kFd, "s3cr\u00E9t\n"}};
    WriteFileBytes(file, MakeDocument(user, password, text));

    auto info = Qvn({"info", file});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // The text is 16 bytes in Windows-1252, so the body length shown is 20.
    EXPECT_EQ(info.out, "format: .qvn\nuser name: J\u00FCrgen\nchecksum: " +
                            std::to_string(Checksum(password)) +
                            "\nbody length: " + std::to_string(text.size() + 4) + "\n");

    auto seal = Qvn({"seal", "--password-fd", "3", file}, "", pw);
    EXPECT_EQ(seal.exitCode, 0) << seal.err;
    // Joining the two streams checks in one comparison that a successful seal prints nothing.
    EXPECT_EQ(seal.out + seal.err, "");
    const std::string sealed = ReadFileBytes(file);
    EXPECT_EQ(sealed.substr(0, 7), kSignature);
    EXPECT_EQ(ReadSealed(sealed, password).user, user);
    EXPECT_EQ(ReadSealed(sealed, password).text, textUtf8);

    info = Qvn({"info", file});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // In UTF-8 the e acute takes two bytes, so the text is 17 bytes long; with the 4 bytes added
    // here as for the body and the 16 of the Poly1305 tag, the ciphertext length is 37.
    EXPECT_EQ(info.out, kSealedFormat + "user name: J\u00FCrgen\npasses: 3\nmemory: 65536 KiB\n" +
                            "ciphertext length: " + std::to_string(textUtf8.size() + 4 + 16) +
                            "\n");

    auto cat = Qvn({"cat", "--bytes", "--password-fd", "3", file}, "", pw);
    EXPECT_EQ(cat.exitCode, 0) << cat.err;
    EXPECT_EQ(cat.out, textUtf8) << "a sealed file's text is UTF-8";
    // This password has no newline after it, unlike the one in pw, and differs in one letter.
    // Nothing may reach standard output when it fails.
    auto wrong = Qvn({"cat", "--password-fd", "3", file}, "", {{kFd, "s3cret"}});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, Message(file, "Invalid username and/or password."));

    auto unseal = Qvn({"unseal", "--password-fd", "3", file}, "", pw);
    EXPECT_EQ(unseal.exitCode, 0) << unseal.err;
    const std::string written = Path("written.qvn");
    // --bytes passes the Windows-1252 input on unconverted; read as UTF-8, its lone 0xE9 would be
    // malformed.
    auto write =
        Qvn({"write", "--bytes", "--user", "J\u00FCrgen", "--password-fd", "3", written}, text, pw);
    EXPECT_EQ(write.exitCode, 0) << write.err;
    // Whole files can be compared because the .qvn format has no random part; for sealed files
    // this would fail, as two seals of one text differ.
    EXPECT_EQ(ReadFileBytes(file), ReadFileBytes(written));
    EXPECT_EQ(ReadFileBytes(file), MakeDocument(user, password, text));
}

TEST_F(QvnSealedTest, WriteStrongMakesASealedFileThatNeedsAPassword) {
    const std::string file = Path("strong.qvn");
    // --lf makes each LF of the input a CR LF in the file, which the text read back shows.
    auto write = Qvn({"write", "--strong", "--user", "bob", "--lf", "--password-fd", "3", file},
                     "one\ntwo\n", {{kFd, "pw"}});
    EXPECT_EQ(write.exitCode, 0) << write.err;
    const std::string sealed = ReadFileBytes(file);
    EXPECT_EQ(sealed.substr(0, 7), kSignature);
    EXPECT_EQ(ReadSealed(sealed, "pw").text, "one\r\ntwo\r\n");
    // The case of one letter is enough to fail, and the result is nothing, which is not the same
    // as an empty text.
    EXPECT_EQ(ReadSealed(sealed, "pW").text, std::nullopt);

    // Saved again: a new salt and nonce, so other bytes for the same text.
    write = Qvn({"write", "--strong", "--user", "bob", "--lf", "--password-fd", "3", file},
                "one\ntwo\n", {{kFd, "pw"}});
    EXPECT_EQ(write.exitCode, 0) << write.err;
    EXPECT_NE(ReadFileBytes(file), sealed);

    // An empty password is refused, and the file is left as it was.
    const std::string before = ReadFileBytes(file);
    // The descriptor delivers no byte at all, which counts as an empty password. The file already
    // holds a good document, so the test can show it survives the refusal.
    auto empty =
        Qvn({"write", "--strong", "--password-fd", "3", file}, "text", {{kFd, std::string()}});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, Message(file, "a sealed file needs a password; nothing was written"));
    EXPECT_EQ(ReadFileBytes(file), before);

    // seal of a file without a password is refused the same way.
    const std::string plain = Path("plain.qvn");
    // A .qvn file may have an empty password, so seal opens this one and must then refuse to go on
    // with it.
    WriteFileBytes(plain, MakeDocument("bob", "", "plain text"));
    auto seal = Qvn({"seal", "--password-fd", "3", plain}, "", {{kFd, ""}});
    EXPECT_EQ(seal.exitCode, 1);
    EXPECT_EQ(seal.err, Message(plain, "a sealed file needs a password; give the file one with "
                                       "qvn passwd first; nothing was written"));
    EXPECT_EQ(ReadFileBytes(plain), MakeDocument("bob", "", "plain text"));

    // --strong belongs to write alone.
    EXPECT_EQ(Qvn({"cat", "--strong", file}).exitCode, 2);
}

TEST_F(QvnSealedTest, PasswdKeepsASealedFileSealed) {
    const std::string file = Path("doc.qvn");
    WriteFileBytes(file, MakeSealed("ann", "old", "the text"));
    // Old and new password come from the same descriptor, one line each, so qvn must not read past
    // the first newline when it takes the old one.
    auto passwd =
        Qvn({"passwd", "--user", "nan", "--password-fd", "3", "--new-password-fd", "3", file}, "",
            {{kFd, "old\nnew\n"}});
    EXPECT_EQ(passwd.exitCode, 0) << passwd.err;
    const std::string bytes = ReadFileBytes(file);
    EXPECT_EQ(bytes.substr(0, 7), kSignature);
    EXPECT_EQ(ReadSealed(bytes, "new").user, "nan");
    EXPECT_EQ(ReadSealed(bytes, "new").text, "the text");
    EXPECT_EQ(ReadSealed(bytes, "old").text, std::nullopt);

    // A new empty password would leave a sealed file open to anyone.
    auto empty = Qvn({"passwd", "--password-fd", "3", "--new-password-fd", "3", file}, "",
                     {{kFd, "new\n\n"}});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err, Message(file, "a sealed file needs a password; nothing was written"));
    EXPECT_EQ(ReadFileBytes(file), bytes);
}

TEST_F(QvnSealedTest, BrokenSealedFilesAreRefusedAsTheEditorRefusesThem) {
    // The offsets below hold for this user name alone: "bob" takes bytes 9 to 11, so byte 9 is its
    // first letter and byte 12 starts the number of passes. Byte 6 is the version. With a longer
    // name the passes would lie further on.
    const std::string good = MakeSealed("bob", "pw", "text");
    const struct {
        const char* why;
        std::string bytes;
        const char* message;
        // info asks for no password and looks at the header, so it reports damage there but goes
        // through when the ciphertext, the user name's letters or the text's encoding is wrong.
        bool infoFails;
    } cases[] = {
        {"a changed ciphertext byte", WithByteChanged(good, good.size() - 3),
         "Invalid username and/or password.", false},
        {"a missing last byte", good.substr(0, good.size() - 1),
         "Invalid username and/or password.", false},
        {"a changed user name", good.substr(0, 9) + "B" + good.substr(10),
         "Invalid username and/or password.", false},
        {"eleven passes", good.substr(0, 12) + "\x0B" + good.substr(13), "Unexpected file format.",
         true},
        {"version 3", good.substr(0, 6) + "\x03" + good.substr(7), "Unexpected file format.", true},
        {"Windows-1252 text in a version-2 file", Fixture("sealed-v2-text-not-utf8.qvn"),
         "Unexpected file format.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string file = Path("broken.qvn");
        // Written anew for each case, so no case sees the bytes of the one before.
        WriteFileBytes(file, c.bytes);
        auto cat = Qvn({"cat", "--password-fd", "3", file}, "", {{kFd, "pw"}});
        EXPECT_EQ(cat.exitCode, 1);
        EXPECT_EQ(cat.out, "");
        EXPECT_EQ(cat.err, Message(file, c.message));
        auto info = Qvn({"info", file});
        EXPECT_EQ(info.exitCode, c.infoFails ? 1 : 0) << info.err;
        EXPECT_EQ(ReadFileBytes(file), c.bytes);
    }
}

TEST_F(QvnSealedTest, NoCoreAndNoOtherReaderWhileTheTextIsDeciphered) {
    // Lines of 0x80, three bytes each in UTF-8: the output is larger than a
    // pipe holds, so qvn waits in its write, the text deciphered, until the
    // test reads on.
    std::string text;
    // Nine bytes a line gives 4778 lines, 43002 bytes. As UTF-8 with LF a line is 7 * 3 + 1 = 22
    // bytes, 105116 in all, well over the 65536 bytes a Linux pipe holds by default.
    while (text.size() + 9 <= 43008)
        text += std::string(7, '\x80') + "\r\n";
    // Another user, when the test can be one: the kernel then shows a process
    // that may not be dumped as root's, not as its user's.
    const bool bOtherUser = ::geteuid() == 0;
    // Process 1234 gets the uid 3101234, so test processes running side by side use different
    // users.
    const uid_t uid = static_cast<uid_t>(3100000 + ::getpid());
    // Placed directly in /tmp, where the other user can reach it; the mode 0644 then lets that
    // user read it.
    const std::string file = "/tmp/qvn-undumped-" + std::to_string(::getpid()) + ".qvn";
    WriteFileBytes(file, MakeSealed("bob", "pw", text));
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    QvnCall call({"cat", "--lf", "--utf8", "--password-fd", "3", file}, "", {{kFd, "pw"}},
                 m_runtime);
    if (bOtherUser) {
        call.uid = uid;
        call.bKeepRuntime = false;
    }
    QvnBackground cat(call);
    // Reading one line proves that the text has been deciphered. The rest is left unread so that
    // qvn stays blocked in its write for the checks that follow.
    ASSERT_EQ(cat.ReadLine(), "\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC");
    EXPECT_EQ(CoreLimits(cat.Pid()), "0 0");
    // If qvn ran as root too, its status file would belong to root whether or not it may be
    // dumped, so the check needs another user.
    if (bOtherUser) {
        struct stat st {};
        // Must be asked while qvn still runs, since its folder in /proc goes away with the
        // process.
        ASSERT_EQ(::stat(("/proc/" + std::to_string(cat.Pid()) + "/status").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u) << "qvn running as " << uid << " may be dumped";
    }
    std::remove(file.c_str());
}

TEST_F(QvnSealedTest, TheStoresPairOpensASealedFileAndGitShowsItsText) {
    const std::string repo = Path("repo");
    ::mkdir(repo.c_str(), 0700);
    const std::string file = repo + "/letter.qvn";
    WriteFileBytes(file, MakeSealed("lisa", "Secret1", "first line\r\n"));

    QvnBackground login(
        {{"login", "--user", "lisa", "--password-fd", "3"}, "", {{3, "Secret1\n"}}, m_runtime});
    // login prints this line once it is logged in; waiting for it keeps the next cat from asking
    // too early.
    ASSERT_EQ(login.ReadLine(),
              "You are currently logged in as: lisa (end standard input or interrupt to log out)");

    // No descriptor, no terminal: the held pair opens it.
    auto cat = Qvn({"cat", "--lf", "--utf8", file});
    // If the pair were not found, cat would have no password from anywhere and could not open the
    // file.
    EXPECT_EQ(cat.exitCode, 0) << cat.err;
    EXPECT_EQ(cat.out, "first line\n");
    // A file of another password does not take the pair.
    const std::string other = Path("other.qvn");
    WriteFileBytes(other, MakeSealed("lisa", "Secret2", "other"));
    // The user name matches and the password does not, so the pair must not open it and cat fails.
    EXPECT_EQ(Qvn({"cat", other}).exitCode, 1);

    // git diff through the textconv of the README, with the qvn under test.
    const std::string git = "cd '" + repo + "' && HOME='" + m_dir + "' XDG_RUNTIME_DIR='" +
                            m_runtime + "' GIT_CONFIG_NOSYSTEM=1 ";
    // HOME and GIT_CONFIG_NOSYSTEM keep the user's and the machine's git settings out, which is
    // why a name and address are set for the commit. The attribute sends *.qvn to the textconv,
    // which git runs with the file's path added at the end.
    const std::string setup =
        git + "git init -q && git config user.email t@example.org && git config user.name t && " +
        "git config diff.qvn.textconv '" QVN_PATH " cat --lf --utf8' && " +
        "echo '*.qvn diff=qvn' > .gitattributes && git add . && git commit -qm one";
    ASSERT_EQ(std::system(setup.c_str()), 0);
    WriteFileBytes(file, MakeSealed("lisa", "Secret1", "first line\r\nsecond line\r\n"));
    // The output goes beside the repository and not into it.
    const std::string diff = git + "git diff --no-color -- letter.qvn > '" + m_dir + "/diff.out'";
    ASSERT_EQ(std::system(diff.c_str()), 0);
    const std::string out = ReadFileBytes(m_dir + "/diff.out");
    // A leading space marks the unchanged line and a plus the added one. This can match only if
    // git compared the deciphered texts, since the sealed bytes of the two files differ
    // throughout.
    EXPECT_NE(out.find("\n first line\n+second line\n"), std::string::npos) << out;

    login.CloseInput();
    // login holds the pair until its input ends; the end of input must count as a normal logout
    // with exit code 0.
    EXPECT_EQ(login.Wait(), 0);
}

TEST_F(QvnSealedTest, ASealedTextIsUtf8OnQvnsSideInEveryLocale) {
    // Has UTF-8 sequences of two, three and four bytes, most of them outside Windows-1252, and an
    // escape and a tab, so a conversion by locale or a filter on control characters would show.
    const std::string text = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
                             "\xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80\r\n\x1B\t\xD0\x96\r\n";
    const std::string lf = "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 "
                           "\xE4\xB8\x96\xE7\x95\x8C \xF0\x9F\x98\x80\n\x1B\t\xD0\x96\n";
    const std::string file = Path("scripts.qvn");
    WriteFileBytes(file, MakeSealed("bob", "pw", text, ETextAlphabet::utf8));
    // The same file is read in each case; the expected text depends on --lf alone, not on the
    // locale or --utf8.
    const struct {
        const char* locale;
        std::vector<std::string> flags;
        std::string out;
    } cases[] = {
        {"C.UTF-8", {}, text},
        {"C", {}, text},
        {"POSIX", {"--utf8"}, text},
        {"C", {"--lf"}, lf},
        {"C.UTF-8", {"--lf", "--utf8"}, lf},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"cat", "--password-fd", "3"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(file);
        QvnCall call(args, "", {{kFd, "pw"}}, m_runtime);
        call.locale = c.locale;
        const QvnResult cat = RunQvn(call);
        EXPECT_EQ(cat.exitCode, 0) << c.locale << ": " << cat.err;
        EXPECT_EQ(cat.out, c.out) << c.locale << " " << c.flags.size();
    }

    // write --strong takes the same UTF-8 back in the C locale, --utf8 or
    // not, and --lf gives its CR LF again.
    for (const std::vector<std::string>& flags :
         {std::vector<std::string>{}, std::vector<std::string>{"--utf8"}}) {
        const std::string written = Path("written.qvn");
        std::vector<std::string> args = {"write",         "--strong", "--user", "bob",
                                         "--password-fd", "3",        "--lf"};
        args.insert(args.end(), flags.begin(), flags.end());
        args.push_back(written);
        // The input has bare LFs; with --lf the stored text must come back equal to text, CR LFs
        // included.
        QvnCall call(args, lf, {{kFd, "pw"}}, m_runtime);
        call.locale = "C";
        const QvnResult write = RunQvn(call);
        EXPECT_EQ(write.exitCode, 0) << write.err;
        EXPECT_EQ(ReadSealed(ReadFileBytes(written), "pw").text, text);
        EXPECT_EQ(ReadSealed(ReadFileBytes(written), "pw").version, 2);
    }
}

TEST_F(QvnSealedTest, WriteStrongRefusesWhatIsNotUtf8AndWritesNothing) {
    const std::string kNotUtf8 = "qvn: standard input is not UTF-8 text; nothing was written\n";
    // Each input breaks UTF-8 in its own way: ED A0 80 would be U+D800, F4 90 80 80 would be
    // U+110000, C0 AF is a two-byte form of "/", and E2 82 is a euro sign without its third byte.
    // The message names standard input, not the file, since the fault lies there.
    const struct {
        const char* why;
        std::string input;
        std::vector<std::string> flags;
    } cases[] = {
        {"Windows-1252 e acute", "caf\xE9\n", {}},
        {"Windows-1252 with --utf8, which changes nothing", "caf\xE9\n", {"--utf8"}},
        {"an overlong slash", "a\xC0\xAF", {}},
        {"a surrogate", "\xED\xA0\x80", {}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {}},
        {"a sequence cut at the end", "ok\xE2\x82", {"--lf"}},
    };
    const std::string file = Path("kept.qvn");
    const std::string before = MakeSealed("bob", "pw", "kept");
    for (const auto& c : cases) {
        // The file is put back before each case, so the comparison at the end speaks for that case
        // alone.
        WriteFileBytes(file, before);
        std::vector<std::string> args = {"write", "--strong", "--password-fd", "3"};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        args.push_back(file);
        const QvnResult write = Qvn(args, c.input, {{kFd, "pw"}});
        EXPECT_EQ(write.exitCode, 1) << c.why;
        EXPECT_EQ(write.err, kNotUtf8) << c.why;
        EXPECT_EQ(ReadFileBytes(file), before) << c.why;
    }

    // The capacity: 16777216 bytes are written, one more is refused.
    const std::string max(16777216, 'x');
    // Without --lf no byte is added to the input, so what is sent is what counts against the
    // limit: 16777216 bytes, or 16 MiB.
    auto full = Qvn({"write", "--strong", "--password-fd", "3", file}, max, {{kFd, "pw"}});
    EXPECT_EQ(full.exitCode, 0) << full.err;
    EXPECT_EQ(ReadSealed(ReadFileBytes(file), "pw").text, max);
    WriteFileBytes(file, before);
    auto over = Qvn({"write", "--strong", "--password-fd", "3", file}, max + "x", {{kFd, "pw"}});
    EXPECT_EQ(over.exitCode, 1);
    // Here the input is valid UTF-8 and merely too long, so the message names the file.
    EXPECT_EQ(over.err, Message(file, "the text has more than the 16777216 bytes a sealed document "
                                      "holds; nothing was written"));
    EXPECT_EQ(ReadFileBytes(file), before);
}

TEST_F(QvnSealedTest, UnsealRefusesATextAQvnFileCannotHold) {
    const struct {
        const char* why;
        std::string text; // UTF-8
        std::string message;
    } cases[] = {
        {"Greek on the second line", "Hello\r\nsay \xCE\xB1\xCE\xB2",
         "line 2: Windows-1252 has no character U+03B1, which a .qvn file cannot hold; "
         "nothing was written"},
        {"an emoji after a lone LF, which ends no line", "a\nb \xF0\x9F\x98\x80",
         "line 1: Windows-1252 has no character U+1F600, which a .qvn file cannot hold; "
         "nothing was written"},
        {"one byte more than 43008 in Windows-1252, though fewer characters than bytes of UTF-8",
         std::string(43008, 'x') + "\xC3\xA9",
         "the text is 43009 bytes in Windows-1252, more than the 43008 a .qvn file holds; "
         "nothing was written"},
    };
    const std::string file = Path("sealed.qvn");
    for (const auto& c : cases) {
        const std::string before = MakeSealed("bob", "pw", c.text, ETextAlphabet::utf8);
        WriteFileBytes(file, before);
        const QvnResult unseal = Qvn({"unseal", "--password-fd", "3", file}, "", {{kFd, "pw"}});
        EXPECT_EQ(unseal.exitCode, 1) << c.why;
        EXPECT_EQ(unseal.err, Message(file, c.message)) << c.why;
        // A refused unseal must leave the sealed file byte for byte, because it may be the sole
        // copy of the text.
        EXPECT_EQ(ReadFileBytes(file), before) << c.why;
    }

    // What Windows-1252 holds, up to 43008 bytes of it, is unsealed as those
    // bytes.
    const std::string fits = std::string(43008 - 3, 'x') + "\xC3\xA9\xE2\x82\xAC\xC5\xB8";
    WriteFileBytes(file, MakeSealed("bob", "pw", fits, ETextAlphabet::utf8));
    const QvnResult unseal = Qvn({"unseal", "--password-fd", "3", file}, "", {{kFd, "pw"}});
    EXPECT_EQ(unseal.exitCode, 0) << unseal.err;
    EXPECT_EQ(ReadFileBytes(file),
              MakeDocument("bob", "pw", std::string(43008 - 3, 'x') + "\xE9\x80\x9F"));
}

TEST_F(QvnSealedTest, AFirstVersionFileIsReadAndWrittenAgainAsTheSecond) {
    const std::string first = Fixture("sealed-v1-alice-pw-cafe.qvn");
    const std::string utf8 = "Caf\u00E9 \u20AC5\r\nline two\r\n";
    // Makes sure the fixture really is of version 1; otherwise the checks for version 2 below
    // would prove nothing.
    ASSERT_EQ(ReadSealed(first, "pw").version, 1);
    const std::string file = Path("first.qvn");
    WriteFileBytes(file, first);

    auto info = Qvn({"info", file});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // Compares just the start of the output, the line with the version.
    EXPECT_EQ(info.out.rfind("format: sealed version 1 (Argon2id, XChaCha20-Poly1305)\n", 0), 0u)
        << info.out;
    QvnCall call({"cat", "--password-fd", "3", file}, "", {{kFd, "pw"}}, m_runtime);
    call.locale = "C";
    EXPECT_EQ(RunQvn(call).out, utf8) << "the same characters, in UTF-8";

    // seal (a sealed file sealed again) and passwd both write version 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"seal", "--password-fd", "3", file},
          std::vector<std::string>{"passwd", "--password-fd", "3", "--new-password-fd", "3",
                                   file}}) {
        WriteFileBytes(file, first);
        // The two lines serve both commands: seal takes its password from the first, while passwd
        // reads the second as the new one, so the file opens with "pw" either way.
        const QvnResult r = Qvn(args, "", {{kFd, "pw\npw\n"}});
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
        // Read by the format code and not by qvn cat, so that the version in the header can be
        // checked as well as the text.
        const SealedBack back = ReadSealed(ReadFileBytes(file), "pw");
        EXPECT_EQ(back.version, 2) << args[0];
        EXPECT_EQ(back.user, "alice") << args[0];
        EXPECT_EQ(back.text, utf8) << args[0];
    }
    // unseal gives the Windows-1252 bytes it held.
    WriteFileBytes(file, first);
    EXPECT_EQ(Qvn({"unseal", "--password-fd", "3", file}, "", {{kFd, "pw"}}).exitCode, 0);
    // The literal is split after \x80 because a hex escape takes in every hex digit that follows,
    // and the 5 would become part of it.
    EXPECT_EQ(ReadFileBytes(file), MakeDocument("alice", "pw",
                                                "Caf\xE9 \x80"
                                                "5\r\nline two\r\n"));
}
