// The format registry over the fixtures of every format: each file is told
// apart by its first bytes alone, by exactly one format, and read through the
// reader that format gives, in the editor's order (header, password, text).
#include "format/registry/FormatRegistry.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"
#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Fixture(const std::string& name) {
    return qvtest::ReadFileBytes(std::string(QV_TEST_DATA_DIR) + "/" + name);
}

// The formats that claim `first`.
std::vector<std::string> Claimants(std::string_view first) {
    std::vector<std::string> names;
    for (const IDocumentFormat* format : formats::All())
        if (format->IsFormatOf(first))
            names.push_back(format->GetName());
    return names;
}

struct Outcome {
    std::string format; // the format picked; empty when no reader was made
    int version = -1;
    std::string user;
    std::string text; // UTF-8 for a sealed file
    ETextAlphabet alphabet = ETextAlphabet::codePage;
    std::string failure; // the open's message, or "password" when it did not open
};

Outcome Open(const std::string& bytes, const std::string& password) {
    Outcome o;
    try {
        CByteFile in(bytes);
        CArchive ar(&in, CArchive::load);
        CString user;
        std::unique_ptr<IFormatReader> reader = formats::ReadHeader(ar, user);
        o.format = reader->GetFormat().GetName();
        o.version = reader->GetVersion();
        o.user = user.Str();
        if (!reader->TestPassword(CSecret(password))) {
            o.failure = "password";
            return o;
        }
        CTextBuffer view("before");
        reader->ReadText(ar, CSecret(password), view);
        o.text = view.m_text;
        o.alphabet = view.GetTextAlphabet();
    } catch (const CException& e) {
        o.failure = e.ReportText(CException::Operation::open);
    }
    return o;
}

struct FixtureCase {
    const char* file;
    const char* format; // the one format that claims its first bytes
    int version;
    const char* failure; // "" when it opens with "pw"
    std::string text;
};

const char* const kUnexpected = "Unexpected file format.";

const FixtureCase kFixtures[] = {
    {"alice-pw-hello.qvn", ".qvn", 0, "", "Hello\r\nworld\r\n"},
    {"body-cut-short.qvn", ".qvn", 0, kUnexpected, ""},
    {"body-length-past-end.qvn", ".qvn", 0, kUnexpected, ""},
    {"text-length-past-body.qvn", ".qvn", 0, kUnexpected, ""},
    {"text-length-over-limit.qvn", ".qvn", 0, kUnexpected, ""},
    {"user-name-length-past-end.qvn", ".qvn", -1, kUnexpected, ""},
    // The first version's Windows-1252 text comes back as the same
    // characters in UTF-8 (e acute, the euro sign).
    {"sealed-v1-alice-pw-cafe.qvn", "sealed", 1, "",
     "Caf\xC3\xA9 \xE2\x82\xAC"
     "5\r\nline two\r\n"},
    {"sealed-v2-alice-pw-scripts.qvn", "sealed", 2, "",
     "\xCE\x9A\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1 \xE4\xB8\x96\xE7\x95\x8C "
     "\xF0\x9F\x98\x80\r\n\xD0\x96\xC3\xA9\r\n"},
    {"sealed-v2-text-not-utf8.qvn", "sealed", 2, kUnexpected, ""},
    {"sealed-v1-text-over-limit.qvn", "sealed", -1, kUnexpected, ""},
    {"sealed-v2-ciphertext-byte-changed.qvn", "sealed", 2, "password", ""},
    {"sealed-v3-unknown-version.qvn", "sealed", -1, kUnexpected, ""},
};

TEST(FormatRegistry, EachFixtureIsToldApartByItsFirstBytesAlone) {
    for (const FixtureCase& c : kFixtures) {
        const std::string bytes = Fixture(c.file);
        const std::string first = bytes.substr(0, kFormatProbeBytes);
        EXPECT_EQ(Claimants(first), std::vector<std::string>{c.format}) << c.file;
        ASSERT_NE(formats::FormatOf(first), nullptr) << c.file;
        EXPECT_EQ(formats::FormatOf(first)->GetName(), c.format) << c.file;
        // What follows the first bytes changes nothing of the choice.
        const std::string other = first + std::string(64, '\xA5');
        EXPECT_EQ(formats::FormatOf(other), formats::FormatOf(first)) << c.file;
    }
}

