/*
 * Passes the game's questions, reports and ad requests to the host, and turns the host's later
 * answers into callbacks. Each ad or login request first stores its callback in a slot of its own,
 * then calls the host; the matching answer method empties that slot and runs what it held. Answers
 * arrive only while this object is the host's listener, from OnCreate until Detach. A watched
 * video also updates the player's ad count, the server report and the cool-down before the reward
 * runs.
 */
#include "online/SDKManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ShellFaces.h"
#include "core/StringFormat.h"
#include "core/Utils.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "save/DataManager.h"
#include "tables/Config.h"

namespace quox {

namespace {

// A ConfigError is logged and replaced by the same 2.5 seconds that a missing setting gives, so it
// never escapes into PlayFeedAd after the ad has been requested.
float FeedAdDelaySeconds() {
    try {
        return Config::Get<float>("FeedAdDelaySeconds", 2.5f);
    } catch (const ConfigError& e) {
        Log::Error(e.what());
        return 2.5f;
    }
}

}  // namespace

SDKManager::SDKManager(IHost& host, IKeyValueStore* store, DataManager* data)
    : BonusOpenTime(Settings::Get("BonusOpenTime").value_or("")),
      _activity(host),
      _store(store),
      _data(data) {}

void SDKManager::SetShell(IToast* tips, IInputMask* mask) {
    _tips = tips;
    _mask = mask;
}

void SDKManager::ShowTip(std::string_view key, const std::vector<FormatArg>& pars) {
    if (_tips != nullptr) {
        _tips->ShowByKey(key, pars);
        return;
    }
    Log::Error("no TipsView: tip not shown: " + std::string(key));
}

void SDKManager::SetMask(bool shown) {
    if (_mask == nullptr) {
        return;
    }
    if (shown) {
        _mask->ShowMask();
    } else {
        _mask->HideMask();
    }
}

SDKManager::~SDKManager() {
    // Covers destruction without a preceding OnDestroy; after one, the cleared _attached flag
    // makes this call do nothing.
    Detach();
}

void SDKManager::OnCreate() {
    SingletonBehaviour::OnCreate();
    if (Instance() != this) {
        return;  // a second bridge stays unattached
    }
    _activity.SetListener(this);
    _attached = true;
}

void SDKManager::OnDestroy() {
    Detach();
    SingletonBehaviour::OnDestroy();
}

void SDKManager::Detach() {
    if (!_attached) {
        return;
    }
    _attached = false;
    // Another listener may have been set in the meantime; it must stay in place, so only this
    // object's own registration is cleared.
    if (_activity.Listener() == this) {
        _activity.SetListener(nullptr);
    }
}

// --- values asked from the host

int SDKManager::GetAppID() {
    return _activity.getAppID();
}

int SDKManager::GetSubAppID() {
    return _activity.getSubAppID();
}

std::string SDKManager::GetSubPackID() {
    return _activity.getSubPackID();
}

int SDKManager::GetChannelID() {
    return _activity.getChannelId();
}

int SDKManager::GetAnalyticChannel() {
    return _activity.getAnalyticChannelId();
}

std::string SDKManager::GetPackageName() {
    return _activity.getPackageName();
}

std::string SDKManager::GetDeviceID() {
    return _activity.getDeviceUDID();
}

std::string SDKManager::GetGameId() {
    return _activity.getGameId();
}

int SDKManager::GetVersion() {
    return _activity.getVersion();
}

bool SDKManager::GetCheckId() {
    return _activity.checkID();
}

bool SDKManager::BeCheckUpdate() {
    return _activity.checkUpdate();
}

bool SDKManager::BeCheckAudit() {
    return _activity.checkAudit();
}

std::string SDKManager::GetAuditTime() {
    return _activity.auditTime();
}

std::string SDKManager::GetVersionURL() {
    return _activity.getVersionURL();
}

// --- reports

void SDKManager::ClickLogin() {
    _activity.clickLogin();
}

void SDKManager::SDKRegister(const std::string& playerId) {
    _activity.SDKRegister(playerId);
}

void SDKManager::SDKLogin(const std::string& playerId) {
    _activity.SDKLogin(playerId);
}

void SDKManager::GameEntrance() {
    _activity.gameEntrance();
}

void SDKManager::LevelUp(int level) {
    _activity.levelUp(level);
}

void SDKManager::GetRedPocket(float amount) {
    _activity.getRedPocket(amount);
}

void SDKManager::Guide(int guideStep) {
    _activity.guide(guideStep);
}

void SDKManager::UIEvent(const std::string& window, const std::string& btn) {
    _activity.uiEvent(window, btn);
}

// --- advertisements

void SDKManager::PlayVideoAd(AdType adType, RewardVideoCallback callback) {
    // Without player data the cool-down counts as 0, so the video is always asked for.
    const float coolDown = _data != nullptr ? _data->ADCDTimes() : 0;
    if (coolDown > 0) {
        // Rounded up so that the tip never shows 0 while time is left: 2.3 seconds gives 3, and
        // 0.2 gives 1.
        const int seconds = std::max(static_cast<int>(std::ceil(coolDown)), 1);
        ShowTip("adcdtiming", {FormatArg(seconds)});
        return;
    }
    // The mask, the ad kind and the callback are set before the host call, so an answer arriving
    // inside that call already finds them. PlayVideoCallBack lifts the mask on both success and
    // failure.
    SetMask(true);
    _adType = adType;
    _rewardVideoCallback = std::move(callback);
    _activity.playVideoAd(static_cast<int>(adType));
}

void SDKManager::PlayFullScreenAd(FullScreenCallback callback) {
    _fullScreenCallback = std::move(callback);
    _activity.playFullScreen();
}

void SDKManager::PlayFeedAd(std::function<void()> before, std::function<void()> after) {
    // The flag is raised before anything runs, so a CloseFeedAd from here on does reach the host.
    _showingFeedAd = true;
    if (before) {
        before();
    }
    _activity.showFeedAd();
    if (after) {
        // The delay counts from the request and not from the ad's closing; CloseFeedAd leaves it
        // running.
        Utils::DelayInvoke(*this, std::move(after), FeedAdDelaySeconds());
    }
}

void SDKManager::CloseFeedAd() {
    if (!_showingFeedAd) {
        return;
    }
    _showingFeedAd = false;
    _activity.closeFeedAd();
}

void SDKManager::PlayBannerAd() {
    _activity.showBannerAd();
}

void SDKManager::CloseBannerAd() {
    _activity.closeBannerAd();
}

void SDKManager::PlayInteractionAd() {
    _activity.showInteractionAd();
}

void SDKManager::ShowRecommendationList() {
    Log::Info("showRecommendationList");
    _activity.showRecommendationList();
}

void SDKManager::WLogin(std::function<void(const std::string& code)> callback) {
    Log::Info("wlogin");
    _wloginCallback = std::move(callback);
    _activity.wLogin();
}

// --- audit mode

void SDKManager::CheckAuditTime() {
    // A stored flag settles the matter without asking the host. Any value other than 1, or one
    // that cannot be read as a number, switches audit mode off.
    if (_store != nullptr && _store->HasKey(DataManager::InAuditKey)) {
        _inAudit = _store->GetInt(DataManager::InAuditKey).value_or(0) == 1;
        return;
    }
    const std::string text = GetAuditTime();
    // Only the exact day pattern is a review date.
    const std::optional<DateTime> date =
        text.size() == 10 ? DateTime::Parse(text) : std::optional<DateTime>{};
    if (!date) {
        Log::Error("auditTime is not a yyyy-MM-dd date: " + text);
        return;
    }
    // Audit mode is only ever switched on here; a date that has been reached leaves the flag as it
    // was.
    if (*date > Clock::Now()) {
        _inAudit = true;
    }
}

void SDKManager::GameQuit() {
    _activity.Quit();
}

// --- answers

void SDKManager::PlayVideoCallBack(const std::string& data) {
    // A failed video drops the pending callback and leaves the ad count and the cool-down
    // untouched, so the player can ask again at once.
    if (data.empty()) {
        Log::Info("reward video fail");
        SetMask(false);
        ShowTip("rewardadfail");
        _rewardVideoCallback = nullptr;
        return;
    }
    Log::Info("reward video success");
    SetMask(false);
    std::string error;
    std::optional<AAdInfo> parsed = FromJsonText<AAdInfo>(data, &error);
    if (!parsed) {
        // The host says the video was watched; the reward stands, the report carries no info.
        Log::Error("reward video info unreadable: " + error);
    }
    const AAdInfo info = parsed.value_or(AAdInfo{});
    // The two withdrawal kinds are reported as DailyBenifit and skip the local ad count; the other
    // kinds are counted, saved and reported as Normal. _adType still holds the kind given to the
    // last PlayVideoAd that got past the cool-down.
    if (_adType == AdType::ADWithDrawVideoTL || _adType == AdType::ADWithDrawVideoHB) {
        ExeWatchVideo(SyncAdType::DailyBenifit, info);
    } else {
        if (_data != nullptr && _data->PlayerData() != nullptr) {
            _data->PlayerData()->AddAdCount();
            // The counters are part of the record: kept at once, whatever the reward does.
            _data->SavePlayerData();
        } else {
            Log::Error("no player record: the watched ad is not counted");
        }
        ExeWatchVideo(SyncAdType::Normal, info);
    }
    if (_data != nullptr) {
        // Restarted before the reward runs, so a video requested from inside the callback is
        // checked against the new cool-down.
        _data->ResetADCDTime();
    }
    // Taken out first: the reward may ask for the next video.
    RewardVideoCallback callback = std::exchange(_rewardVideoCallback, nullptr);
    if (callback) {
        callback();
    }
}

void SDKManager::PlayFullScreenCallBack(const std::string& msg) {
    Log::Info("full screen callback");
    // Emptying the slot first lets the callback start another ad without its new callback being
    // overwritten, and makes a repeated answer do nothing.
    FullScreenCallback callback = std::exchange(_fullScreenCallback, nullptr);
    if (callback) {
        // The comparison is exact: "True" or an empty text counts as not skipped.
        callback(msg == "true");
    }
}

void SDKManager::WLoginCallBack(const std::string& code) {
    // Taken out before it runs, so the callback may start a new login.
    std::function<void(const std::string&)> callback = std::exchange(_wloginCallback, nullptr);
    if (callback) {
        callback(code);
    }
}

void SDKManager::ExeWatchVideo(SyncAdType syncAdType, const AAdInfo& info) {
    // Audit mode suppresses only the server report; PlayVideoCallBack still counts the ad and runs
    // the reward.
    if (_inAudit) {
        return;
    }
    // The kind travels as its number: Normal as 1, DailyBenifit as 2.
    AddAdCountReq request{static_cast<int>(syncAdType), info};
    if (!_watchVideoReporter) {
        Log::Info("addadcount not sent: no game-server client");
        return;
    }
    _watchVideoReporter(request);
}

}  // namespace quox
