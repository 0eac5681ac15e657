// The cost of saving and loading the player record: one SavePlayerData of a full board with
// a long money history (goal: under 0.3 ms whatever the history), how it grows with the history,
// and the read of the same record as LoadPlayerData does it.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "save/DataManager.h"

namespace {

using quox::DataManager;

// A player well into the game: 12 board cells, feature records, and records history lines
// gained as the game adds them (the record keeps the newest PlayerData::MaxRedRecords).
void FillPlayer(quox::PlayerData& p, int records) {
    p.IsNewPlayer = false;
    p.Money = 123'456'789;
    p.ItemDatas.clear();
    for (int i = 0; i < 12; ++i)
        p.ItemDatas.push_back({i, {i, quox::ItemType::Item, 1 + i * 5, 0}});
    p.RedRecordList.clear();
    p.RedRecordList.reserve(static_cast<size_t>(records));
    for (int i = 0; i < records; ++i)
        p.AddRedRecord({"2026-03-10", 100.0f + 0.37f * static_cast<float>(i), 1 + i % 17});
    p.TaskData.Tasks = {{"t1", 3, false}, {"t2", 10, true}, {"t3", 7, false}};
    p.SignData.SignTimeList = {"2026-03-08", "2026-03-09", "2026-03-10"};
    p.WithDrawData.WithDrawRecordList.assign(
        20, quox::RedPocketRecord("2026-03-09 10:00:00", -0.3f, 10));
}

// A data manager (outside any world) on a store, with its records made and filled.
struct SaveSetup {
    std::unique_ptr<quox::IKeyValueStore> store;
    std::unique_ptr<DataManager> manager;
    std::string path;

    SaveSetup(bool sqlite, int records) {
        quox::Log::SetSink(nullptr);
        if (sqlite) {
            path = (std::filesystem::temp_directory_path() /
                    ("quox-save-bench-" + std::to_string(getpid()) + ".db"))
                       .string();
            store = quox::SqliteStore::Open(path);
        } else {
            store = std::make_unique<quox::MemoryStore>();
        }
        manager = std::make_unique<DataManager>(store.get());
        manager->Init();
        FillPlayer(*manager->PlayerData(), records);
        manager->SavePlayerData();
    }
    ~SaveSetup() {
        manager.reset();
        store.reset();
        if (!path.empty()) {
            for (const char* suffix : {"", "-wal", "-shm"})
                std::filesystem::remove(path + suffix);
        }
        quox::Log::ResetSink();
    }
};

void ReportSize(benchmark::State& state, SaveSetup& setup) {
    const std::string stored = setup.store->GetString(DataManager::PlayerKey).value_or("");
    state.counters["stored_bytes"] = static_cast<double>(stored.size());
    state.counters["history_lines"] =
        static_cast<double>(setup.manager->PlayerData()->RedRecordList.size());
}

void BM_SavePlayerData_Memory(benchmark::State& state) {
    SaveSetup setup(false, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.manager->SavePlayerData());
    ReportSize(state, setup);
}
// 0, 10, 100, 1000 (the goal case) and 10000 history records.
BENCHMARK(BM_SavePlayerData_Memory)
    ->Arg(0)
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Unit(benchmark::kMicrosecond);

void BM_SavePlayerData_Sqlite(benchmark::State& state) {
    SaveSetup setup(true, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.manager->SavePlayerData());
    ReportSize(state, setup);
}
BENCHMARK(BM_SavePlayerData_Sqlite)->Arg(1000)->Arg(0)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The steps of one save, apart: the JSON text (streamed, as saves write it, and through a
// document for comparison), then cipher and Base64.
void BM_SaveStep_Json(benchmark::State& state) {
    SaveSetup setup(false, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quox::ToSaveText(*setup.manager->PlayerData()));
}
BENCHMARK(BM_SaveStep_Json)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SaveStep_JsonDocument(benchmark::State& state) {
    SaveSetup setup(false, static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(quox::ToJsonText(*setup.manager->PlayerData()));
}
BENCHMARK(BM_SaveStep_JsonDocument)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SaveStep_Encrypt(benchmark::State& state) {
    SaveSetup setup(false, static_cast<int>(state.range(0)));
    const std::string json = quox::ToJsonText(*setup.manager->PlayerData());
    for (auto _ : state)
        benchmark::DoNotOptimize(setup.manager->encrypt(json));
}
BENCHMARK(BM_SaveStep_Encrypt)->Arg(1000)->Unit(benchmark::kMicrosecond);

// What LoadPlayerData does with a stored record: read it, decipher it, parse it.
void BM_LoadPlayerData(benchmark::State& state) {
    SaveSetup setup(false, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const std::optional<std::string> stored = setup.store->GetString(DataManager::PlayerKey);
        const std::optional<std::string> text = setup.manager->decrypt(*stored);
        benchmark::DoNotOptimize(quox::FromJsonText<quox::PlayerData>(*text));
    }
}
BENCHMARK(BM_LoadPlayerData)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A whole start: both records loaded, the daily refresh, both saved again.
void BM_Init_Sqlite(benchmark::State& state) {
    SaveSetup setup(true, static_cast<int>(state.range(0)));
    for (auto _ : state)
        setup.manager->Init();
}
BENCHMARK(BM_Init_Sqlite)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
