/*
 * Plays the advertising and login side of a phone on the desktop. A request reaches one of the
 * On... methods, which shows an overlay of the layer; a button or a countdown then hides the
 * overlay and passes the result to the host's Answer. The host and its layer point at each other
 * without owning, since the world owns the layer, and each destructor clears the other's pointer.
 * Requests made while no layer exists are answered on the spot or, where no answer is due,
 * dropped.
 */
#include "app/desktop/DesktopHost.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/Look.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/World.h"

namespace quox {

namespace {

// A 200 × 76 flat button of the host's dialogs.
Button& AddHostButton(Node& parent, const std::string& name, const std::string& label,
                      Vec2 position, Color colour = Palette::Go) {
    return AddFlatButton(parent, name, label, position, {200, 76}, colour);
}

// Seconds the note of a video closed early stays.
constexpr float kNoticeSeconds = 2.5f;

}  // namespace

// The overlays of the desktop host; its per-frame step runs their countdowns in real time
// (a paused game does not stop an ad).
class HostOverlayLayer final : public Node {
public:
    // All overlays are built once and hidden, so the node pointers are set before a first request
    // or Update can use them. Showing an overlay later is just a matter of activating it.
    explicit HostOverlayLayer(DesktopHost& host) : Node(DesktopHost::LayerName), _host(&host) {
        BuildVideo();
        BuildFullScreen();
        BuildFeedAndBanner();
        BuildInteraction();
        BuildWLogin();
    }
    // With _layer back at null the host's methods return to answering without overlays, instead of
    // calling into a destroyed node.
    ~HostOverlayLayer() override {
        if (_host != nullptr) {
            _host->_layer = nullptr;
        }
    }

    void StartVideo(int adType) {
        // A negative duration counts as 0, which ends the video at the layer's next Update.
        _videoLeft = std::max(_host->Config().videoSeconds, 0.0f);
        _videoTitle->text = "激励视频广告 · 类型 " + std::to_string(adType);
        ShowOnTop(*_video);
        RefreshVideo();
    }
    void StartFullScreen() {
        _fullScreenLeft = std::max(_host->Config().fullScreenSeconds, 0.0f);
        ShowOnTop(*_fullScreen);
        RefreshFullScreen();
    }
    void StartWLogin() { ShowOnTop(*_wlogin); }
    void ShowFeed(bool shown) { Show(*_feed, shown); }
    void ShowBanner(bool shown) { Show(*_banner, shown); }
    void ShowInteraction() { ShowOnTop(*_interaction); }

protected:
    void Update(float /*dt*/) override {
        World* world = GetWorld();
        // Outside a world no time passes, so the countdowns stand still.
        const float dt = world != nullptr ? world->UnscaledDeltaTime() : 0;
        // The overlay's active state doubles as the "running" flag. EndVideo hides the node, so
        // the countdown stops by the same act that gives the answer and cannot give it again on
        // the next frame.
        if (_video->ActiveSelf()) {
            _videoLeft -= dt;
            if (_videoLeft <= 0) {
                EndVideo(true);
            } else {
                RefreshVideo();
            }
        }
        // Independent of the video above: the note is timed after its video has already been
        // hidden.
        if (_videoNotice->ActiveSelf()) {
            _videoNoticeLeft -= dt;
            _videoNotice->SetActive(_videoNoticeLeft > 0);
        }
        if (_fullScreen->ActiveSelf()) {
            _fullScreenLeft -= dt;
            if (_fullScreenLeft <= 0) {
                EndFullScreen("false");
            } else {
                RefreshFullScreen();
            }
        }
    }

private:
    friend class DesktopHost;

    void ShowOnTop(Node& overlay) {
        SetAsLastSibling();  // above whatever was added to the persistent objects later
        overlay.SetActive(true);
        // The layer is now above the other persistent objects; this puts the overlay above its
        // siblings too, so a login asked for while the interstitial is open is drawn over it.
        overlay.SetAsLastSibling();
    }
    // For the feed and the banner. Only the layer is raised, not the overlay within it, so a video
    // or dialog brought to the top earlier stays above a feed shown afterwards.
    void Show(Node& overlay, bool shown) {
        if (shown) {
            SetAsLastSibling();
        }
        overlay.SetActive(shown);
    }

