// Writing and reading a 43008-byte document, and the parts of a read:
// header, decipher, payload.
#include "bench/MaxDocument.h"
#include "format/qvn/Cipher.h"
#include "format/qvn/DocumentFile.h"
#include "platform/file/CArchive.h"
#include "platform/file/CByteFile.h"
#include "platform/file/CMemFile.h"
#include "platform/file/CTextBuffer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds the file the read benchmarks work on, in memory. They call it ahead of their loops, so
// the writing is not timed.
std::string MaxFile() {
    CMemFile out;
    CTextBuffer view(MaxText());
    CArchive ar(&out, CArchive::store);
    WriteDocumentFile(ar, kUser, kPassword.View(), view);
    // The archive is closed before the bytes are taken, since BytesOf looks at `out` and not at
    // the archive.
    ar.Close();
    return BytesOf(out);
}

// The text is built once, outside the timing; the memory file and the archive are made anew in
// each pass and so are part of the measured cost.
void BM_WriteMaxDocument(benchmark::State& state) {
    CTextBuffer view(MaxText());
    for (auto _ : state) {
        CMemFile out;
        CArchive ar(&out, CArchive::store);
        WriteDocumentFile(ar, kUser, kPassword.View(), view);
        ar.Close();
        benchmark::DoNotOptimize(out.Data());
    }
    // Counts the text's length for each pass, not the file's, so the rates of the write, read,
    // decipher and payload benchmarks compare directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_WriteMaxDocument);

void BM_ReadMaxDocument(benchmark::State& state) {
    const std::string file = MaxFile();
    for (auto _ : state) {
        CByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CString user;
        // The header comes first: the body is read from the same archive, from where the header
        // ended.
        ReadDocumentHeader(ar, user);
        CTextBuffer view;
        ReadDocumentBody(ar, kPassword.View(), view);
        benchmark::DoNotOptimize(view.m_text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_ReadMaxDocument);

// Opens the whole file but stops after the header, so this cost can be set against that of the
// full read. It reports no byte rate.
void BM_ReadHeader(benchmark::State& state) {
    const std::string file = MaxFile();
    for (auto _ : state) {
        CByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CString user;
        benchmark::DoNotOptimize(ReadDocumentHeader(ar, user));
    }
}
BENCHMARK(BM_ReadHeader);

// The stage holds plain letters that were never enciphered: the work is timed and no result is
// checked. It is filled once, and every pass gets it as the last one left it.
void BM_DecipherMaxBody(benchmark::State& state) {
    CMemFile stage(kStageGrowBytes);
    std::string body = MaxText();
    stage.Write(body.data(), static_cast<std::uint32_t>(body.size()));
    for (auto _ : state) {
        CipherFile(false, stage, kPassword.View());
        // Makes the compiler assume memory was read and changed, so writes to the stage are not
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_DecipherMaxBody);

void BM_LoadMaxPayload(benchmark::State& state) {
    CMemFile stage(kStageGrowBytes);
    {
        // The block ends the storing archive before a loading one is opened on the same stage.
        CArchive ar(&stage, CArchive::store, kStageBufferSize);
        StoreTextPayload(ar, MaxText());
        ar.Close();
    }
    for (auto _ : state) {
        // Storing and each load move the stage's position, so every pass has to rewind before it
        // reads.
        stage.SeekToBegin();
        CArchive ar(&stage, CArchive::load, kStageBufferSize);
        std::string text = LoadTextPayload(ar);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_LoadMaxPayload);

} // namespace

BENCHMARK_MAIN();
