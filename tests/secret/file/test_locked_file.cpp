// The staging file over locked memory: a file of a fixed capacity that
// refuses to grow past it, wipes its bytes when it closes, and keeps them in
// locked pages only.

#include "platform/file/CArchive.h"
#include "platform/file/Exceptions.h"
#include "secret/file/CLockedFile.h"
#include "tests/support/MemoryScan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Content(const CLockedFile& file) {
    return std::string(reinterpret_cast<const char*>(file.Data()), file.GetLength());
}

// The CFileException cause `call` throws, or -1 when it throws none.
template <typename F> int FileCause(F&& call) {
    try {
        call();
    } catch (const CFileException& e) {
        return e.m_cause;
    }
    return -1;
}

} // namespace

TEST(LockedFile, ReadsWritesAndSeeksWithinItsCapacity) {
    CLockedFile file(8);
    EXPECT_EQ(file.Capacity(), 8u);
    file.Write("abcdef", 6);
    EXPECT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(file.Seek(-4, CFile::current), 2u);
    file.Write("XY", 2);
    EXPECT_EQ(Content(file), "abXYef") << "a write inside the content overwrites it";
    EXPECT_EQ(file.Seek(-1, CFile::end), 5u);
    char buf[8] = {};
    EXPECT_EQ(file.Read(buf, sizeof buf), 1u) << "a read stops at the end";
    EXPECT_EQ(buf[0], 'f');
    EXPECT_EQ(file.Read(buf, sizeof buf), 0u);
    file.SeekToBegin();
    EXPECT_EQ(file.Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), "abX");
}

// Past the capacity nothing is written and nothing moves: the stage never
// reallocates, so it never leaves a copy behind.
TEST(LockedFile, RefusesToGrowPastItsCapacity) {
    CLockedFile file(4);
    file.Write("abc", 3);
    const unsigned char* block = file.Data();
    EXPECT_EQ(FileCause([&] { file.Write("de", 2); }), CFileException::diskFull);
    EXPECT_EQ(Content(file), "abc") << "a refused write changes nothing";
    EXPECT_EQ(file.GetPosition(), 3u);
    file.Write("d", 1);
    EXPECT_EQ(Content(file), "abcd") << "up to the capacity is taken";
    EXPECT_EQ(FileCause([&] { file.Seek(5, CFile::begin); }), CFileException::badSeek);
    EXPECT_EQ(FileCause([&] { file.Seek(-1, CFile::begin); }), CFileException::badSeek);
    EXPECT_EQ(FileCause([&] { file.SetLength(5); }), CFileException::diskFull);
    EXPECT_EQ(file.Data(), block);

    // Filled in place, as a decryption fills it, then given its length.
    file.Data()[0] = 'z';
    file.SetLength(2);
    EXPECT_EQ(Content(file), "zb");
    EXPECT_EQ(file.GetPosition(), 0u);

    CLockedFile empty(0);
    EXPECT_EQ(FileCause([&] { empty.Write("x", 1); }), CFileException::diskFull);
    empty.Write("", 0);
    EXPECT_EQ(empty.GetLength(), 0u);
}

// Through an archive, as the sealed format stages its payload.
TEST(LockedFile, TakesAnArchivesWritesAndClosesWiped) {
    CLockedFile file(64);
    {
        CArchive ar(&file, CArchive::store, 16);
        ar << std::uint32_t{5};
        ar.Write("hello", 5);
        ar.Close();
    }
    EXPECT_EQ(Content(file), std::string("\x05\0\0\0hello", 9));
    file.Close();
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_EQ(file.GetPosition(), 0u);
    for (std::uint32_t i = 0; i < file.Capacity(); ++i)
        ASSERT_EQ(file.Data()[i], 0) << "byte " << i << " is wiped";
    file.Write("again", 5);
    EXPECT_EQ(Content(file), "again") << "a closed file takes new bytes";
}

class LockedFileMemory : public qvtest::MemoryScanTest {};

TEST_F(LockedFileMemory, HoldsItsBytesInLockedPagesOnly) {
    const CSecret needle = qvtest::RandomLetters(200);
    {
        CLockedFile file(1000);
        file.Write(needle.Data(), static_cast<std::uint32_t>(needle.Size()));
        const qvtest::MemoryHits hits = qvtest::FindInMemory(needle.View());
        EXPECT_EQ(hits.nLocked, 2u) << "the needle and the file";
        EXPECT_EQ(hits.nUnlocked, 0u);
    }
    EXPECT_EQ(qvtest::FindInMemory(needle.View()).nLocked, 1u) << "the file wiped as it went";
}
