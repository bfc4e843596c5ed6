// The text payload on its own: T then the text, the capacity enforced both
// ways, and a short payload failing rather than yielding part of a text.
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/Exceptions.h"
#include "platform/file/TextPayload.h"
#include "tests/support/ByteStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using qvtest::Le32;

// The archive is closed before the bytes are taken, so that what is compared is the finished
// payload. When StoreTextPayload throws, that step is skipped and the exception goes on to the
// test, which the refusal test relies on.
std::string Store(std::string_view text) {
    CMemFile out;
    CArchive ar(&out, CArchive::store);
    StoreTextPayload(ar, text);
    ar.Close();
    return qvtest::MemFileBytes(out);
}

std::string Load(const std::string& bytes) {
    CByteFile in(bytes);
    CArchive ar(&in, CArchive::load);
    return LoadTextPayload(ar);
}

TEST(TextPayload, RoundTripsEveryByteUpToTheCapacity) {
    std::string max;
    // As 7 and 256 share no factor, any 256 steps in a row give every byte value once: i = 36
    // gives 252, and i = 37 gives 259, cut to 3.
    for (std::uint32_t i = 0; i < kMaxTextLength; ++i)
        max += static_cast<char>(i * 7);
    // The length 4 has to be given: read as a C string, the second text would end at its leading
    // NUL and be empty.
    for (const std::string& text : {std::string(), std::string("\0\r\n\xFF", 4), max}) {
        const std::string bytes = Store(text);
        EXPECT_EQ(bytes, Le32(static_cast<std::uint32_t>(text.size())) + text);
        EXPECT_EQ(Load(bytes + "trailing"), text) << "T says where the text ends";
    }
}

TEST(TextPayload, RefusesWhatCouldNotBeOpenedAgain) {
    try {
        Store(std::string(kMaxTextLength + 1, 'x'));
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
    }

    struct Case {
        const char* why;
        std::string bytes;
        CArchiveException::Cause cause;
    };
    // The second row holds no text at all, so badIndex instead of endOfFile shows that T is
    // checked before the text is read.
    const Case cases[] = {
        {"T one above the capacity", Le32(kMaxTextLength + 1) + "x", CArchiveException::badIndex},
        {"T with its top bit set", Le32(0x80000000u), CArchiveException::badIndex},
        {"fewer than T bytes", Le32(5) + "abcd", CArchiveException::endOfFile},
        {"ends inside T", std::string("\x02\x00", 2), CArchiveException::endOfFile},
    };
    for (const auto& c : cases) {
        try {
            Load(c.bytes);
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
            ADD_FAILURE() << c.why << ": no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.why;
        }
    }
}

} // namespace
