// The secret type: it cannot be copied by accident, it wipes what it lets go
// (on destruction, on a move over it, on growth, on Clear and Truncate) and
// its bytes stand only in locked pages.

#include "secret/CSecret.h"
#include "tests/support/MemoryScan.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

static_assert(!std::is_copy_constructible_v<CSecret>);
static_assert(!std::is_copy_assignable_v<CSecret>);
static_assert(std::is_nothrow_move_constructible_v<CSecret>);
static_assert(std::is_nothrow_move_assignable_v<CSecret>);

namespace {

// `size` random bytes, drawn straight into locked memory so that the test's
// own copy of them is no hit.
CSecret RandomSecret(std::size_t size) {
    EXPECT_GE(sodium_init(), 0);
    CSecret secret = CSecret::Zeroed(size);
    randombytes_buf(secret.Data(), secret.Size());
    return secret;
}

// Every copy of `needle`, locked or not.
std::size_t CopiesOf(const CSecret& needle) {
    const qvtest::MemoryHits hits = qvtest::FindInMemory(needle.View());
    return hits.nLocked + hits.nUnlocked;
}

class SecretMemory : public qvtest::MemoryScanTest {};

} // namespace

TEST(Secret, HoldsBytesOfEveryValueAndComparesThem) {
    const std::string bytes("p\0w\xff\x80 d", 7);
    CSecret secret(bytes);
    EXPECT_EQ(secret.Size(), bytes.size());
    EXPECT_TRUE(secret.Equals(bytes));
    EXPECT_FALSE(secret.Equals(std::string_view(bytes).substr(0, 6)));
    EXPECT_FALSE(secret.Equals(std::string("p\0w\xff\x80 e", 7)));

    CSecret clone = secret.Clone();
    EXPECT_TRUE(clone.Equals(secret));
    EXPECT_NE(clone.Data(), secret.Data()) << "a clone is a second block";

    CSecret empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_TRUE(empty.View().empty());
    EXPECT_TRUE(empty.Equals(CSecret()));
    EXPECT_TRUE(empty.Clone().IsEmpty());

    const CSecret key = CSecret::Zeroed(32);
    EXPECT_EQ(key.Size(), 32u);
    EXPECT_TRUE(key.Equals(std::string(32, '\0')));
}

TEST_F(SecretMemory, LivesInLockedPagesOnly) {
    const CSecret needle = RandomSecret(32);
    CSecret secret(needle.View());
    const qvtest::MemoryHits hits = qvtest::FindInMemory(needle.View());
    EXPECT_EQ(hits.nLocked, 2u) << "the needle and the secret";
    EXPECT_EQ(hits.nUnlocked, 0u) << (hits.unlocked.empty() ? "" : hits.unlocked.front());
}

TEST_F(SecretMemory, WipesWhatItLetsGo) {
    const CSecret needle = RandomSecret(32);
    ASSERT_EQ(CopiesOf(needle), 1u);

    {
        CSecret secret = needle.Clone();
        EXPECT_EQ(CopiesOf(needle), 2u);
    }
    EXPECT_EQ(CopiesOf(needle), 1u) << "destruction wipes";

    CSecret moved = needle.Clone();
    const unsigned char* block = moved.Data();
    CSecret target(std::move(moved));
    EXPECT_EQ(target.Data(), block) << "a move takes the block, it copies nothing";
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(CopiesOf(needle), 2u);

    target = CSecret("other");
    EXPECT_EQ(CopiesOf(needle), 1u) << "a move over a secret wipes the one it replaces";

    CSecret cleared = needle.Clone();
    cleared.Clear();
    EXPECT_TRUE(cleared.IsEmpty());
    EXPECT_EQ(CopiesOf(needle), 1u) << "Clear wipes in place";
    cleared.Append("kept");
    EXPECT_TRUE(cleared.Equals("kept"));
}

TEST(Secret, TruncateWipesTheTail) {
    CSecret secret("password");
    const unsigned char* block = secret.Data();
    secret.Truncate(4);
    EXPECT_TRUE(secret.Equals("pass"));
    ASSERT_EQ(secret.Data(), block);
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_EQ(block[i], 0) << "byte " << i;
    secret.Truncate(10);
    EXPECT_TRUE(secret.Equals("pass")) << "a longer size changes nothing";
}

// A text typed a character at a time, and a secret appended to itself,
// across several growths of the block: the text is whole, and no earlier
// block keeps a part of it.
TEST_F(SecretMemory, GrowsWithoutLeavingAnOldCopy) {
    const CSecret needle = RandomSecret(1000);
    const std::string_view head = needle.View().substr(0, 40);
    CSecret typed;
    for (unsigned char c : needle.View())
        typed.Append(static_cast<char>(c));
    EXPECT_TRUE(typed.Equals(needle));
    EXPECT_GE(typed.Capacity(), needle.Size());
    const qvtest::MemoryHits hits = qvtest::FindInMemory(head);
    EXPECT_EQ(hits.nLocked, 2u) << "the needle and the typed text, no earlier block";
    EXPECT_EQ(hits.nUnlocked, 0u);

    CSecret doubled = needle.Clone();
    doubled.Append(doubled.View());
    EXPECT_EQ(doubled.Size(), 2 * needle.Size());
    EXPECT_EQ(doubled.View().substr(0, needle.Size()), needle.View());
    EXPECT_EQ(doubled.View().substr(needle.Size()), needle.View());

    CSecret reserved;
    reserved.Reserve(300);
    const unsigned char* block = reserved.Data();
    reserved.Append(needle.View().substr(0, 300));
    EXPECT_EQ(reserved.Data(), block) << "within the reserve the block stays";
}

// A secret marked for it is zero in a child made by fork, also after it grew
// into a new block, and the child can still free it; an unmarked one is
// inherited as it is.
TEST(Secret, WipedOnForkWhenMarked) {
    CSecret marked("held by the parent alone");
    marked.WipeOnFork();
    marked.Append(std::string(200, 'x')); // a new block, marked too
    CSecret plain("inherited");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        bool bZero = true;
        for (std::size_t i = 0; i < marked.Size(); ++i)
            bZero = bZero && marked.Data()[i] == 0;
        const bool bInherited = plain.Equals("inherited");
        marked = CSecret(); // the child can still give the block back
        _exit(bZero && bInherited ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(marked.View().substr(0, 8), "held by ") << "the parent keeps its bytes";
}