TEST(FormatRegistry, ReadsEachFixtureThroughItsFormatsReader) {
    for (const FixtureCase& c : kFixtures) {
        const Outcome o = Open(Fixture(c.file), "pw");
        EXPECT_EQ(o.failure, c.failure) << c.file;
        if (c.version >= 0) {
            EXPECT_EQ(o.format, c.format) << c.file;
            EXPECT_EQ(o.version, c.version) << c.file;
            EXPECT_EQ(o.user, "alice") << c.file;
        }
        if (*c.failure == '\0') {
            EXPECT_EQ(o.text, c.text) << c.file;
            EXPECT_EQ(o.alphabet, formats::FormatOf(Fixture(c.file))->GetTextAlphabet()) << c.file;
        }
    }
}

TEST(FormatRegistry, FirstBytesThatNoFormatClaimsAreRefused) {
    struct Case {
        const char* why;
        std::string bytes;
    };
    const Case cases[] = {
        {"a .qvn name length of 0xFFFF, no signature after it",
         std::string("\xFF\xFF\xFFQVX\x02", 7)},
        {"FF FF FF and a byte off the signature", std::string("\xFF\xFF\xFF\x00", 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formats::FormatOf(c.bytes), nullptr) << c.why;
        EXPECT_TRUE(Claimants(c.bytes).empty()) << c.why;
        const Outcome o = Open(c.bytes, "pw");
        EXPECT_EQ(o.format, "") << c.why;
        EXPECT_EQ(o.failure, kUnexpected) << c.why;
    }
    // A .qvn file has no signature: the empty file and one byte are its own.
    // A file cut inside the signature after FF FF FF is a sealed file cut
    // short; each fails as the end of the file.
    const Case cut[] = {
        {"empty", ""},
        {"FF", std::string(1, '\xFF')},
        {"FF FF", std::string(2, '\xFF')},
        {"FF FF FF", std::string(3, '\xFF')},
        {"FF FF FF Q V", std::string("\xFF\xFF\xFFQV", 5)},
    };
    for (const Case& c : cut) {
        ASSERT_EQ(Claimants(c.bytes).size(), 1u) << c.why;
        EXPECT_EQ(formats::FormatOf(c.bytes),
                  c.bytes.size() >= 3 ? &formats::Strong() : &formats::Default())
            << c.why;
        const Outcome o = Open(c.bytes, "pw");
        EXPECT_EQ(o.failure, kUnexpected) << c.why;
    }
}

TEST(FormatRegistry, TheDefaultAndTheStrongFormatAreEntries) {
    EXPECT_EQ(formats::Default().GetName(), ".qvn");
    EXPECT_EQ(formats::Strong().GetName(), "sealed");
    EXPECT_EQ(formats::Default().GetTextAlphabet(), ETextAlphabet::codePage);
    EXPECT_EQ(formats::Strong().GetTextAlphabet(), ETextAlphabet::utf8);
    EXPECT_FALSE(formats::Default().NeedsPassword());
    EXPECT_TRUE(formats::Strong().NeedsPassword());
    std::vector<const IDocumentFormat*> all(formats::All().begin(), formats::All().end());
    EXPECT_NE(std::find(all.begin(), all.end(), &formats::Default()), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), &formats::Strong()), all.end());
}

// What each format writes is read back by the format its first bytes name.
TEST(FormatRegistry, EveryFormatReadsWhatItWrites) {
    for (const IDocumentFormat* format : formats::All()) {
        CByteFile out;
        {
            CArchive ar(&out, CArchive::store);
            CTextBuffer view("caf\xE9\r\n");
            format->Write(ar, CString("alice"), CSecret("pw"), view);
            ar.Close();
        }
        EXPECT_EQ(formats::FormatOf(out.Bytes().substr(0, kFormatProbeBytes)), format)
            << format->GetName();
        const Outcome o = Open(out.Bytes(), "pw");
        EXPECT_EQ(o.failure, "") << format->GetName();
        EXPECT_EQ(o.text, format->GetTextAlphabet() == ETextAlphabet::utf8 ? "caf\xC3\xA9\r\n"
                                                                           : "caf\xE9\r\n")
            << format->GetName();
    }
}

} // namespace
