#pragma once
// Shared fixture pieces of the save tests: small tables, a host that records its calls,
// hooks that record the screens asked for, and a world holding a registered DataManager.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "tables/TableManager.h"

namespace quox::save_test {

// A host that answers getVersion and records the calls the records make.
class RecordingHost final : public IHost {
public:
    int version = 7;
    std::vector<std::string> registered;
    std::vector<int> levels;
    std::vector<float> redPockets;

    int getAppID() override { return 0; }
    int getSubAppID() override { return 0; }
    std::string getSubPackID() override { return ""; }
    int getChannelId() override { return 0; }
    int getAnalyticChannelId() override { return 0; }
    std::string getPackageName() override { return ""; }
    std::string getDeviceUDID() override { return ""; }
    std::string getGameId() override { return ""; }
    int getVersion() override { return version; }
    bool checkID() override { return false; }
    bool checkUpdate() override { return false; }
    bool checkAudit() override { return false; }
    std::string auditTime() override { return ""; }
    std::string getVersionURL() override { return ""; }
    void clickLogin() override {}
    void SDKRegister(const std::string& playerId) override { registered.push_back(playerId); }
    void SDKLogin(const std::string&) override {}
    void gameEntrance() override {}
    void levelUp(int level) override { levels.push_back(level); }
    void getRedPocket(float amount) override { redPockets.push_back(amount); }
    void guide(int) override {}
    void uiEvent(const std::string&, const std::string&) override {}
    void playVideoAd(int) override {}
    void playFullScreen() override {}
    void showFeedAd() override {}
    void closeFeedAd() override {}
    void showBannerAd() override {}
    void closeBannerAd() override {}
    void showInteractionAd() override {}
    void showRecommendationList() override {}
    void wLogin() override {}
    void OpenURL(const std::string&) override {}
    void Quit() override {}
    void DeliverCallbacks() override {}
};

// Loads a table from its JSON array text, failing the test when it does not parse.
inline void Table(std::string_view name, std::string_view json) {
    ASSERT_TRUE(TableManager::RefreshTbl(name, json)) << name;
}

// The settings table from key/value pairs.
inline void SettingsTable(const std::vector<std::pair<const char*, const char*>>& values) {
    std::string json = "[";
    for (const auto& [key, value] : values) {
        if (json.size() > 1)
            json += ",";
        json += "{\"key\":\"" + std::string(key) + "\",\"value\":\"" + value + "\"}";
    }
    Table("Config", json + "]");
}

// A world at a fixed clock with a registered DataManager on a memory store (or a given
// one), quiet logs captured, fresh tables and a fixed seed.
class SaveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        Random::Seed(42);
        TableManager::Clear();
        hooks.host = &host;
        hooks.showMoney = [this](MoneyPopup popup) { shown.push_back(std::move(popup)); };
        hooks.screenVisible = [this] { return screenVisible; };
        hooks.inAudit = [this] { return inAudit; };
    }
    void TearDown() override {
        world.reset();
        TableManager::Clear();
        Random::Unseed();
        Log::ResetSink();
    }

    // Creates the registered data manager on store (the memory store by default).
    DataManager& Manager(IKeyValueStore* on = nullptr) {
        if (!world)
            world = std::make_unique<World>();
        DataManager& manager = world->PersistentRoot().Add<DataManager>(on ? on : &store, hooks);
        return manager;
    }
    // The deciphered text under key.
    std::string Stored(DataManager& manager, const std::string& key) {
        std::optional<std::string> cipher = store.GetString(key);
        if (!cipher)
            return "";
        return manager.decrypt(*cipher).value_or("<undecipherable>");
    }

    ManualClock clock{DateTime::From(2026, 3, 10, 9, 30, 0)};
    ScopedClock scopedClock{clock};
    LogCapture log;
    MemoryStore store;
    RecordingHost host;
    SaveHooks hooks;
    std::vector<MoneyPopup> shown;
    bool screenVisible = false;
    bool inAudit = false;
    std::unique_ptr<World> world;
};

}  // namespace quox::save_test
