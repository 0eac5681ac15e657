// Loading every shipped table and both language texts as the boot does, beside what
// nlohmann/json alone needs to parse the same bytes (the ratio is the goal: ≤ 2×).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/JsonRecord.h"
#include "tables/ByteReader.h"
#include "tables/TableManager.h"

namespace {

struct ShippedTexts {
    std::vector<quox::TextAsset> tables;  // every table asset of the main folder
    std::vector<quox::TextAsset> texts;   // Text and Text_Audit
};

const ShippedTexts& Shipped() {
    static const ShippedTexts shipped = [] {
        ShippedTexts all;
        for (quox::TextAsset& asset : quox::Assets::LoadAll("Config")) {
            if (asset.name == "Text" || asset.name == "Text_Audit") {
                all.texts.push_back(std::move(asset));
            } else {
                all.tables.push_back(std::move(asset));
            }
        }
        return all;
    }();
    return shipped;
}

void BM_BootLoadTablesAndTexts(benchmark::State& state) {
    const ShippedTexts& shipped = Shipped();
    int64_t bytes = 0;
    for (const auto& asset : shipped.tables)
        bytes += static_cast<int64_t>(asset.text.size());
    for (const auto& asset : shipped.texts)
        bytes += static_cast<int64_t>(asset.text.size());
    for (auto _ : state) {
        quox::TableManager::Clear();
        for (const auto& asset : shipped.tables)
            quox::TableManager::GetDataFromJson(asset);
        for (const auto& asset : shipped.texts) {
            auto dictionary = quox::ByteReader(asset).ReadDictionary();
            benchmark::DoNotOptimize(dictionary);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_BootLoadTablesAndTexts)->Unit(benchmark::kMicrosecond);

// The floor: nlohmann::json::parse of the table texts alone (the texts are not JSON, so
// their bytes are not part of it).
void BM_JsonParseOnly(benchmark::State& state) {
    const ShippedTexts& shipped = Shipped();
    int64_t bytes = 0;
    for (const auto& asset : shipped.tables)
        bytes += static_cast<int64_t>(asset.text.size());
    for (auto _ : state) {
        for (const auto& asset : shipped.tables) {
            auto document = nlohmann::json::parse(asset.text);
            benchmark::DoNotOptimize(document);
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_JsonParseOnly)->Unit(benchmark::kMicrosecond);

// Both in turn in every iteration; the counter "ratio" is boot time over parse time.
void BM_BootOverParseRatio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const ShippedTexts& shipped = Shipped();
    std::chrono::duration<double> boot{0};
    std::chrono::duration<double> parse{0};
    for (auto _ : state) {
        const auto start = Clock::now();
        quox::TableManager::Clear();
        for (const auto& asset : shipped.tables)
            quox::TableManager::GetDataFromJson(asset);
        for (const auto& asset : shipped.texts) {
            auto dictionary = quox::ByteReader(asset).ReadDictionary();
            benchmark::DoNotOptimize(dictionary);
        }
        const auto middle = Clock::now();
        for (const auto& asset : shipped.tables) {
            auto document = nlohmann::json::parse(asset.text);
            benchmark::DoNotOptimize(document);
        }
        const auto end = Clock::now();
        boot += middle - start;
        parse += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.counters["ratio"] = parse.count() > 0 ? boot.count() / parse.count() : 0.0;
}
BENCHMARK(BM_BootOverParseRatio)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
