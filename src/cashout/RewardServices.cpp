/*
 * Static wrappers between the reward pop-ups and the game's singletons. The wrappers that use
 * Instance() look it up anew on each call and keep no pointer, so a service that appears or goes
 * is noticed at the next call. On null they fall back to a neutral value, the key or name they
 * were given, or a log line. The audit flag and the feed ad go through IUiHostBridge::Current()
 * instead, which is used without a null branch.
 */
#include "cashout/RewardServices.h"

#include <utility>

#include "online/SDKManager.h"
#include "platform/Log.h"
#include "save/DataManager.h"
#include "tables/Config.h"
#include "ui/AtlasManager.h"
#include "online/IUiHostBridge.h"
#include "ui/LocalizationManager.h"
#include "ui/MainPage.h"
#include "ui/UIManager.h"

namespace quox {

PlayerData* RewardServices::Player() {
    DataManager* data = DataManager::Instance();
    PlayerData* player = data != nullptr ? data->PlayerData() : nullptr;
    if (player == nullptr) {
        Log::Error("no player record: the reward pop-up grants nothing");
    }
    return player;
}

void RewardServices::SavePlayer() {
    DataManager::SaveCurrentPlayer();
}

bool RewardServices::InAudit() {
    return IUiHostBridge::Current().InAudit();
}

void RewardServices::ShowUI(const std::string& name, UIParams parameters) {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) {
        Log::Error("ui not exist : " + name);
        return;
    }
    ui->ShowUI(name, std::move(parameters));
}

void RewardServices::Close(const UIBase& screen) {
    UIManager* ui = UIManager::Instance();
    // CloseUI takes no screen to close, so the address comparison is what ties the call to this
    // one: with another screen current, nothing is closed.
    if (ui == nullptr || ui->CurrentUI() != &screen) {
        return;
    }
    ui->CloseUI();
}

std::string RewardServices::GetString(std::string_view key) {
    const LocalizationManager* lang = LocalizationManager::Instance();
    return lang != nullptr ? lang->GetString(key) : std::string(key);
}

std::string RewardServices::GetStringFormat(std::string_view key,
                                            const std::vector<FormatArg>& pars) {
    const LocalizationManager* lang = LocalizationManager::Instance();
    // Without a text service the raw key comes back and pars is left out.
    return lang != nullptr ? lang->GetStringFormat(key, pars) : std::string(key);
}

std::string RewardServices::GetSprite(std::string_view name) {
    const AtlasManager* atlas = AtlasManager::Instance();
    return atlas != nullptr ? atlas->GetSprite(name) : std::string(name);
}

void RewardServices::PlayVideoAd(AdType adType, std::function<void()> callback) {
    SDKManager* sdk = SDKManager::Instance();
    if (sdk == nullptr) {
        // The callback is dropped without being run: it stands for a watched video, so running it
        // here would grant the reward with no video played.
        Log::Error("no SDKManager: reward video not played");
        return;
    }
    sdk->PlayVideoAd(adType, std::move(callback));
}

void RewardServices::PlayFullScreenAd(std::function<void()> callback) {
    SDKManager* sdk = SDKManager::Instance();
    if (sdk == nullptr) {
        Log::Error("no SDKManager: full-screen ad not played");
        // Callers continue their flow from callback, so it runs even when no ad can be shown. The
        // test is needed because calling an empty std::function throws std::bad_function_call.
        if (callback) {
            callback();
        }
        return;
    }
    // The bool passed in is ignored, so callback runs whatever its value.
    sdk->PlayFullScreenAd([callback = std::move(callback)](bool) {
        if (callback) {
            callback();
        }
    });
}

void RewardServices::PlayFeedAd(std::function<void()> before, std::function<void()> after) {
    IUiHostBridge::Current().PlayFeedAd(std::move(before), std::move(after));
}

void RewardServices::PlayInteractionAd() {
    SDKManager* sdk = SDKManager::Instance();
    if (sdk == nullptr) {
        Log::Error("no SDKManager: interstitial not played");
        return;
    }
    sdk->PlayInteractionAd();
}

void RewardServices::ShowMoneyFly(int64_t add) {
    MainPage* page = MainPage::Instance();
    if (page == nullptr) {
        return;
    }
    page->ShowFlyRed();
    page->ShowJumpMoney(add, EGetMoneyType::Board, false);
}

float RewardServices::SettingFloat(std::string_view key, float fallback) {
    try {
        return Config::Get<float>(key, fallback);
    } catch (const ConfigError& e) {
        Log::Error(e.what());
        return fallback;
    }
}

int RewardServices::SettingInt(std::string_view key, int fallback) {
    try {
        return Config::Get<int>(key, fallback);
    } catch (const ConfigError& e) {
        Log::Error(e.what());
        return fallback;
    }
}

}  // namespace quox
