#pragma once
// What the benchmark programs' main() functions share: a fresh folder of
// their own for the files they write, and the run of the benchmarks the
// command line selects.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A new folder PREFIX.XXXXXX under $TMPDIR (else /tmp); empty, with a word on
// standard error, when none could be made.
inline std::filesystem::path MakeScratchFolder(const char* prefix) {
    std::string tmpl = (std::filesystem::temp_directory_path() / prefix).string() + ".XXXXXX";
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return {};
    }
    return tmpl;
}

// The folder and all in it gone.
inline void RemoveScratchFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// Runs the benchmarks the arguments select; main's status: 1 for an argument
// it does not know.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int rc = 0;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        rc = 1;
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return rc;
}
