// quox-server under load on loopback, driven by the load client quox-bench-load in a process
// of its own: 64 keep-alive connections, 64 players on each, sending "addadcount" (session
// lookup, decipher, JSON, a store write, enciphered reply, one log line) as fast as the
// replies come, set beside the same servers answering a constant reply of the same shape
// (enciphered once), which the client deciphers and reads alike. So many players that most
// reports take the normal branch (a coin added), not the refusal of the day's cap; the share
// is reported. Two set-ups: one server on SQLite, and four servers on one PostgreSQL database
// (a throw-away cluster) with the connections spread over them. Reported for each:
// requests per second and p99 of both requests, their ratio and the servers' CPU time per
// request. Each phase is bounded in time and count.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/JsonRecord.h"
#include "server/PostgresCluster.h"
#include "server/ServerProcess.h"

#ifndef QUOX_BENCH_LOAD_BINARY
#define QUOX_BENCH_LOAD_BINARY QUOX_BINARY_DIR "/quox-bench-load"
#endif

namespace {

using quox::server_test::ServerProcess;
using quox::server_test::TempDir;

constexpr int kConnections = 64;
constexpr int kPlayersPerConnection = 64;  // 4,096 players: 200,000 reports below the cap
constexpr double kPhaseSeconds = 3.0;

// What the load client measured, or none (error set) when it failed.
std::optional<quox::Json> RunLoad(const std::vector<std::unique_ptr<ServerProcess>>& servers,
                                  const std::string& request, const std::string& tag,
                                  const TempDir& dir, std::string* error) {
    std::vector<std::string> args{QUOX_BENCH_LOAD_BINARY,
                                  "--request",
                                  request,
                                  "--connections",
                                  std::to_string(kConnections),
                                  "--players",
                                  std::to_string(kPlayersPerConnection),
                                  "--seconds",
                                  std::to_string(kPhaseSeconds),
                                  "--tag",
                                  tag};
    for (const auto& server : servers) {
        args.insert(args.end(), {"--port", std::to_string(server->Port()), "--server-pid",
                                 std::to_string(server->Pid())});
    }
    const std::string out = dir.File(tag + ".out");
    const std::string err = dir.File(tag + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv = quox::server_test::detail::Argv(args);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        *error = "cannot start " + args[0];
        return std::nullopt;
    }
    const int exit = quox::server_test::detail::WaitFor(pid, 120);
    if (exit == -1) {
        kill(pid, SIGKILL);
        quox::server_test::detail::WaitFor(pid, 5);
    }
    quox::Json result = quox::Json::parse(quox::server_test::ReadWholeFile(out), nullptr, false);
    if (exit != 0 || !result.is_object()) {
        *error = "the load client failed: " + quox::server_test::ReadWholeFile(err);
        return std::nullopt;
    }
    return result;
}

// Servers on SQLite (one) or on a PostgreSQL database of a throw-away cluster (four), with the
// constant reply; none, with error set, when they cannot be started.
std::vector<std::unique_ptr<ServerProcess>> StartServers(bool postgres, const TempDir& dir,
                                                         std::string* error) {
    std::vector<std::string> args{
        "--bench-endpoint", "--ad-gap-seconds",      "0", "--connects-per-minute", "0",
        "--log-file",       dir.File("requests.log")};
    int instances = 1;
    if (postgres) {
        quox::server_test::PostgresCluster* cluster =
            quox::server_test::PostgresCluster::Shared(error);
        if (cluster == nullptr) {
            return {};
        }
        const std::string db = cluster->NewDatabase(error);
        if (db.empty()) {
            return {};
        }
        // A connection per thread and instance: 64 within the cluster's 100.
        args.insert(args.end(), {"--db", db, "--identity-db", dir.File("identity.db"), "--hash-key",
                                 "bench-hashing-key-0123", "--threads", "16"});
        instances = 4;
    } else {
        args.insert(args.end(), {"--db", dir.File("bench.db"), "--threads", "64"});
    }
    std::vector<std::unique_ptr<ServerProcess>> servers;
    for (int i = 0; i < instances; ++i) {
        auto server =
            ServerProcess::Start(args, dir.File("server" + std::to_string(i) + ".err"), error);
        if (!server) {
            return {};
        }
        servers.push_back(std::move(server));
    }
    return servers;
}

void BM_ServerAddAdCountVsConstant(benchmark::State& state, bool postgres) {
    TempDir dir;
    std::string error;
    std::vector<std::unique_ptr<ServerProcess>> servers = StartServers(postgres, dir, &error);
    if (servers.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        std::optional<quox::Json> fixed = RunLoad(servers, "constant", "constant", dir, &error);
        std::optional<quox::Json> work =
            fixed ? RunLoad(servers, "addadcount", "reports", dir, &error) : std::nullopt;
        if (!work) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double fixedRps = (*fixed)["rps"];
        const double workRps = (*work)["rps"];
        state.counters["instances"] = static_cast<double>(servers.size());
        state.counters["constant_rps"] = fixedRps;
        state.counters["constant_p99_ms"] = (*fixed)["p99_ms"];
        state.counters["addadcount_rps"] = workRps;
        state.counters["addadcount_p99_ms"] = (*work)["p99_ms"];
        state.counters["ratio"] = fixedRps > 0 ? workRps / fixedRps : 0;
        state.counters["normal_share"] = (*work)["normal_share"];
        state.counters["constant_cpu_us"] = (*fixed)["server_cpu_us"];
        state.counters["addadcount_cpu_us"] = (*work)["server_cpu_us"];
        state.counters["failures"] =
            (*fixed)["failures"].get<double>() + (*work)["failures"].get<double>();
    }
}
BENCHMARK_CAPTURE(BM_ServerAddAdCountVsConstant, sqlite, false)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ServerAddAdCountVsConstant, postgresql_4, true)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
