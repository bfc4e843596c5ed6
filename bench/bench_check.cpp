// CHECK's round trip to the agent: connect, peer check, one answer, close.
// Each call is timed on its own, so the median and the 99th percentile of
// single calls are reported beside Google Benchmark's mean.

#include "login_api/Login.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void ReportPercentiles(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        const auto i = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1));
        return samples[i];
    };
    state.counters["median_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = samples.back();
}

void RoundTrips(benchmark::State& state, const char* expectedUser) {
    std::vector<double> samples;
    samples.reserve(1 << 16);
    char user[kLoginBufferSize];
    char password[kLoginBufferSize];
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CHECK(user, password);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(user);
        samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    if (std::strcmp(user, expectedUser) != 0)
        state.SkipWithError("CHECK did not return the expected user name");
    ReportPercentiles(state, samples);
}

// A program in login mode holds the pair.
void BM_CheckStoredPair(benchmark::State& state) {
    RoundTrips(state, "bench-user");
}

// Nobody is logged in: the socket folder exists but no server answers.
void BM_CheckNothingStored(benchmark::State& state) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string old = saved ? saved : "";
    const std::string empty = old + "/empty";
    std::filesystem::create_directory(empty);
    std::filesystem::create_directory(empty + "/quorvane");
    std::filesystem::permissions(empty + "/quorvane", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", empty.c_str(), 1);
    RoundTrips(state, "");
    setenv("XDG_RUNTIME_DIR", old.c_str(), 1);
}

BENCHMARK(BM_CheckStoredPair)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CheckNothingStored)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    char templ[] = "/tmp/qvlogin-bench-XXXXXX";
    if (!mkdtemp(templ))
        return 1;
    setenv("XDG_RUNTIME_DIR", templ, 1);

    // The program in login mode is a child of its own, so every CHECK below
    // crosses between processes as it does between two editors.
    int hold[2];
    if (pipe(hold) != 0)
        return 1;
    const pid_t server = fork();
    if (server == 0) {
        close(hold[1]);
        CString strUser("bench-user"), strPassword("bench-password");
        LOGIN(strUser, strPassword);
        char c;
        while (read(hold[0], &c, 1) > 0) {
        }
        LOGOUT();
        _exit(0);
    }
    close(hold[0]);
    char user[kLoginBufferSize], password[kLoginBufferSize];
    for (int i = 0; i < 500; ++i) {
        CHECK(user, password);
        if (user[0])
            break;
        usleep(10000);
    }
    int rc = 0;
    if (!user[0]) {
        std::fprintf(stderr, "the agent did not start\n");
        rc = 1;
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    close(hold[1]);
    waitpid(server, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(templ, ec);
    return rc;
}
