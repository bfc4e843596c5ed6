// The key derivation alone, as opening a sealed file pays it: reads the
// file's header for its limits (not timed), then derives one key from a
// password at those limits and prints the wall and CPU time it took:
//
//   sealed_key_derivation FILE
//   derive_us=N cpu_us=N ops=N mem_kib=N
//
// The open benchmark (bench/large_open.sh) runs it beside the editor opening
// the same file, so the derivation's share of the open can be taken out.
#include "format/registry/FormatRegistry.h"
#include "format/sealed/CSealedReader.h"
#include "format/sealed/SealedFormat.h"
#include "format/sealed/SealedKey.h"
#include "platform/file/CArchive.h"
#include "platform/file/CFile.h"
#include "platform/file/CString.h"
#include "platform/file/Exceptions.h"
#include "secret/CSecret.h"

#include <cstdio>
#include <ctime>

namespace {

long long NowUs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sealed_key_derivation FILE\n");
        return 2;
    }
    CSealedLimits limits;
    try {
        CFile file;
        file.OpenForRead(argv[1]);
        CArchive ar(&file, CArchive::load);
        CSealedReader reader(formats::Strong());
        CString user;
        reader.ReadHeader(ar, user);
        limits = reader.GetLimits();
    } catch (const CException&) {
        std::fprintf(stderr, "sealed_key_derivation: %s is not a sealed file\n", argv[1]);
        return 1;
    }
    // The salt does not change the cost; the file's own is not needed.
    const unsigned char salt[kSealedSaltBytes] = {};
    CSecret key = CSecret::Zeroed(kSealedKeyBytes);
    const long long wall0 = NowUs(CLOCK_MONOTONIC);
    const long long cpu0 = NowUs(CLOCK_PROCESS_CPUTIME_ID);
    try {
        DeriveSealedKey(key, "startup-bench-pw", salt, limits);
    } catch (const CException&) {
        std::fprintf(stderr, "sealed_key_derivation: the derivation got no memory\n");
        return 1;
    }
    const long long cpu1 = NowUs(CLOCK_PROCESS_CPUTIME_ID);
    const long long wall1 = NowUs(CLOCK_MONOTONIC);
    std::printf("derive_us=%lld cpu_us=%lld ops=%u mem_kib=%u\n", wall1 - wall0, cpu1 - cpu0,
                limits.m_nOpsLimit, limits.m_nMemLimitKiB);
    return 0;
}
