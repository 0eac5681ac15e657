#pragma once
// The game's only gateway to the host application: every bridge operation is a call of a
// named host method; the host's three answers come back through the listener methods.
// The bridge also runs the rewarded-video flow (cool-down tip, input mask, one pending
// callback, counting the watched ad) and keeps the audit flag.

#include <functional>
#include <string>

#include "core/SingletonBehaviour.h"
#include "core/StringFormat.h"
#include "online/AAdInfo.h"
#include "online/AdType.h"
#include "online/AddAdCountReq.h"
#include "online/SyncAdType.h"
#include "platform/Host.h"
#include "online/IUiHostBridge.h"

namespace quox {

class DataManager;
class IKeyValueStore;
class IToast;
class IInputMask;

class SDKManager : public SingletonBehaviour<SDKManager>,
                   public IHostListener,
                   public IUiHostBridge {
public:
    static constexpr const char* TypeName = "SDKManager";

    // Runs once when a rewarded video was watched to the end.
    using RewardVideoCallback = std::function<void()>;
    // Runs once when a full-screen ad ends; skip is true when the player skipped it.
    using FullScreenCallback = std::function<void(bool skip)>;
    // Sends the "addadcount" report to the game server (installed by the online client).
    using WatchVideoReporter = std::function<void(const AddAdCountReq& request)>;

    // A bridge to host (the host activity, borrowed) that reads the stored audit flag from
    // store (borrowed; none: no stored flag) and keeps the ad cool-down and the watched-ad
    // count in data (borrowed; none: no cool-down, the count logged as lost).
    explicit SDKManager(IHost& host, IKeyValueStore* store = nullptr,
                        DataManager* data = nullptr);
    ~SDKManager() override;

    // Configured copies of host values, set on the service object. BonusOpenTime
    // ("yyyy-MM-dd") is the bonus pool's start date, from the setting of that name; the others are
    // not read on the device, where every value is asked from the host when it is needed.
    bool CheckUpdate = false;
    int Version = 0;
    std::string VersionURL;
    std::string BonusOpenTime;
    std::string AuditTime;
    bool CheckAudit = false;
    std::string GameId;
    int appId = 0;
    int subAppId = 0;
    bool CheckId = false;
    std::string subPackId;
    int channelID = 0;
    int analyticChannel = 0;
    std::string packagename;

    // --- values asked from the host ("getAppID", "getSubAppID", …)
    int GetAppID();
    int GetSubAppID();
    std::string GetSubPackID();
    int GetChannelID();
    int GetAnalyticChannel();
    std::string GetPackageName();
    std::string GetDeviceID();
    std::string GetGameId();
    // The package's data version ("getVersion").
    int GetVersion();
    // Identity verification required ("checkID").
    bool GetCheckId();
    // Run the version check at boot ("checkUpdate").
    bool BeCheckUpdate();
    // Run CheckAuditTime at boot ("checkAudit").
    bool BeCheckAudit();
    // End date of the store review, "yyyy-MM-dd" ("auditTime").
    std::string GetAuditTime();
    // Address of the version document ("getVersionURL").
    std::string GetVersionURL();

    // --- reports without an answer
    void ClickLogin();
    void SDKRegister(const std::string& playerId);
    void SDKLogin(const std::string& playerId);
    void GameEntrance();
    void LevelUp(int level);
    // A money gain, in the money unit of the player record.
    void GetRedPocket(float amount);
    void Guide(int guideStep);
    // One button press: screen name and button name, as the view manager passes them.
    void UIEvent(const std::string& window, const std::string& btn) override;

    // --- advertisements
    // During the cool-down: the tip "adcdtiming" with the whole seconds left (at least 1),
    // and callback is dropped. Otherwise: shows the mask, keeps adType and callback
    // (replacing one still pending) and asks the host for the video.
    void PlayVideoAd(AdType adType, RewardVideoCallback callback);
    // Keeps callback (replacing one still pending) and asks the host for a full-screen ad.
    void PlayFullScreenAd(FullScreenCallback callback);
    // Marks a feed ad as shown, runs before at once, asks the host, and runs after once the
    // setting "FeedAdDelaySeconds" (default 2.5) seconds of game time have passed.
    void PlayFeedAd(std::function<void()> before, std::function<void()> after) override;
    // Takes the feed ad down; no host call unless one is shown.
    void CloseFeedAd() override;
    void PlayBannerAd();
    // Always asks the host.
    void CloseBannerAd() override;
    void PlayInteractionAd();
    // Logged, then asked of the host.
    void ShowRecommendationList();
    // True while a feed ad is shown.
    bool ShowingFeedAd() const override { return _showingFeedAd; }

    // Keeps callback (replacing one still pending) and asks the host for a WeChat login.
    void WLogin(std::function<void(const std::string& code)> callback);

    // --- audit mode
    // True while the app runs in store-review mode.
    bool InAudit() const override { return _inAudit; }
    // Sets the flag only (the boot screen stores it and reloads the tables).
    void SetInAudit(bool inAudit) { _inAudit = inAudit; }
    // The stored "InAudit_Quox" decides when present (1 = on); otherwise audit mode is
    // switched on when the host's "auditTime" date lies after now. Else the flag stays.
    void CheckAuditTime();

    // Ends the application.
    void GameQuit();

    // --- the host's answers
    // Empty text: the video failed (tip "rewardadfail", nothing granted). Otherwise the
    // watched impression: the ad is counted and reported, the cool-down restarts and the
    // pending callback runs once.
    void PlayVideoCallBack(const std::string& data) override;
    // Runs the pending full-screen callback once with skip = (text is exactly "true").
    void PlayFullScreenCallBack(const std::string& msg) override;
    // Runs the pending WeChat-login callback once with the text.
    void WLoginCallBack(const std::string& code) override;

    // Reports a watched video to the game server ("addadcount"); nothing in audit mode.
    void ExeWatchVideo(SyncAdType syncAdType, const AAdInfo& info);
    // Where ExeWatchVideo sends its report; without one the report is only logged.
    void SetWatchVideoReporter(WatchVideoReporter reporter) {
        _watchVideoReporter = std::move(reporter);
    }

    // The host activity the bridge calls.
    IHost& Activity() const { return _activity; }
    // Kind of the rewarded video in progress (or last requested).
    AdType PendingAdType() const { return _adType; }
    // True while a rewarded-video callback waits for the host's answer.
    bool HasPendingVideo() const { return static_cast<bool>(_rewardVideoCallback); }

    // The toast that shows its tips and the mask that blocks input while a video is asked
    // for (borrowed; either may be none: tips are then logged).
    void SetShell(IToast* tips, IInputMask* mask);

protected:
    // Registers the service, becomes the host's listener and the shell's bridge.
    void OnCreate() override;
    // Stops being the host's listener and the shell's bridge, then clears the registration.
    void OnDestroy() override;

private:
    // Detaches from the host and the shell (when this object is the one attached).
    void Detach();
    // The toast with the text of key (logged when there is no toast).
    void ShowTip(std::string_view key, const std::vector<FormatArg>& pars = {});
    // Shows or hides the input mask (nothing when there is none).
    void SetMask(bool shown);

    IHost& _activity;
    IKeyValueStore* _store;
    DataManager* _data;
    RewardVideoCallback _rewardVideoCallback;
    FullScreenCallback _fullScreenCallback;
    std::function<void(const std::string&)> _wloginCallback;
    AdType _adType = AdType::DoubleMoney;
    bool _showingFeedAd = false;
    bool _inAudit = false;
    bool _attached = false;
    IToast* _tips = nullptr;
    IInputMask* _mask = nullptr;
    WatchVideoReporter _watchVideoReporter;
};

}  // namespace quox
