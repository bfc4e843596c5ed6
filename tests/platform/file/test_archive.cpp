// The archive's integers, counted strings and buffering, and the memory
// file's growth limit.
#include "platform/file/CArchive.h"
#include "platform/file/CMemFile.h"
#include "platform/file/Exceptions.h"
#include "tests/support/ByteStrings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Each round stores 1 + 2 + 4 + 4 = 11 bytes. None of the buffer sizes is a multiple of 11, so
// integers get split over a buffer's edge: with 16, the second round's int32 takes bytes 14 to 17.
TEST(CArchive, IntegersAreLittleEndianAndRoundTripAcrossBufferEdges) {
    for (std::uint32_t bufSize : {16u, 17u, 512u}) {
        CMemFile f;
        {
            CArchive ar(&f, CArchive::store, bufSize);
            for (int i = 0; i < 100; ++i) {
                ar << static_cast<std::uint8_t>(i) << static_cast<std::uint16_t>(0x1234 + i)
                   << static_cast<std::int32_t>(-i) << static_cast<std::uint32_t>(0xA1B2C3D4u + i);
            }
            // A storing archive may still hold bytes in its buffer, so the file is looked at only
            // after Close.
            ar.Close();
        }
        // Round 0 is 00, then 0x1234 as 34 12, four zero bytes, and 0xA1B2C3D4 lowest byte first.
        // The explicit 11 is needed because the literal holds zero bytes, at which a plain C
        // string would end.
        EXPECT_EQ(qvtest::MemFileBytes(f).substr(0, 11),
                  std::string("\x00\x34\x12\x00\x00\x00\x00\xD4\xC3\xB2\xA1", 11));
        f.SeekToBegin();
        CArchive ar(&f, CArchive::load, bufSize);
        for (int i = 0; i < 100; ++i) {
            std::uint8_t a;
            std::uint16_t b;
            std::int32_t c;
            std::uint32_t d;
            ar >> a >> b >> c >> d;
            ASSERT_EQ(a, i);
            ASSERT_EQ(b, 0x1234 + i);
            ASSERT_EQ(c, -i);
            ASSERT_EQ(d, 0xA1B2C3D4u + i);
        }
        // The 100 rounds used up all 1100 bytes, so even a single byte more must throw rather than
        // yield a value.
        std::uint8_t extra;
        EXPECT_THROW(ar >> extra, CArchiveException);
    }
}

