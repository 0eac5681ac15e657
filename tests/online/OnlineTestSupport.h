#pragma once
// Shared pieces of the bridge tests: a host that records every call and answers what the
// test sets, and the game built on it with a memory store, silent audio, a fixed clock and
// the shipped tables and texts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Game.h"
#include "online/SDKManager.h"
#include "platform/Audio.h"
#include "platform/Clock.h"
#include "platform/Host.h"
#include "platform/Http.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "support/HostedGameFixture.h"
#include "tables/TableManager.h"

namespace quox::online_test {

// Records each call as its name, with its arguments in brackets; answers the values set.
class RecordingHost final : public IHost {
public:
    std::vector<std::string> calls;
    bool checkAuditAnswer = false;
    std::string auditTimeAnswer;
    int deliveries = 0;

    int getAppID() override {
        Call("getAppID");
        return 11;
    }
    int getSubAppID() override {
        Call("getSubAppID");
        return 12;
    }
    std::string getSubPackID() override {
        Call("getSubPackID");
        return "sub";
    }
    int getChannelId() override {
        Call("getChannelId");
        return 13;
    }
    int getAnalyticChannelId() override {
        Call("getAnalyticChannelId");
        return 14;
    }
    std::string getPackageName() override {
        Call("getPackageName");
        return "pkg";
    }
    std::string getDeviceUDID() override {
        Call("getDeviceUDID");
        return "udid";
    }
    std::string getGameId() override {
        Call("getGameId");
        return "game";
    }
    int getVersion() override {
        Call("getVersion");
        return 1;
    }
    bool checkID() override {
        Call("checkID");
        return false;
    }
    bool checkUpdate() override {
        Call("checkUpdate");
        return false;
    }
    bool checkAudit() override {
        Call("checkAudit");
        return checkAuditAnswer;
    }
    std::string auditTime() override {
        Call("auditTime");
        return auditTimeAnswer;
    }
    std::string getVersionURL() override {
        Call("getVersionURL");
        return "http://v";
    }
    void clickLogin() override { Call("clickLogin"); }
    void SDKRegister(const std::string& id) override { Call("SDKRegister(" + id + ")"); }
    void SDKLogin(const std::string& id) override { Call("SDKLogin(" + id + ")"); }
    void gameEntrance() override { Call("gameEntrance"); }
    void levelUp(int level) override { Call("levelUp(" + std::to_string(level) + ")"); }
    void getRedPocket(float) override { Call("getRedPocket"); }
    void guide(int step) override { Call("guide(" + std::to_string(step) + ")"); }
    void uiEvent(const std::string& window, const std::string& btn) override {
        Call("uiEvent(" + window + "," + btn + ")");
    }
    void playVideoAd(int adType) override { Call("playVideoAd(" + std::to_string(adType) + ")"); }
    void playFullScreen() override { Call("playFullScreen"); }
    void showFeedAd() override { Call("showFeedAd"); }
    void closeFeedAd() override { Call("closeFeedAd"); }
    void showBannerAd() override { Call("showBannerAd"); }
    void closeBannerAd() override { Call("closeBannerAd"); }
    void showInteractionAd() override { Call("showInteractionAd"); }
    void showRecommendationList() override { Call("showRecommendationList"); }
    void wLogin() override { Call("wLogin"); }
    void OpenURL(const std::string& url) override { Call("OpenURL(" + url + ")"); }
    void Quit() override { Call("Quit"); }
    void DeliverCallbacks() override { ++deliveries; }

    // How often name (exactly as recorded) was called.
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& call : calls) {
            n += call == name ? 1 : 0;
        }
        return n;
    }

private:
    void Call(std::string name) { calls.push_back(std::move(name)); }
};

// The game on a recording host, entered straight into the main scene.
class GameFixture : public test_support::HostedGameFixture<RecordingHost> {
protected:
    void SetUp() override { BuildGame(7); }

    // Loads tables and player and opens the main scene, then runs one frame.
    void EnterMain() {
        game->EnterMain();
        Frame();
    }
};

}  // namespace quox::online_test