    void BuildVideo() {
        _video = &Add<Node>("VideoAd");
        AddWindowBackdrop(*_video, "Dim", Palette::AdDim);
        Image& panel = AddPanel(*_video, "Panel", "", {}, {600, 900}, Palette::AdVideo);
        _videoTitle =
            &AddText(panel, "Title", "激励视频广告", {0, 330}, {560, 60}, 34, Palette::Caption);
        AddPanel(panel, "Picture", "", {0, 40}, {520, 520}, Palette::AdPicture);
        // Starts empty because StartVideo calls RefreshVideo as soon as the overlay is shown.
        _videoCountdown =
            &AddText(panel, "Countdown", "", {0, -300}, {560, 60}, 32, Palette::Caption);
        Button& close = AddHostButton(panel, "CloseBtn", "关闭", {220, 410}, Palette::Dismiss);
        // Narrower than the usual 200: centred at x 220, a width of 140 ends at 290, inside the
        // panel's edge at 300, while 200 would reach 320.
        close.size = {140, 64};
        close.onClick.AddListener([this] { EndVideo(false); });
        _video->SetActive(false);
        // A child of the layer rather than of _video: hiding the video would otherwise hide the
        // note along with it.
        _videoNotice = &AddPanel(*this, "VideoNotice", "", {0, 200}, {560, 90}, Palette::AdVideo);
        AddText(*_videoNotice, "Text", "视频提前关闭，未获得奖励", {}, {540, 80}, 30,
                Palette::Caption);
        _videoNotice->SetActive(false);
    }
    void RefreshVideo() {
        // Rounded up, so 2.4 seconds left reads as 3. The minimum of 1 matters for a duration of
        // 0, which would show 0 until the next Update ends the video.
        const int seconds = std::max(static_cast<int>(std::ceil(_videoLeft)), 1);
        _videoCountdown->text = std::to_string(seconds) + " 秒后获得奖励";
    }
    // Common end of a video, from the countdown with true and from CloseBtn with false. The host's
    // VideoAnswer goes out for a watched video and an empty string for an abandoned one, so the
    // game gets an answer either way.
    void EndVideo(bool watched) {
        _video->SetActive(false);
        if (!watched) {
            // The game's own message for a video without reward reads as a loading
            // failure; the host says what really happened.
            _videoNotice->SetActive(true);
            _videoNoticeLeft = kNoticeSeconds;
        }
        Log::Info(watched ? "desktop host: video watched" : "desktop host: video abandoned");
        _host->Answer(EHostAnswer::Video, watched ? _host->VideoAnswer() : std::string());
    }

    void BuildFullScreen() {
        _fullScreen = &Add<Node>("FullScreenAd");
        AddWindowBackdrop(*_fullScreen, "Dim", Palette::AdDim);
        Image& panel = AddPanel(*_fullScreen, "Panel", "", {}, {720, 1280}, Palette::AdFullScreen);
        AddText(panel, "Title", "全屏广告", {0, 200}, {600, 80}, 48, Palette::Caption);
        _fullScreenCountdown =
            &AddText(panel, "Countdown", "", {0, 0}, {600, 60}, 30, Palette::Caption);
        Button& skip = AddHostButton(panel, "SkipBtn", "跳过", {240, 560}, Palette::Dismiss);
        skip.size = {160, 64};
        skip.onClick.AddListener([this] { EndFullScreen("true"); });
        _fullScreen->SetActive(false);
    }
    void RefreshFullScreen() {
        const int seconds = std::max(static_cast<int>(std::ceil(_fullScreenLeft)), 1);
        _fullScreenCountdown->text = std::to_string(seconds) + " 秒后关闭";
    }
    // Reached with "true" from SkipBtn and with "false" from the countdown. The values are passed
    // on as text, so the spelling must match what the receiver of the answer compares with.
    void EndFullScreen(const char* answer) {
        _fullScreen->SetActive(false);
        _host->Answer(EHostAnswer::FullScreen, answer);
    }

    void BuildFeedAndBanner() {
        // The feed ad sits low, under the reward pop-ups and the buy button.
        _feed = &AddPanel(*this, "FeedAd", "", {0, -560}, {640, 150}, Palette::AdPicture);
        AddText(*_feed, "Text", "信息流广告", {}, {600, 130}, 32, Palette::Ink);
        _feed->SetActive(false);
        // Centred at -585 with a height of 110, the strip runs from -530 down to -640, the lower
        // edge of a screen 1280 high. It is added after the feed and so is drawn over it where the
        // two overlap.
        _banner = &AddPanel(*this, "BannerAd", "", {0, -585}, {720, 110}, Palette::AdBanner);
        AddText(*_banner, "Text", "横幅广告", {}, {700, 100}, 30, Palette::Ink);
        _banner->SetActive(false);
    }

