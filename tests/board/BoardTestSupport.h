#pragma once
// The board tests' fixture: the shipped tables (with the chance rolls of the hero table
// switched off unless a test turns them on), a registered DataManager on a store that counts
// the player saves, the view manager with recording screens, the toast, the text service,
// a recording battle lane and a main screen that holds its fly-in red packets, handed to the
// board in its context — and the board itself, driven by pointer input through the world.

#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/IBoardLane.h"
#include "ui/GameContext.h"
#include "ui/IBoardMainPage.h"
#include "board/PackageGrid.h"
#include "board/PackageItem.h"
#include "board/PackageItemContainer.h"
#include "platform/Assets.h"
#include "platform/Clock.h"
#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Widgets.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"
#include "online/DefaultUiHostBridge.h"
#include "online/IUiHostBridge.h"
#include "ui/LocalizationManager.h"
#include "ui/TipsView.h"
#include "ui/UIBase.h"
#include "ui/UIManager.h"

namespace quox::board_test {

// A memory store that counts the writes of the player record.
class CountingStore final : public IKeyValueStore {
public:
    int playerWrites = 0;
    std::optional<std::string> GetString(std::string_view key) override {
        return _inner.GetString(key);
    }
    std::optional<int> GetInt(std::string_view key) override { return _inner.GetInt(key); }
    bool SetString(std::string_view key, std::string_view value) override {
        if (key == DataManager::PlayerKey) {
            ++playerWrites;
        }
        return _inner.SetString(key, value);
    }
    bool SetInt(std::string_view key, int value) override { return _inner.SetInt(key, value); }
    bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
    bool DeleteKey(std::string_view key) override { return _inner.DeleteKey(key); }
    std::vector<std::string> Keys() override { return _inner.Keys(); }

private:
    MemoryStore _inner;
};

// The lane: the level shown in each slot (absent = hidden) and every call in order.
class RecordingLane final : public IBoardLane {
public:
    std::map<int, int> shown;
    std::vector<std::string> calls;
    void GenerateHero(int index, int level) override {
        shown[index] = level;
        calls.push_back("GenerateHero " + std::to_string(index) + " " + std::to_string(level));
    }
    void HideHero(int index) override {
        shown.erase(index);
        calls.push_back("HideHero " + std::to_string(index));
    }
    void LevelUpHero(int index) override {
        ++shown[index];
        calls.push_back("LevelUpHero " + std::to_string(index));
    }
    // The level of slot index, 0 when hidden.
    int Slot(int index) const {
        const auto it = shown.find(index);
        return it == shown.end() ? 0 : it->second;
    }
};

// The main screen: keeps each fly-in until the test lands it, records the jumps.
class HoldingMainPage final : public IBoardMainPage {
public:
    struct Flight {
        Vec2 start;
        std::function<void()> onFinished;
    };
    std::vector<Flight> flights;
    std::vector<std::pair<int64_t, EGetMoneyType>> jumps;
    void GenerateFlyRed(Vec2 start, std::function<void()> onFinished) override {
        flights.push_back({start, std::move(onFinished)});
    }
    void ShowJumpMoney(int64_t add, EGetMoneyType type, bool addMoney) override {
        EXPECT_FALSE(addMoney);
        jumps.emplace_back(add, type);
    }
    // Lands every packet in flight.
    void LandAll() {
        std::vector<Flight> landing;
        landing.swap(flights);
        for (Flight& f : landing) {
            if (f.onFinished) {
                f.onFinished();
            }
        }
    }
};

// One screen asked for, with its parameters.
struct ShownUI {
    std::string name;
    UIParams parameters;
};

// A screen that records every showing.
class RecordingScreen final : public UIBase {
public:
    RecordingScreen(std::string name, std::vector<ShownUI>* journal)
        : UIBase(std::move(name)), _journal(journal) {}
    void OnEnter(const UIParams& obj) override { _journal->push_back({Name(), obj}); }

private:
    std::vector<ShownUI>* _journal;
};

// The screens the board opens.
inline const std::vector<std::string> kBoardScreens = {"ui_tipsView", "ui_getFreeEnergy",
                                                       "ui_getEnergy", "ui_getmoney"};

// Rewrites a shipped table: change edits each record of the JSON array.
inline void PatchTable(const std::string& name,
                       const std::function<void(nlohmann::json&)>& change) {
    std::optional<TextAsset> asset = Assets::LoadText("Config", name);
    ASSERT_TRUE(asset) << name;
    nlohmann::json rows = nlohmann::json::parse(asset->text);
    for (nlohmann::json& row : rows) {
        change(row);
    }
    ASSERT_TRUE(TableManager::RefreshTbl(name, rows.dump())) << name;
}

class BoardFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        Random::Seed(7);
        TableManager::Init(false);
        // No chance rolls unless a test asks for them.
        PatchHeroes([](nlohmann::json& row) {
            row["BuyFSAdRate"] = 0;
            row["MergeFSAdPro"] = 0;
            row["MergeRedPocketPro"] = 0;
        });
        SetSettings({{"FreeEnergy", "-1"}});
        for (const std::string& name : kBoardScreens) {
            UIManager::Unregister(name);
            UIManager::Register(
                name, [this, name] { return std::make_unique<RecordingScreen>(name, &shown); });
        }
        ctx.bridge = &bridge;
        ctx.boardPage = &page;
    }

    void TearDown() override {
        world.reset();
        for (const std::string& name : kBoardScreens) {
            UIManager::Unregister(name);
        }
        TableManager::Clear();
        Random::Unseed();
        Log::ResetSink();
    }

    // Rewrites every row of the hero table, after the test's earlier changes.
    void PatchHeroes(std::function<void(nlohmann::json&)> change) {
        heroPatches.push_back(std::move(change));
        PatchTable("Hero", [this](nlohmann::json& row) {
            for (const auto& patch : heroPatches) {
                patch(row);
            }
        });
    }
    // Sets settings (key → value text) over the shipped ones, keeping the test's earlier ones.
    void SetSettings(const std::map<std::string, std::string>& values) {
        for (const auto& [key, value] : values) {
            settings[key] = value;
        }
        std::optional<TextAsset> asset = Assets::LoadText("Config", "Config");
        ASSERT_TRUE(asset);
        nlohmann::json rows = nlohmann::json::parse(asset->text);
        for (const auto& [key, value] : settings) {
            bool found = false;
            for (nlohmann::json& row : rows) {
                if (row["key"] == key) {
                    row["value"] = value;
                    found = true;
                }
            }
            if (!found) {
                rows.push_back({{"key", key}, {"value", value}, {"desc", ""}});
            }
        }
        ASSERT_TRUE(TableManager::RefreshTbl("Config", rows.dump()));
    }

    // Loads a new player, lets prepare change it, then opens the scene with the board and
    // runs the first frame (the board starts).
    void Start(const std::function<void(PlayerData&)>& prepare = nullptr) {
        world = std::make_unique<World>();
        world->SetScreenSize(720, 1280);
        DataManager& manager = world->PersistentRoot().Add<DataManager>(&store);
        manager.Init();
        data = &manager;
        ctx.data = &manager;
        PlayerData& p = *manager.PlayerData();
        p.InGuide = false;
        p.Level = 5;
        p.Energy = 30;
        if (prepare) {
            prepare(p);
        }
        world->RegisterScene("main", [this](Node& root) {
            ctx.texts = &root.Add<LocalizationManager>();
            ctx.ui = &root.Add<UIManager>();
            ctx.tips = &root.Add<TipsView>();
            grid = &root.Add<PackageGrid>(ctx, &lane);
        });
        world->LoadScene("main");
        world->Step(kDt);
    }

    // A board saved with these cells (index → kind and level), set before the board starts.
    static std::function<void(PlayerData&)> WithCells(
        std::map<int, std::pair<ItemType, int>> cells,
        std::function<void(PlayerData&)> more = nullptr) {
        return [cells = std::move(cells), more = std::move(more)](PlayerData& p) {
            for (const auto& [index, content] : cells) {
                ItemData item;
                item.Index = index;
                item.ItemType = content.first;
                item.Level = content.second;
                p.ItemDatas.push_back(PackageData{index, item});
            }
            if (more) {
                more(p);
            }
        };
    }

    PlayerData& Player() { return *data->PlayerData(); }
    PackageItemContainer& Container() { return grid->Container(); }
    PackageItem& Cell(int index) { return *grid->Cells.at(static_cast<size_t>(index)); }
    // "Item:3", "Cell:0", … of a cell on the board.
    std::string CellText(int index) { return Describe(Cell(index).CurrentType, Cell(index).Level); }
    static std::string Describe(ItemType type, int level) {
        static const char* names[] = {"Cell", "Item", "Bag", "Box"};
        return std::string(names[static_cast<int>(type)]) + ":" + std::to_string(level);
    }
    // The player record as last saved.
    PlayerData Saved() {
        std::optional<std::string> cipher = store.GetString(DataManager::PlayerKey);
        EXPECT_TRUE(cipher);
        std::optional<std::string> text = data->decrypt(cipher.value_or(""));
        EXPECT_TRUE(text);
        std::optional<PlayerData> saved = FromJsonText<PlayerData>(text.value_or(""));
        EXPECT_TRUE(saved);
        return saved.value_or(PlayerData{});
    }
    // "Item:3" of the saved entry of a cell ("none" without one).
    std::string SavedCell(const PlayerData& saved, int index) {
        for (const PackageData& entry : saved.ItemDatas) {
            if (entry.index == index) {
                return Describe(entry.itemData.ItemType, entry.itemData.Level);
            }
        }
        return "none";
    }

    // Runs frames of dt until seconds of game time have passed.
    void Run(float seconds, float dt = kDt) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world->Step(dt);
        }
    }
    // Forgets every saved record (a fresh device).
    void ClearStore() {
        for (const std::string& key : store.Keys()) {
            store.DeleteKey(key);
        }
    }
    Vec2 ScreenOf(const Node& node) { return world->WorldToScreen(node.WorldPosition()); }
    // Presses on from, drags to the world point to, and releases there: one frame each.
    void DragTo(const Node& from, Vec2 toWorld) {
        const Vec2 start = ScreenOf(from);
        world->PointerDown(start);
        world->Step(kDt);
        world->PointerMove(start + Vec2{0, 20});
        world->Step(kDt);
        world->PointerMove(world->WorldToScreen(toWorld));
        world->Step(kDt);
        world->PointerUp(world->WorldToScreen(toWorld));
        world->Step(kDt);
    }
    // The same, after waiting out the guard of the previous drag.
    void Drag(int from, int to) {
        Run(PackageGrid::DragGuardSeconds);
        DragTo(Cell(from), Cell(to).WorldPosition());
    }
    // Presses and releases on a node.
    void Tap(const Node& node) {
        world->PointerDown(ScreenOf(node));
        world->PointerUp(ScreenOf(node));
        world->Step(kDt);
    }
    // The screens asked for with that name.
    std::vector<ShownUI> ShownNamed(const std::string& name) const {
        std::vector<ShownUI> found;
        for (const ShownUI& s : shown) {
            if (s.name == name) {
                found.push_back(s);
            }
        }
        return found;
    }
    // Closes the visible screen (as its close button would).
    void CloseScreen() { UIManager::Instance()->CloseUI(); }

    static constexpr float kDt = 1.0f / 60;
    std::map<std::string, std::string> settings;
    std::vector<std::function<void(nlohmann::json&)>> heroPatches;
    ManualClock clock{DateTime::From(2026, 3, 10, 9, 30, 0)};
    ScopedClock scopedClock{clock};
    LogCapture log;
    CountingStore store;
    DefaultUiHostBridge bridge;
    RecordingLane lane;
    HoldingMainPage page;
    // The services handed to the board (no SDK, sprites or sounds: their neutral answers).
    GameContext ctx;
    std::vector<ShownUI> shown;
    std::unique_ptr<World> world;
    DataManager* data = nullptr;
    PackageGrid* grid = nullptr;
};

}  // namespace quox::board_test
