// Start-up as a player meets it: `quox --skip-boot` from its launch to its first presented
// frame (the "first frame presented" line), a whole process each time, on SDL's dummy drivers.
// Goal: at most 50 ms. Two cases: the first launch (no save yet) and a returning player
// (the save of an earlier run). Each iteration is a fresh process, so nothing stays warm in it
// but the system's file cache, as for a player.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "server/ServerProcess.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFirstFrame = "first frame presented";

// Launches the game with its saves under dataHome; the seconds to its first frame, or a
// negative value (with why) when it did not get there within ten seconds.
double SecondsToFirstFrame(const std::string& dataHome, std::string* why) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        *why = "no pipe";
        return -1;
    }
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("SDL_VIDEODRIVER=") && !entry.starts_with("SDL_AUDIODRIVER=") &&
            !entry.starts_with("XDG_DATA_HOME=")) {
            env.emplace_back(entry);
        }
    }
    env.emplace_back("SDL_VIDEODRIVER=dummy");
    env.emplace_back("SDL_AUDIODRIVER=dummy");
    env.push_back("XDG_DATA_HOME=" + dataHome);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = QUOX_BENCH_GAME_BINARY;
    std::string skipBoot = "--skip-boot";
    char* argv[] = {binary.data(), skipBoot.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        *why = "cannot start " + binary;
        return -1;
    }

    double seconds = -1;
    std::string seen;
    const auto deadline = start + std::chrono::seconds(10);
    while (seconds < 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;  // the game ended first
        seen.append(buffer, static_cast<size_t>(got));
        if (seen.find(kFirstFrame) != std::string::npos)
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    kill(pid, SIGKILL);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (seconds < 0)
        *why = "no first frame; the game said: " + seen.substr(0, 400);
    return seconds;
}

void Run(benchmark::State& state, bool returning) {
    const quox::server_test::TempDir home;  // the game's saves
    std::string why;
    if (home.Path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    if (returning && SecondsToFirstFrame(home.Path(), &why) < 0) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        if (!returning) {
            std::error_code ec;
            fs::remove_all(fs::path(home.Path()) / "quox", ec);
        }
        const double seconds = SecondsToFirstFrame(home.Path(), &why);
        if (seconds < 0) {
            state.SkipWithError(why.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void FirstLaunchToFirstFrame(benchmark::State& state) {
    Run(state, false);
}
void ReturningPlayerToFirstFrame(benchmark::State& state) {
    Run(state, true);
}

// One launch a repetition, so that the median and the fastest of 21 launches are reported.
void Launches(benchmark::internal::Benchmark* b) {
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(21)
        ->ReportAggregatesOnly(true)
        ->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        });
}

BENCHMARK(FirstLaunchToFirstFrame)->Apply(Launches);
BENCHMARK(ReturningPlayerToFirstFrame)->Apply(Launches);

}  // namespace
