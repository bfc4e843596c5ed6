// Saving and opening a sealed document of UTF-8 text, 43008 bytes, 1 MiB and
// 16 MiB (the largest): at the default limits (3 passes, 64 MiB), where the
// key derivation dominates small texts, and at libsodium's smallest limits,
// which leaves the cipher, the UTF-8 check and the copying. Also the refusal
// of a header whose limits are over the maximum, which derives nothing; and
// the save to disk under a key derived once (the cipher and the atomic
// replace with its fsyncs and read-back) beside a plain write and fsync of the
// same bytes. The files go to a fresh folder under $TMPDIR (else /tmp): the
// disk there decides the fsyncs' cost.
#include "bench/BenchMain.h"
#include "bench/MaxDocument.h"
#include "format/registry/FormatRegistry.h"
#include "format/sealed/CSealedReader.h"
#include "format/sealed/SealedFile.h"
#include "format/sealed/SealedFormat.h"
#include "format/sealed/SealedKey.h"
#include "platform/file/CArchive.h"
#include "platform/file/CAtomicFile.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CTextBuffer.h"
#include "platform/file/Exceptions.h"
#include "platform/file/FullIo.h"
#include "secret/CSecret.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const CSealedLimits kSmallest{1, 8};

// The folder the saves write to, made by main.
std::filesystem::path g_dir;

// `length` bytes of UTF-8: the letters and line breaks of MaxText, with a
// two-byte and a three-byte character in every line.
std::string Utf8Text(std::size_t length) {
    std::string line = MaxText().substr(0, 61) + "\xC3\xA9\xE2\x82\xAC\r\n";
    std::string t;
    t.reserve(length + line.size());
    while (t.size() < length)
        t += line;
    t.resize(length);
    while (!IsStrictUtf8(t)) // a character cut at the end
        t.back() = 'x';
    return t;
}

std::string SealedFile(const CSealedLimits& limits, std::size_t length) {
    CByteFile out;
    CTextBuffer view(Utf8Text(length), ETextAlphabet::utf8);
    CArchive ar(&out, CArchive::store);
    WriteSealedFile(ar, kUser, kPassword.View(), view, limits);
    ar.Close();
    return out.Bytes();
}

CSealedLimits LimitsOf(const benchmark::State& state) {
    return state.range(0) ? CSealedLimits{} : kSmallest;
}

// The default and the smallest limits at each length.
void Lengths(benchmark::internal::Benchmark* b) {
    b->ArgNames({"default_limits", "bytes"});
    for (std::int64_t limits : {1, 0})
        for (std::int64_t bytes : {std::int64_t{kMaxTextLength}, std::int64_t{1} << 20,
                                   std::int64_t{kMaxUtf8TextLength}})
            b->Args({limits, bytes});
}

void BM_SaveSealedDocument(benchmark::State& state) {
    const CSealedLimits limits = LimitsOf(state);
    CTextBuffer view(Utf8Text(static_cast<std::size_t>(state.range(1))), ETextAlphabet::utf8);
    for (auto _ : state) {
        CByteFile out;
        CArchive ar(&out, CArchive::store);
        WriteSealedFile(ar, kUser, kPassword.View(), view, limits);
        ar.Close();
        benchmark::DoNotOptimize(out.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(1));
}
BENCHMARK(BM_SaveSealedDocument)->Apply(Lengths)->Unit(benchmark::kMillisecond);

void BM_OpenSealedDocument(benchmark::State& state) {
    const std::string file = SealedFile(LimitsOf(state), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        CByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CSealedReader reader(formats::Strong());
        CString user;
        reader.ReadHeader(ar, user);
        if (!reader.TestPassword(CSecret(kPassword.View())))
            state.SkipWithError("did not open");
        CTextBuffer view;
        reader.ReadText(ar, CSecret(kPassword.View()), view);
        benchmark::DoNotOptimize(view.m_text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(1));
}
BENCHMARK(BM_OpenSealedDocument)->Apply(Lengths)->Unit(benchmark::kMillisecond);

void BM_RefuseLimitsOverTheMaximum(benchmark::State& state) {
    std::string file = SealedFile(kSmallest, kMaxTextLength);
    file.replace(7 + 2 + kUser.GetLength(), 8, std::string("\x0A\0\0\0\x01\0\x10\0", 8));
    for (auto _ : state) {
        CByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CSealedReader reader(formats::Strong());
        CString user;
        try {
            reader.ReadHeader(ar, user);
            state.SkipWithError("over-limit header was read");
        } catch (const CArchiveException&) {
        }
    }
}
BENCHMARK(BM_RefuseLimitsOverTheMaximum)->Unit(benchmark::kMicrosecond);

// The three lengths alone.
void SaveLengths(benchmark::internal::Benchmark* b) {
    b->ArgName("bytes");
    for (std::int64_t bytes :
         {std::int64_t{kMaxTextLength}, std::int64_t{1} << 20, std::int64_t{kMaxUtf8TextLength}})
        b->Arg(bytes);
    b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The editor's save of a sealed document without the key derivation: the
// payload staged and enciphered under a key derived once, then the atomic
// replace (temporary file, fsync, read-back check, rename, the folder's
// fsync). Wall time: the fsyncs wait on the disk.
void BM_SaveSealedFileToDisk(benchmark::State& state) {
    CTextBuffer view(Utf8Text(static_cast<std::size_t>(state.range(0))), ETextAlphabet::utf8);
    const CSealedLimits limits;
    const unsigned char salt[kSealedSaltBytes] = {1, 2,  3,  4,  5,  6,  7, 8,
                                                  9, 10, 11, 12, 13, 14, 15};
    CSecret key = CSecret::Zeroed(kSealedKeyBytes);
    DeriveSealedKey(key, kPassword.View(), salt, limits);
    const std::string path = (g_dir / "save.qvs").string();
    for (auto _ : state) {
        CAtomicFile file;
        file.Open(path);
        {
            CArchive ar(&file, CArchive::store);
            WriteSealedFileWithKey(ar, kUser, key, salt, limits, view);
            ar.Close();
        }
        file.Commit();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_SaveSealedFileToDisk)->Apply(SaveLengths);

// What the save is held against: the same file's bytes written over the old
// file with write() and made durable with one fsync().
void BM_WriteAndFsyncSameBytes(benchmark::State& state) {
    const std::string bytes = SealedFile(kSmallest, static_cast<std::size_t>(state.range(0)));
    const std::string path = (g_dir / "plain.qvs").string();
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) {
            state.SkipWithError("open failed");
            break;
        }
        const bool bDurable = WriteFull(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
        close(fd);
        if (!bDurable) {
            state.SkipWithError("write or fsync failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WriteAndFsyncSameBytes)->Apply(SaveLengths);

} // namespace

int main(int argc, char** argv) {
    g_dir = MakeScratchFolder("qv-bench-sealed");
    if (g_dir.empty())
        return 1;
    const int rc = RunBenchmarks(argc, argv);
    RemoveScratchFolder(g_dir);
    return rc;
}