    void BuildInteraction() {
        _interaction = &Add<Node>("InteractionAd");
        AddWindowBackdrop(*_interaction, "Dim", Palette::AdDim);
        Image& panel = AddPanel(*_interaction, "Panel", "", {}, {560, 700}, Palette::AdPicture);
        AddText(panel, "Title", "插屏广告", {0, 120}, {500, 80}, 40, Palette::Ink);
        Button& close = AddHostButton(panel, "CloseBtn", "关闭", {0, -250}, Palette::Dismiss);
        close.onClick.AddListener([this] { _interaction->SetActive(false); });
        _interaction->SetActive(false);
    }

    void BuildWLogin() {
        _wlogin = &Add<Node>("WLoginDialog");
        AddWindowBackdrop(*_wlogin, "Dim", Palette::AdDim);
        Image& panel = AddPanel(*_wlogin, "Panel", "", {}, {580, 420}, Palette::AdPanel);
        AddText(panel, "Title", "微信登录", {0, 140}, {520, 60}, 36, Palette::Ink);
        AddText(panel, "Question", "允许 Quox 使用你的微信账号登录？", {0, 40}, {540, 60}, 28,
                Palette::Ink);
        Button& allow = AddHostButton(panel, "AllowBtn", "允许", {120, -120});
        allow.onClick.AddListener([this] { EndWLogin(true); });
        Button& deny = AddHostButton(panel, "DenyBtn", "拒绝", {-120, -120}, Palette::Dismiss);
        deny.onClick.AddListener([this] { EndWLogin(false); });
        _wlogin->SetActive(false);
    }
    // Both buttons end here. If the configured wLogin is empty, allowing gives the same answer as
    // denying.
    void EndWLogin(bool allowed) {
        _wlogin->SetActive(false);
        _host->Answer(EHostAnswer::WLogin, allowed ? _host->Config().wLogin : std::string());
    }

    DesktopHost* _host;  // cleared when the host goes first
    Node* _video = nullptr;
    Text* _videoTitle = nullptr;
    Text* _videoCountdown = nullptr;
    float _videoLeft = 0;
    Node* _videoNotice = nullptr;  // shown for a while after a video closed early
    float _videoNoticeLeft = 0;
    Node* _fullScreen = nullptr;
    Text* _fullScreenCountdown = nullptr;
    float _fullScreenLeft = 0;
    Node* _feed = nullptr;
    Node* _banner = nullptr;
    Node* _interaction = nullptr;
    Node* _wlogin = nullptr;
};

DesktopHost::DesktopHost(HostConfig config) : ConfiguredHost(std::move(config)) {}

// Stops the layer's destructor from writing to a host that no longer exists, in case the world
// outlives it.
DesktopHost::~DesktopHost() {
    if (_layer != nullptr) {
        _layer->_host = nullptr;
    }
}

// The world owns the new layer and _layer only borrows it. While a layer exists a further call is
// ignored, even one with a different world.
void DesktopHost::Attach(World& world) {
    if (_layer != nullptr) {
        return;
    }
    _layer = &world.PersistentRoot().Add<HostOverlayLayer>(*this);
}

Node* DesktopHost::Layer() const {
    return _layer;
}

void DesktopHost::OnPlayVideoAd(int adType) {
    if (_layer == nullptr) {
        // The same answer as a video watched to its end, so a run without overlays still gets its
        // reward.
        Answer(EHostAnswer::Video, VideoAnswer());
        return;
    }
    _layer->StartVideo(adType);
}

void DesktopHost::OnPlayFullScreen() {
    if (_layer == nullptr) {
        // The same answer as an ad that ran out its time.
        Answer(EHostAnswer::FullScreen, "false");
        return;
    }
    _layer->StartFullScreen();
}

void DesktopHost::OnWLogin() {
    if (_layer == nullptr) {
        Answer(EHostAnswer::WLogin, Config().wLogin);
        return;
    }
    _layer->StartWLogin();
}

// The feed, banner and interstitial requests expect no answer, so without a layer there is nothing
// left to do for them.
void DesktopHost::OnShowFeedAd() {
    if (_layer != nullptr) {
        _layer->ShowFeed(true);
    }
}

void DesktopHost::OnCloseFeedAd() {
    if (_layer != nullptr) {
        _layer->ShowFeed(false);
    }
}

void DesktopHost::OnShowBannerAd() {
    if (_layer != nullptr) {
        _layer->ShowBanner(true);
    }
}

void DesktopHost::OnCloseBannerAd() {
    if (_layer != nullptr) {
        _layer->ShowBanner(false);
    }
}

void DesktopHost::OnShowInteractionAd() {
    if (_layer != nullptr) {
        _layer->ShowInteraction();
    }
}

void DesktopHost::OnQuit() {
    if (_quit) {
        _quit();
        return;
    }
    Log::Info("desktop host: quit asked, no window to close");
}

}  // namespace quox
