// Writing and reading a 43008-byte document, and the parts of a read:
// header, decipher, payload.
#include "CArchive.h"
#include "CMemFile.h"
#include "Cipher.h"
#include "DocumentFile.h"
#include "TextBuffer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

const CString kUser("benchmark user");
const CString kPassword("twenty-char-password");

std::string MaxText() {
    std::string t;
    for (std::uint32_t i = 0; t.size() < kMaxTextLength; ++i)
        t += (i % 64 == 63) ? std::string("\r\n") : std::string(1, char('a' + i % 26));
    t.resize(kMaxTextLength);
    return t;
}

class ByteFile : public CFile {
public:
    explicit ByteFile(const std::string& bytes) : m_bytes(bytes) {}
    std::uint32_t Read(void* buf, std::uint32_t n) override {
        std::size_t take = std::min<std::size_t>(n, m_bytes.size() - m_pos);
        std::memcpy(buf, m_bytes.data() + m_pos, take);
        m_pos += take;
        return static_cast<std::uint32_t>(take);
    }
    void Write(const void* buf, std::uint32_t n) override {
        m_out.append(static_cast<const char*>(buf), n);
    }
    std::uint64_t GetLength() const override { return m_bytes.size(); }
    std::string m_out;

private:
    const std::string& m_bytes;
    std::size_t m_pos = 0;
};

std::string MaxFile() {
    static const std::string none;
    ByteFile out(none);
    CTextBuffer view(MaxText());
    CArchive ar(&out, CArchive::store);
    WriteDocumentFile(ar, kUser, kPassword, view);
    ar.Close();
    return out.m_out;
}

void BM_WriteMaxDocument(benchmark::State& state) {
    static const std::string none;
    CTextBuffer view(MaxText());
    for (auto _ : state) {
        ByteFile out(none);
        CArchive ar(&out, CArchive::store);
        WriteDocumentFile(ar, kUser, kPassword, view);
        ar.Close();
        benchmark::DoNotOptimize(out.m_out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_WriteMaxDocument);

void BM_ReadMaxDocument(benchmark::State& state) {
    const std::string file = MaxFile();
    for (auto _ : state) {
        ByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CString user;
        ReadDocumentHeader(ar, user);
        CTextBuffer view;
        ReadDocumentBody(ar, kPassword, view);
        benchmark::DoNotOptimize(view.m_text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_ReadMaxDocument);

void BM_ReadHeader(benchmark::State& state) {
    const std::string file = MaxFile();
    for (auto _ : state) {
        ByteFile in(file);
        CArchive ar(&in, CArchive::load);
        CString user;
        benchmark::DoNotOptimize(ReadDocumentHeader(ar, user));
    }
}
BENCHMARK(BM_ReadHeader);

void BM_DecipherMaxBody(benchmark::State& state) {
    CMemFile stage(kStageGrowBytes);
    std::string body = MaxText();
    stage.Write(body.data(), static_cast<std::uint32_t>(body.size()));
    for (auto _ : state) {
        CipherFile(false, stage, kPassword);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kMaxTextLength);
}
BENCHMARK(BM_DecipherMaxBody);

void BM_LoadMaxPayload(benchmark::State& state) {
    CMemFile stage(kStageGrowBytes);
    {
        CArchive ar(&stage, CArchive::store, kStageBufferSize);
        StoreTextPayload(ar, MaxText());
        ar.Close();
    }
    for (auto _ : state) {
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
