// The board's two player actions at full cost, on the shipped tables with a registered data
// manager (every change is enciphered and saved, as on the phone): a drag-and-merge cycle of
// two level-3 heroes up to level 4 showing after the merge effect, and a buy into the last
// free cell of the board. The scene holds the board only; the chance rolls of the hero table
// are off so that every iteration does the same work.

#include <benchmark/benchmark.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "board/PackageGrid.h"
#include "board/PackageItem.h"
#include "board/PackageItemContainer.h"
#include "platform/Assets.h"
#include "platform/Button.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace {

using namespace quox;

constexpr float kDt = 1.0f / 60;

// The shipped tables, with the hero table's ad and pop-up chances at zero and no energy bonus.
void LoadTables() {
    TableManager::Init(false);
    std::optional<TextAsset> heroes = Assets::LoadText("Config", "Hero");
    std::optional<TextAsset> settings = Assets::LoadText("Config", "Config");
    if (!heroes || !settings) {
        return;
    }
    nlohmann::json rows = nlohmann::json::parse(heroes->text);
    for (nlohmann::json& row : rows) {
        row["BuyFSAdRate"] = 0;
        row["MergeFSAdPro"] = 0;
        row["MergeRedPocketPro"] = 0;
    }
    TableManager::RefreshTbl("Hero", rows.dump());
    nlohmann::json keys = nlohmann::json::parse(settings->text);
    for (nlohmann::json& row : keys) {
        if (row["key"] == "FreeEnergy") {
            row["value"] = "-1";
        }
    }
    TableManager::RefreshTbl("Config", keys.dump());
}

// A world with a loaded player and the board started.
struct BoardWorld {
    BoardWorld() {
        Log::SetSink(nullptr);
        Random::Seed(11);
        LoadTables();
        world.SetScreenSize(720, 1280);
        DataManager& manager = world.PersistentRoot().Add<DataManager>(&store);
        manager.Init();
        player = manager.PlayerData();
        player->InGuide = false;
        player->Level = 5;
        player->Energy = 10;
        ctx.data = &manager;
        world.RegisterScene("main",
                            [this](Node& root) { grid = &root.Add<PackageGrid>(ctx, nullptr); });
        world.LoadScene("main");
        world.Step(kDt);
    }
    ~BoardWorld() { Log::ResetSink(); }

    PackageItem& Cell(int i) { return *grid->Cells[static_cast<size_t>(i)]; }
    // Puts content into cell i of the board and draws it.
    void Put(int i, BoardCell content) {
        grid->Container().EditBoard()[i] = content;
        grid->Container().Draw(i);
    }
    // The money history grows with every merge; keep the saved record the same size.
    void Trim() { player->RedRecordList.clear(); }

    MemoryStore store;
    GameContext ctx;
    World world;
    PlayerData* player = nullptr;
    PackageGrid* grid = nullptr;
};

void BM_DragAndMergeCycle(benchmark::State& state) {
    BoardWorld board;
    World& world = board.world;
    for (auto _ : state) {
        state.PauseTiming();
        board.Trim();
        for (int i = 0; i < PackageGrid::CellCount; ++i) {
            board.Put(i, i < 6 ? BoardCell::Hero(6 + i) : BoardCell{});
        }
        board.Put(9, BoardCell::Hero(3));
        board.Put(10, BoardCell::Hero(3));
        world.Step(PackageGrid::DragGuardSeconds);  // the previous drag's guard is over
        const Vec2 from = world.WorldToScreen(board.Cell(9).WorldPosition());
        const Vec2 to = world.WorldToScreen(board.Cell(10).WorldPosition());
        state.ResumeTiming();

        world.PointerDown(from);
        world.Step(kDt);
        world.PointerMove((from + to) * 0.5f);
        world.Step(kDt);
        world.PointerMove(to);
        world.Step(kDt);
        world.PointerUp(to);
        world.Step(kDt);
        while (board.Cell(10).PlayingEff()) {
            world.Step(kDt);
        }
        benchmark::DoNotOptimize(board.Cell(10).Level);
    }
    if (board.Cell(10).Level != 4 || board.Cell(9).CurrentType != ItemType::Cell) {
        state.SkipWithError("the merge did not happen");
    }
}
BENCHMARK(BM_DragAndMergeCycle)->Unit(benchmark::kMicrosecond);

void BM_BuyIntoTheLastFreeCell(benchmark::State& state) {
    BoardWorld board;
    for (int i = 0; i < PackageGrid::CellCount - 1; ++i) {
        board.Put(i, BoardCell::Hero(1 + i));
    }
    PackageItemContainer& container = board.grid->Container();
    for (auto _ : state) {
        state.PauseTiming();
        board.Put(11, {});
        board.player->Energy = 10;
        state.ResumeTiming();
        board.grid->OnClickBuyBtn();
    }
    if (container.CheckPackageEmpty()) {
        state.SkipWithError("the buy did not fill the board");
    }
}
BENCHMARK(BM_BuyIntoTheLastFreeCell)->Unit(benchmark::kMicrosecond);

}  // namespace
