// Saving and opening a 43008-byte sealed document: at the default limits (3
// passes, 64 MiB), where the key derivation dominates, and at libsodium's
// smallest limits, which leaves the cipher and the copying. Also the refusal
// of a header whose limits are over the maximum, which derives nothing.
#include "bench/MaxDocument.h"
#include "cipher/CSealedReader.h"
#include "cipher/SealedFile.h"
#include "cipher/SealedFormat.h"
#include "cipher/TextBuffer.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/Exceptions.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const CSealedLimits kSmallest{1, 8};

std::string MaxSealedFile(const CSealedLimits& limits) {
    CMemFile out(4096);
    CTextBuffer view(MaxText());
    CArchive ar(&out, CArchive::store);
    WriteSealedFile(ar, kUser, kPassword, view, limits);
    ar.Close();
    return BytesOf(out);
}

CSealedLimits LimitsOf(const benchmark::State& state) {
    return state.range(0) ? CSealedLimits{} : kSmallest;
}

void BM_SaveMaxSealedDocument(benchmark::State& state) {
    const CSealedLimits limits = LimitsOf(state);
    CTextBuffer view(MaxText());
    for (auto _ : state) {
        CMemFile out(4096);
        CArchive ar(&out, CArchive::store);
        WriteSealedFile(ar, kUser, kPassword, view, limits);
        ar.Close();
        benchmark::DoNotOptimize(out.Data());
    }
}
BENCHMARK(BM_SaveMaxSealedDocument)
    ->ArgName("default_limits")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_OpenMaxSealedDocument(benchmark::State& state) {
    const std::string file = MaxSealedFile(LimitsOf(state));
    for (auto _ : state) {
        CByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CSealedReader reader;
        CString user;
        reader.Read(ar, user);
        if (!reader.Open(kPassword))
            state.SkipWithError("did not open");
        CTextBuffer view;
        reader.LoadText(view);
        benchmark::DoNotOptimize(view.m_text.data());
    }
}
BENCHMARK(BM_OpenMaxSealedDocument)
    ->ArgName("default_limits")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

void BM_RefuseLimitsOverTheMaximum(benchmark::State& state) {
    std::string file = MaxSealedFile(kSmallest);
    file.replace(7 + 2 + kUser.GetLength(), 8, std::string("\x0A\0\0\0\x01\0\x10\0", 8));
    for (auto _ : state) {
        CByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CSealedReader reader;
        CString user;
        try {
            reader.Read(ar, user);
            state.SkipWithError("over-limit header was read");
        } catch (const CArchiveException&) {
        }
    }
}
BENCHMARK(BM_RefuseLimitsOverTheMaximum)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
