// What held a text on its way is wiped: the byte file's outgrown blocks and
// its bytes once closed, and the strings the text payload's change of
// alphabet passes the text through. Searched in this process's memory.

#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/TextPayload.h"
#include "secret/file/CLockedFile.h"
#include "tests/support/MemoryScan.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class TextMemory : public qvtest::MemoryScanTest {};

// A code-page text of random letters with an 'é' (E9) in every eighth
// place, and the same text in UTF-8 (C3 A9), both in locked memory.
struct CTwoAlphabets {
    CSecret codePage;
    CSecret utf8;
};

CTwoAlphabets RandomText(std::size_t size) {
    const CSecret letters = qvtest::RandomLetters(size);
    CTwoAlphabets text;
    for (std::size_t i = 0; i < size; ++i) {
        if (i % 8 == 7) {
            text.codePage.Append('\xE9');
            text.utf8.Append("\xC3\xA9");
        } else {
            text.codePage.Append(letters.View()[i]);
            text.utf8.Append(letters.View()[i]);
        }
    }
    return text;
}

// `text` as a payload (T and the T bytes) in a locked file.
void StorePayload(CLockedFile& file, std::string_view text) {
    const auto length = static_cast<std::uint32_t>(text.size());
    file.Write(&length, 4); // little-endian, as the machine is
    file.Write(text.data(), length);
    file.SeekToBegin();
}

qvtest::MemoryHits Hits(const CSecret& needle) {
    return qvtest::FindInMemory(needle.View());
}

} // namespace

// Written a few bytes at a time, the file moves into larger blocks: only the
// block it holds now has the text, and once closed none does.
TEST_F(TextMemory, ByteFileLeavesNoCopyInOutgrownBlocks) {
    const CSecret needle = qvtest::RandomLetters(3000);
    // From the middle: a freed block's first bytes are the allocator's.
    const std::string_view head = needle.View().substr(1000, 64);
    CByteFile file;
    for (std::size_t at = 0; at < needle.Size(); at += 10)
        file.Write(needle.Data() + at, 10);
    ASSERT_EQ(file.Bytes(), needle.View());
    qvtest::MemoryHits hits = qvtest::FindInMemory(head);
    EXPECT_EQ(hits.nUnlocked, 1u) << "the file's block, no outgrown one";
    file.Close();
    EXPECT_EQ(file.GetLength(), 0u);
    hits = qvtest::FindInMemory(head);
    EXPECT_EQ(hits.nUnlocked, 0u) << "closed, the file holds nothing";
    EXPECT_EQ(hits.nLocked, 1u) << "the needle";
}

// A code-page payload read into a holder that keeps UTF-8, and a UTF-8
// holder's text written as a code-page payload: the holder has the one
// unlocked copy, in its own alphabet; the other alphabet's form stands only
// in locked memory.
TEST_F(TextMemory, ChangeOfAlphabetLeavesOnlyTheHoldersCopy) {
    const CTwoAlphabets text = RandomText(2000);
    {
        CLockedFile source(static_cast<std::uint32_t>(4 + text.codePage.Size()));
        StorePayload(source, text.codePage.View());
        CTextBuffer holder("\xCE\xB1", ETextAlphabet::utf8); // no code page for alpha
        {
            CArchive ar(&source, CArchive::load);
            LoadTextPayloadInto(ar, ETextAlphabet::codePage, holder);
            ar.Close();
        }
        ASSERT_EQ(holder.GetTextAlphabet(), ETextAlphabet::utf8);
        ASSERT_EQ(holder.m_text, text.utf8.View());
        const qvtest::MemoryHits codePage = Hits(text.codePage);
        EXPECT_EQ(codePage.nUnlocked, 0u) << "read: no unlocked code-page copy";
        EXPECT_EQ(codePage.nLocked, 2u) << "the needle and the source";
        EXPECT_EQ(Hits(text.utf8).nUnlocked, 1u) << "read: the holder's text alone";
    }
    {
        CTextBuffer holder(std::string(text.utf8.View()), ETextAlphabet::utf8);
        CLockedFile out(static_cast<std::uint32_t>(4 + text.codePage.Size()));
        {
            CArchive ar(&out, CArchive::store);
            StoreTextPayloadFrom(ar, ETextAlphabet::codePage, holder);
            ar.Close();
        }
        ASSERT_EQ(out.GetLength(), 4 + text.codePage.Size());
        const qvtest::MemoryHits codePage = Hits(text.codePage);
        EXPECT_EQ(codePage.nUnlocked, 0u) << "written: no unlocked code-page copy";
        EXPECT_EQ(codePage.nLocked, 2u) << "the needle and the output";
        EXPECT_EQ(Hits(text.utf8).nUnlocked, 1u) << "written: the holder's text alone";
    }
}
