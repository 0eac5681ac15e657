#pragma once
// The host application's method table as the game calls it, and the three text callbacks
// the host sends back. The desktop and the scenario runner each provide one.

#include <functional>
#include <string>

namespace quox {

// Receives the host's answers; they are delivered on the frame thread.
class IHostListener {
public:
    virtual ~IHostListener() = default;
    // Empty text: the video failed or was abandoned; otherwise the watched impression's JSON.
    virtual void PlayVideoCallBack(const std::string& text) = 0;
    // "true" when the ad was skipped.
    virtual void PlayFullScreenCallBack(const std::string& text) = 0;
    // "openid:userid" on success, empty on failure.
    virtual void WLoginCallBack(const std::string& text) = 0;
};

class IHost {
public:
    virtual ~IHost() = default;

    virtual int getAppID() = 0;
    virtual int getSubAppID() = 0;
    virtual std::string getSubPackID() = 0;
    virtual int getChannelId() = 0;
    virtual int getAnalyticChannelId() = 0;
    virtual std::string getPackageName() = 0;
    virtual std::string getDeviceUDID() = 0;
    virtual std::string getGameId() = 0;
    virtual int getVersion() = 0;
    virtual bool checkID() = 0;
    virtual bool checkUpdate() = 0;
    virtual bool checkAudit() = 0;
    virtual std::string auditTime() = 0;
    virtual std::string getVersionURL() = 0;

    virtual void clickLogin() = 0;
    virtual void SDKRegister(const std::string& playerId) = 0;
    virtual void SDKLogin(const std::string& playerId) = 0;
    virtual void gameEntrance() = 0;
    virtual void levelUp(int level) = 0;
    virtual void getRedPocket(float amount) = 0;
    virtual void guide(int guideStep) = 0;
    virtual void uiEvent(const std::string& window, const std::string& btn) = 0;

    virtual void playVideoAd(int adType) = 0;
    virtual void playFullScreen() = 0;
    virtual void showFeedAd() = 0;
    virtual void closeFeedAd() = 0;
    virtual void showBannerAd() = 0;
    virtual void closeBannerAd() = 0;
    virtual void showInteractionAd() = 0;
    virtual void showRecommendationList() = 0;
    virtual void wLogin() = 0;

    // Platform operations that are not host calls.
    virtual void OpenURL(const std::string& url) = 0;
    virtual void Quit() = 0;

    // The listener that receives the three callbacks (the SDK bridge).
    void SetListener(IHostListener* listener) { _listener = listener; }
    IHostListener* Listener() const { return _listener; }
    // Delivers answers that are due; the frame loop calls it once per frame.
    virtual void DeliverCallbacks() = 0;

private:
    IHostListener* _listener = nullptr;
};

}  // namespace quox
