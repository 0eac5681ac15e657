// The server soak at full length: 64 keep-alive connections of mixed requests (every request
// the game makes) against one quox-server on loopback for 60 seconds, the first 10 a warm-up.
// Reported: requests per second, p99 and longest latency, the errors (0 is the goal: every
// refusal but the due ones is one), the due refusals, and the server's resident memory at the
// end of the warm-up and at most afterwards (goal: within 10 %). The test suite runs the same
// soak for 15 seconds (tests/soak/ServerSoakTest.cpp).

#include <benchmark/benchmark.h>

#include "../tests/server/ServerSoak.h"

namespace {

void BM_ServerSoak(benchmark::State& state) {
    quox::server_test::SoakOptions options;
    options.seconds = 60;
    options.warmUpSeconds = 10;
    quox::server_test::TempDir dir;
    std::string error;
    auto server = quox::server_test::ServerProcess::Start(
        quox::server_test::SoakServerArgs(options, dir.File("soak.db"), dir.File("requests.log")),
        dir.File("server.err"), &error);
    if (!server) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        const quox::server_test::SoakResult result =
            quox::server_test::RunSoak(server->Port(), server->Pid(), options);
        state.counters["requests_per_s"] = static_cast<double>(result.requests) / options.seconds;
        state.counters["p99_ms"] = result.p99Ms;
        state.counters["max_ms"] = result.maxMs;
        state.counters["errors"] = static_cast<double>(result.errors);
        for (const auto& [kind, count] : result.deserved) {
            state.counters["due_" + kind] = static_cast<double>(count);
        }
        state.counters["rss_warm_kb"] = static_cast<double>(result.rssWarmKb);
        state.counters["rss_max_kb"] = static_cast<double>(result.rssMaxKb);
        state.counters["rss_growth"] =
            result.rssWarmKb > 0 ? static_cast<double>(result.rssMaxKb) / result.rssWarmKb - 1 : 0;
        for (const std::string& sample : result.errorSamples) {
            std::fprintf(stderr, "soak error: %s\n", sample.c_str());
        }
    }
}
BENCHMARK(BM_ServerSoak)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
