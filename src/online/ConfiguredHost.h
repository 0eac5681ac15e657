#pragma once
// The common part of the hosts that stand in for the phone's host application: the method
// table answered from a HostConfig, every call recorded ("levelUp(5)") and every report and
// ad request logged ("host levelUp(5)"), and answers queued until the frame's
// DeliverCallbacks. A derived host decides how ads, the WeChat login and quitting happen.

#include <string>
#include <vector>

#include "online/HostConfig.h"
#include "platform/Host.h"

namespace quox {

// Which listener method an answer goes to.
enum class EHostAnswer : int {
    Video = 0,       // PlayVideoCallBack
    FullScreen = 1,  // PlayFullScreenCallBack
    WLogin = 2,      // WLoginCallBack
};

class ConfiguredHost : public IHost {
public:
    explicit ConfiguredHost(HostConfig config);

    // The answers in force (a scenario may change them).
    HostConfig& Config() { return _config; }
    const HostConfig& Config() const { return _config; }
    // Every host method called so far, oldest first: the name, with its arguments in
    // brackets when it takes any ("uiEvent(ui_sign,CloseBtn)").
    const std::vector<std::string>& Calls() const { return _calls; }
    // The watched-impression text a successful video answers (the configured AAdInfo with a
    // show id numbered per video).
    std::string VideoAnswer();
    // Queues an answer for the next DeliverCallbacks.
    void Answer(EHostAnswer kind, std::string text);
    // Answers queued and not yet delivered.
    int PendingAnswers() const { return static_cast<int>(_answers.size()); }

    int getAppID() override;
    int getSubAppID() override;
    std::string getSubPackID() override;
    int getChannelId() override;
    int getAnalyticChannelId() override;
    std::string getPackageName() override;
    std::string getDeviceUDID() override;
    std::string getGameId() override;
    int getVersion() override;
    bool checkID() override;
    bool checkUpdate() override;
    bool checkAudit() override;
    std::string auditTime() override;
    std::string getVersionURL() override;

    void clickLogin() override;
    void SDKRegister(const std::string& playerId) override;
    void SDKLogin(const std::string& playerId) override;
    void gameEntrance() override;
    void levelUp(int level) override;
    void getRedPocket(float amount) override;
    void guide(int guideStep) override;
    void uiEvent(const std::string& window, const std::string& btn) override;

    void playVideoAd(int adType) override;
    void playFullScreen() override;
    void showFeedAd() override;
    void closeFeedAd() override;
    void showBannerAd() override;
    void closeBannerAd() override;
    void showInteractionAd() override;
    void showRecommendationList() override;
    void wLogin() override;

    void OpenURL(const std::string& url) override;
    void Quit() override;

    // Delivers the answers queued before this call, oldest first; answers queued while
    // they run wait for the next frame. Without a listener they are dropped (logged).
    void DeliverCallbacks() override;

protected:
    // What the derived host does after the call was recorded and logged.
    virtual void OnPlayVideoAd(int adType) = 0;
    virtual void OnPlayFullScreen() = 0;
    virtual void OnWLogin() = 0;
    virtual void OnShowFeedAd() {}
    virtual void OnCloseFeedAd() {}
    virtual void OnShowBannerAd() {}
    virtual void OnCloseBannerAd() {}
    virtual void OnShowInteractionAd() {}
    virtual void OnQuit() {}

private:
    // Records a call (and logs it when report).
    void Record(std::string call, bool report);

    struct PendingAnswer {
        EHostAnswer kind;
        std::string text;
    };
    HostConfig _config;
    std::vector<std::string> _calls;
    std::vector<PendingAnswer> _answers;
    int _videoCount = 0;
};

}  // namespace quox
