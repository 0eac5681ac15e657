// The balance simulator's pace: one greedy player for an hour of game time without drawing
// (the goal: at most 5 s of one core, 720× real time), and the same player's first ten
// minutes, for quick comparisons.

#include <benchmark/benchmark.h>

#include "app/sim/BotPlayer.h"

namespace {

void BM_GreedyPlayerGameMinutes(benchmark::State& state) {
    const quox::sim::BotStyle& style = *quox::sim::FindBotStyle("greedy");
    quox::sim::PlayOptions options;
    options.minutes = static_cast<double>(state.range(0));
    for (auto _ : state) {
        const quox::sim::PlayerRun run = quox::sim::PlayOne(style, options, 0, nullptr);
        benchmark::DoNotOptimize(run.samples.size());
    }
    state.counters["game_min_per_s"] = benchmark::Counter(
        static_cast<double>(state.range(0)) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GreedyPlayerGameMinutes)->Arg(10)->Arg(60)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