TEST(CArchive, CountedStringForms) {
    struct Case {
        std::size_t length;
        std::string prefix;
    };
    // Up to 254 the length is one byte. From 255 on, a byte FF comes first and the length follows
    // in two bytes, low byte first: 255 gives FF, then FF 00, and 0x7FFF gives FF, then FF 7F.
    const Case cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0x7FFF, std::string("\xFF\xFF\x7F", 3)},
    };
    for (const auto& c : cases) {
        CMemFile f;
        CString s(std::string(c.length, 'q'));
        {
            CArchive ar(&f, CArchive::store);
            ar << s;
            ar.Close();
        }
        EXPECT_EQ(qvtest::MemFileBytes(f).substr(0, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(f.GetLength(), c.prefix.size() + c.length);
        f.SeekToBegin();
        CArchive ar(&f, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_EQ(back, s);
    }
}

TEST(CArchive, StringThatEndsEarlyLeavesTargetAlone) {
    CMemFile f;
    // The count promises five characters and only two follow. The literal is in two pieces because
    // "\x05ab" would be read as one long hex escape.
    f.Write("\x05"
            "ab",
            3);
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CString s("kept");
    EXPECT_THROW(ar >> s, CArchiveException);
    EXPECT_EQ(s, CString("kept"));
}

TEST(CArchive, WriterRefusesStringsTooLongToRead) {
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    // 0x8000 is one more than the longest length in the round-trip cases above, so this pins the
    // limit from its other side.
    EXPECT_THROW(ar << CString(std::string(0x8000, 'x')), CArchiveException);
}

// A file that gives one byte per read, as a pipe may.
class CTrickleFile : public CFile {
public:
    explicit CTrickleFile(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::uint32_t Read(void* buf, std::uint32_t n) override {
        // A count of 0 is kept for the end of the bytes, or for a request of none, where buf must
        // not be written. Any other request gets one byte, so a reader that took a short count for
        // the end would lose the rest.
        if (n == 0 || m_pos == m_bytes.size())
            return 0;
        static_cast<char*>(buf)[0] = m_bytes[m_pos++];
        return 1;
    }

private:
    std::string m_bytes;
    std::size_t m_pos = 0;
};

TEST(CArchive, PeekShowsTheNextBytesWithoutTakingThem) {
    const std::string abc = "abcdefghijklmnopqrstuvwxyz";
    struct Case {
        const char* why;
        std::uint32_t taken; // read before the peek
        std::uint32_t want;
        std::string seen;
    };
    // The archive below has a 16-byte buffer. After 14 letters, a peek of 8 needs letters 14 to
    // 21, which lie on both sides of the first 16; after 3, a request for 40 is cut to the 16
    // letters d to s.
    const Case cases[] = {
        {"at the start", 0, 8, "abcdefgh"},
        {"across the end of what the buffer holds", 14, 8, "opqrstuv"},
        {"near the end of the file: fewer", 22, 8, "wxyz"},
        {"at the end of the file: none", 26, 8, ""},
        {"more than the buffer holds: the buffer's size", 3, 40, "defghijklmnopqrs"},
    };
    for (const Case& c : cases) {
        CTrickleFile f(abc);
        CArchive ar(&f, CArchive::load, 16);
        std::string taken(c.taken, '\0');
        ar.ReadExact(taken.data(), c.taken);
        std::string seen(40, '\0');
        // Peek returns how many bytes it gave, and the string is cut to that count so that a short
        // peek compares equal.
        seen.resize(ar.Peek(seen.data(), c.want));
        EXPECT_EQ(seen, c.seen) << c.why;
        std::string rest(abc.size(), '\0');
        // This asks for 26 bytes though fewer may remain. Had Peek moved the read position,
        // letters would be missing here; had it disturbed the buffer, they would be repeated or
        // out of order.
        rest.resize(ar.Read(rest.data(), static_cast<std::uint32_t>(rest.size())));
        EXPECT_EQ(taken + rest, abc) << c.why << ": every byte once, in order";
    }
}

// Blocks shorter than the buffer, as long as it and longer go to the file
// and come back whole and in order, whether the file takes and gives all at
// once or a few bytes at a time.
TEST(CArchive, BlocksOfEveryLengthAroundTheBufferKeepTheirOrder) {
    // 1 and 15 together fill the 16-byte buffer exactly, the next 16 meets it at an edge, and 17
    // runs one past it. The 100 spans several buffers.
    const std::uint32_t sizes[] = {1, 15, 16, 17, 3, 40, 16, 2, 100, 5};
    std::string all;
    // The pattern repeats every 53 bytes, which shares no factor with 16, so a buffer-load lost or
    // swapped shows up in the comparison.
    for (std::uint32_t n : sizes)
        for (std::uint32_t i = 0; i < n; ++i)
            all += static_cast<char>('A' + all.size() % 53);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store, 16);
        std::size_t at = 0;
        for (std::uint32_t n : sizes) {
            ar.Write(all.data() + at, n);
            at += n;
        }
        ar.Close();
    }
    EXPECT_EQ(qvtest::MemFileBytes(f), all);

    CTrickleFile trickle(all);
    f.SeekToBegin();
    // The casts give both pointers one type, without which the braced list could not be deduced.
    for (CFile* pFile : {static_cast<CFile*>(&f), static_cast<CFile*>(&trickle)}) {
        CArchive ar(pFile, CArchive::load, 16);
        std::string back;
        // Read in the other order of lengths, so that reads and writes
        // meet the buffer's edge at other places.
        for (auto it = std::rbegin(sizes); it != std::rend(sizes); ++it) {
            std::string part(*it, '\0');
            ar.ReadExact(part.data(), *it);
            back += part;
        }
        EXPECT_EQ(back, all);
        char extra;
        // Read tells the end by a count of 0, where the >> operators throw.
        EXPECT_EQ(ar.Read(&extra, 1), 0u);
    }
}

TEST(CMemFile, GrowsInStepsUpToSixtyThreeOfThem) {
    CMemFile f(1024);
    std::string block(1024, 'b');
    for (int i = 0; i < 63; ++i)
        f.Write(block.data(), 1024);
    EXPECT_EQ(f.GetBufferSize(), 63u * 1024);
    // A try block rather than EXPECT_THROW, because the cause inside the exception is checked too.
    // FAIL is reached only if the write was accepted.
    try {
        f.Write("x", 1);
        FAIL();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
    EXPECT_EQ(f.GetLength(), 63u * 1024) << "a refused write changes nothing";
}

// However it grows, the file keeps every byte written, its capacity stays a
// whole number of steps within the limit, and it takes exactly the most whole
// steps the limit allows: a step that does not divide the limit included.
TEST(CMemFile, FillsToTheMostWholeStepsWithEveryByteKept) {
    struct Case {
        std::uint32_t step;
        std::uint32_t block; // bytes per write
    } const cases[] = {{1024, 1024}, {1000, 1024}, {1000, 7}, {4096, 100}, {0xFFFF, 513}};
    for (const Case& c : cases) {
        CMemFile f(c.step);
        // Integer division drops the part step: a step of 4096 fits 15 times, giving 61440 bytes,
        // as a sixteenth would reach 65536.
        const std::uint32_t most = CMemFile::kMaxBufferSize / c.step * c.step;
        std::string expected;
        while (expected.size() < most) {
            const auto written = static_cast<std::uint32_t>(expected.size());
            // The last block is cut to land exactly on the limit; with step 4096 and blocks of
            // 100, it is 40 bytes.
            const std::uint32_t n = std::min(c.block, most - written);
            std::string block(n, '\0');
            // Letters follow the position in the whole file, not in the block, so bytes misplaced
            // while the buffer grows are noticed.
            for (std::uint32_t i = 0; i < n; ++i)
                block[i] = static_cast<char>('a' + (written + i) % 26);
            f.Write(block.data(), n);
            expected += block;
            ASSERT_EQ(f.GetBufferSize() % c.step, 0u) << c.step << " at " << expected.size();
            ASSERT_LE(f.GetBufferSize(), most) << c.step << " at " << expected.size();
        }
        EXPECT_EQ(qvtest::MemFileBytes(f), expected) << c.step << "/" << c.block;
        EXPECT_THROW(f.Write("x", 1), CFileException) << c.step << ": one byte past the most steps";
        EXPECT_EQ(f.GetLength(), most) << c.step;
    }
}

TEST(CMemFile, ReservesWholeStepsOnceAndNeverPastTheLimit) {
    CMemFile f(1024);
    // 3000 is rounded up to three steps, 3072 bytes.
    f.Reserve(3000);
    EXPECT_EQ(f.GetBufferSize(), 3u * 1024);
    EXPECT_EQ(f.GetLength(), 0u) << "reserving writes nothing";
    const unsigned char* before = f.Data();
    std::string text(3000, 't');
    f.Write(text.data(), 3000);
    EXPECT_EQ(f.Data(), before) << "writes within the reserve keep the buffer";
    f.Reserve(1000);
    EXPECT_EQ(f.GetBufferSize(), 3u * 1024) << "a smaller reserve shrinks nothing";

    CMemFile big(1024);
    // An excessive reserve is cut to the limit and does not throw. Rounding this value up to a
    // step in 32 bits would wrap round to a tiny size.
    big.Reserve(0xFFFFFFFFu); // a length claimed by a file, far past the limit
    EXPECT_EQ(big.GetBufferSize(), 63u * 1024);
    std::string block(63 * 1024, 'b');
    big.Write(block.data(), static_cast<std::uint32_t>(block.size()));
    EXPECT_THROW(big.Write("x", 1), CFileException);
}

TEST(CMemFile, SeekReadAndOverwriteInPlace) {
    CMemFile f;
    f.Write("abcdef", 6);
    // Two back from the end of six is position 4, so only "ef" is left and the read stops at 2.
    f.Seek(-2, CFile::end);
    char two[2];
    EXPECT_EQ(f.Read(two, 4), 2u);
    f.Seek(1, CFile::begin);
    f.Write("X", 1);
    EXPECT_EQ(qvtest::MemFileBytes(f), "aXcdef");
    // The one-byte write left the position at 2, so ten back would fall before the start of the
    // file.
    EXPECT_THROW(f.Seek(-10, CFile::current), CFileException);
}

} // namespace
