#pragma once
// Shared pieces of the reward pop-up tests: a host whose reward videos succeed, fail or
// wait as the test says, and the game built on it (memory store, silent audio, fixed clock,
// shipped tables and texts, every screen registered) with a board of cells for red bags
// and boxes. Settings and hero rows can be changed per test. A variant sends the game
// server's requests to a scripted HTTP client, for the withdrawal requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "board/PackageItem.h"
#include "board/PackageItemContainer.h"
#include "online/ConfiguredHost.h"
#include "online/GameServerRecords.h"
#include "online/NetWork.h"
#include "online/Request.h"
#include "online/SDKManager.h"
#include "online/WeChatUtil.h"
#include "platform/Audio.h"
#include "platform/Button.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/JsonRecord.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Selectable.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "support/Golden.h"
#include "support/HostedGameFixture.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"
#include "ui/LocalizationManager.h"
#include "ui/TipsView.h"
#include "ui/UIManager.h"

namespace quox::cashout_test {

// A game-server reply envelope as a session-less client reads it (no cipher yet).
inline HttpResponse ServerReply(const std::string& status, const std::string& msg) {
    HttpResponse response;
    response.result = HttpResponse::Result::Success;
    response.status = 200;
    response.body = ToJsonText(quox::Request::Response{status, msg});
    return response;
}

// The withdraw requests http has seen sent to base, as their withdrawId.
inline std::vector<std::string> SentWithdrawIds(const FakeHttpClient& http, const std::string& base) {
    std::vector<std::string> ids;
    for (const HttpRequest& request : http.History()) {
        if (request.url == base + "withdraw") {
            ids.push_back(nlohmann::json::parse(request.body).at("withdrawId"));
        }
    }
    return ids;
}

// A host that answers every reward video at the next frame: watched ("ok"), failed
// ("fail"), or not at all until the test answers ("hold"). Full-screen ads end at the next
// frame.
class CashoutHost final : public ConfiguredHost {
public:
    CashoutHost() : ConfiguredHost(HostConfig{}) {}

    std::string video = "ok";
    int heldVideos = 0;

    // How often call (exactly as recorded, "playVideoAd(7)") was made.
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(Calls().begin(), Calls().end(), call));
    }
    // Answers a held video as watched.
    void WatchHeld() {
        if (heldVideos > 0) {
            --heldVideos;
            Answer(EHostAnswer::Video, VideoAnswer());
        }
    }

protected:
    void OnPlayVideoAd(int) override {
        if (video == "ok") {
            Answer(EHostAnswer::Video, VideoAnswer());
        } else if (video == "fail") {
            Answer(EHostAnswer::Video, "");
        } else {
            ++heldVideos;
        }
    }
    void OnPlayFullScreen() override { Answer(EHostAnswer::FullScreen, "false"); }
    void OnWLogin() override {}
};

// The game on a CashoutHost with tables and player loaded and a board of 12 empty cells.
class CashoutFixture : public test_support::HostedGameFixture<CashoutHost> {
protected:
    void SetUp() override {
        BuildGame(11);
        game->LoadTables();
        game->LoadPlayer();
        Node& board = game->GetWorld().PersistentRoot().Add<Node>("TestBoard");
        std::vector<PackageItem*> cells;
        for (int i = 0; i < 12; ++i) {
            auto& cell = board.Add<PackageItem>(game->Context(), nullptr, std::to_string(i));
            cell.Index = i;
            cells.push_back(&cell);
        }
        container = std::make_unique<PackageItemContainer>(game->Context());
        container->Init(cells);
        Frame();
    }
    void TearDown() override {
        container.reset();
        HostedGameFixture::TearDown();
    }

    // The board of the test (the game's ctx.board).
    std::unique_ptr<PackageItemContainer> container;

    UIManager& Ui() { return game->GetUIManager(); }
    GameContext& Context() { return game->Context(); }

    // The screen registered under name, as its class.
    template <class T>
    T& Screen(const std::string& name) {
        auto* screen = dynamic_cast<T*>(Ui().FindUI(name));
        EXPECT_NE(screen, nullptr) << name;
        return *screen;
    }
    // The visible screen's name, or "none".
    std::string Current() {
        UIBase* current = Ui().CurrentUI();
        return current != nullptr ? current->Name() : "none";
    }
    // The parameters the visible screen was shown with.
    const UIParams& CurrentParams() { return Ui().History().back().Objs(); }

    // Shown and pressable now.
    static bool Usable(const Button* button) {
        return button->ActiveInHierarchy() && button->interactable;
    }
    static bool Shown(const Node* node) { return node->ActiveInHierarchy(); }

    // Puts red bags into the first count cells.
    void PlaceBags(int count) {
        for (int i = 0; i < count; ++i) {
            container->AddMoneyItem();
        }
    }

    // Switches the whole game into audit mode: flag, audit tables, audit texts.
    void EnterAudit() {
        Sdk().SetInAudit(true);
        TableManager::Init(true);
        game->GetLocalizationManager().SwitchAudit();
    }

    // Replaces the shipped table asset of that name by the records edit returns.
    void EditTable(const std::string& asset, const std::function<void(nlohmann::json&)>& edit) {
        const std::string folder = Sdk().InAudit() ? "Config_Audit" : "Config";
        const std::string key = folder + "/" + asset;
        if (!_edited.contains(key)) {
            std::ifstream in(std::filesystem::path(QUOX_SOURCE_DIR) / "assets" / folder /
                             (asset + ".json"));
            std::stringstream text;
            text << in.rdbuf();
            _edited[key] = nlohmann::json::parse(text.str());
        }
        nlohmann::json& records = _edited[key];
        edit(records);
        ASSERT_TRUE(TableManager::RefreshTbl(asset, records.dump()));
    }
    // Sets one setting of the settings table (added when it is missing).
    void SetSetting(const std::string& key, const std::string& value) {
        EditTable("Config", [&](nlohmann::json& rows) {
            for (auto& row : rows) {
                if (row["key"] == key) {
                    row["value"] = value;
                    return;
                }
            }
            rows.push_back({{"key", key}, {"value", value}, {"desc", ""}});
        });
    }
    // Gives every hero row that LittleRedPocketPro.
    void SetLittleRedPocketPro(int percent) {
        EditTable("Hero", [&](nlohmann::json& rows) {
            for (auto& row : rows) {
                row["LittleRedPocketPro"] = percent;
            }
        });
    }

    std::string Text(const std::string& key) {
        return game->GetLocalizationManager().GetString(key);
    }
    // Taps a widget the way the player does, then runs a frame.
    void Tap(Selectable& widget) {
        ASSERT_TRUE(widget.Click()) << widget.Name() << " takes no tap";
        Frame();
    }
    // The toast's text now.
    std::string Toast() { return game->GetTipsView().TipsText->text; }
    // The player record as it is stored now.
    nlohmann::json Stored() {
        const std::optional<std::string> text = store->GetString(DataManager::PlayerKey);
        EXPECT_TRUE(text);
        const std::optional<std::string> plain = game->GetDataManager().decrypt(text.value_or(""));
        EXPECT_TRUE(plain);
        return nlohmann::json::parse(plain.value_or("{}"));
    }

private:
    // The edited tables so far, by folder and asset name (edits add up).
    std::map<std::string, nlohmann::json> _edited;
};

// A CashoutFixture that draws its screens alone (the test board hidden) and compares them
// with the committed references tests/golden/NAME.png at 360 × 640 (QUOX_UPDATE_GOLDEN=1
// writes new ones and fails on purpose).
class GoldenScreenFixture : public CashoutFixture {
protected:
    void SetUp() override {
        CashoutFixture::SetUp();
        game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
    }

    void ExpectMatchesReference(const std::string& name) {
        Frame();
        golden::ExpectWorldMatches(game->GetWorld(), 360, 640, name);
    }
};

// The game of a CashoutFixture whose game-server client sends to a scripted HTTP client, with
// the WeChat service and a bound player: withdrawal requests are recorded and answered by the
// test.
class WithdrawFixture : public CashoutFixture {
protected:
    static constexpr const char* kBase = "http://game.test/game/";

    void SetUp() override {
        CashoutFixture::SetUp();
        net = &game->GetNetWork();
        net->Url = kBase;
        // The game's own service once it creates one, else one for the test.
        if (Context().weChat == nullptr) {
            Context().weChat = &game->GetWorld().PersistentRoot().Add<WeChatUtil>();
        }
        weChat = Context().weChat;
        Player().BindWeChat = true;
    }

    FakeHttpClient& Http() { return static_cast<FakeHttpClient&>(game->Http()); }
    // The withdraw requests sent so far, as their withdrawId.
    std::vector<std::string> WithdrawIds() { return SentWithdrawIds(Http(), kBase); }
    // Answers the oldest withdraw request: granted or refused with the server's counters.
    void AnswerWithdraw(bool success, int adCoin, int adCount) {
        ASSERT_TRUE(
            Http().Answer(std::string(kBase) + "withdraw",
                          ServerReply("success", ToJsonText(WithdrawResp{success, adCoin, adCount}))));
        Frame();
    }
    // Answers the oldest withdraw request with a lost connection.
    void LoseWithdraw() {
        HttpResponse lost;
        lost.result = HttpResponse::Result::ConnectionError;
        lost.error = "Connection refused";
        ASSERT_TRUE(Http().Answer(std::string(kBase) + "withdraw", lost));
        Frame();
    }

    NetWork* net = nullptr;
    WeChatUtil* weChat = nullptr;
};

}  // namespace quox::cashout_test
