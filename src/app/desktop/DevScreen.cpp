/*
 * Puts buttons on screen that send requests through the SDKManager, and shows in ResultText how
 * each one ends. The outcome normally comes back in a callback; a video that fails brings none, so
 * Update watches for that case. SDKManager and DataManager are looked up at the time of use, and a
 * click without a bridge does nothing or says so.
 */
#include "app/desktop/DevScreen.h"

#include "core/Look.h"
#include "online/SDKManager.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Log.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "save/DataManager.h"
#include "ui/TipsView.h"

namespace quox {

namespace {

// A flat button of the developer screen, 400 × 80 unless sized otherwise.
Button& AddDevButton(Node& parent, const std::string& name, const std::string& label, Vec2 position,
                     Vec2 size = {400, 80}) {
    return AddFlatButton(parent, name, label, position, size, Palette::DevButton);
}

}  // namespace

// Takes the toast's place among the persistent objects, which moves the toast one up, so messages
// stay readable over the panel. Without a toast the screen stays where Add put it, at the end.
DevScreen& DevScreen::Install(World& world) {
    DevScreen& screen = world.PersistentRoot().Add<DevScreen>();
    if (const TipsView* tips = TipsView::Instance()) {
        screen.SetSiblingIndex(tips->SiblingIndex());
    }
    return screen;
}

DevScreen::DevScreen() : Node("DevScreen") {
    // Bottom left, clear of the head icon and the top bar.
    DevBtn = &AddDevButton(*this, "DevBtn", "测试", {-300, -610}, {110, 50});
    // DevPanel is read when the button is clicked, not here, so it may be assigned below.
    DevBtn->onClick.AddListener([this] { DevPanel->SetActive(!DevPanel->ActiveSelf()); });

    auto& panel = AddPanel(*this, "DevPanel", "", {}, {560, 860}, Palette::DevPanel);
    DevPanel = &panel;
    Text& title = panel.Add<Text>("Title", "宿主桥接测试");
    title.position = {0, 370};
    title.size = {520, 60};
    title.fontSize = 36;
    VideoBtn = &AddDevButton(panel, "VideoBtn", "激励视频", {0, 260});
    VideoBtn->onClick.AddListener([this] { PlayVideo(); });
    FullScreenBtn = &AddDevButton(panel, "FullScreenBtn", "全屏广告", {0, 160});
    FullScreenBtn->onClick.AddListener([this] { PlayFullScreen(); });
    FeedBtn = &AddDevButton(panel, "FeedBtn", "信息流广告", {0, 60});
    FeedBtn->onClick.AddListener([this] { ToggleFeed(); });
    BannerBtn = &AddDevButton(panel, "BannerBtn", "横幅广告", {0, -40});
    BannerBtn->onClick.AddListener([this] { ToggleBanner(); });
    WLoginBtn = &AddDevButton(panel, "WLoginBtn", "微信登录", {0, -140});
    WLoginBtn->onClick.AddListener([this] { Login(); });
    ResultText = &panel.Add<Text>("ResultText", "");
    ResultText->position = {0, -250};
    ResultText->size = {520, 100};
    ResultText->fontSize = 26;
    CloseBtn = &AddDevButton(panel, "CloseBtn", "关闭", {0, -360}, {200, 70});
    CloseBtn->onClick.AddListener([this] { DevPanel->SetActive(false); });
    Button& corner = AddCloseButton(panel, "CloseMark", {240, 390});
    corner.onClick.AddListener([this] { DevPanel->SetActive(false); });
    panel.SetActive(false);
}

// Also written to the log, so a result that arrives while the panel is closed is not lost.
void DevScreen::SetResult(const std::string& text) {
    ResultText->text = text;
    Log::Info("dev screen: " + text);
}

void DevScreen::PlayVideo() {
    SDKManager* sdk = SDKManager::Instance();
    if (sdk == nullptr) {
        SetResult("没有宿主桥接");
        return;
    }
    sdk->PlayVideoAd(AdType::ADMoney, [this] {
        // Cleared first: otherwise Update would take the finished video for a failed one and
        // replace the reward text.
        _waitingVideo = false;
        DataManager* data = DataManager::Instance();
        const PlayerData* player = data != nullptr ? data->PlayerData() : nullptr;
        SetResult(player != nullptr ? "奖励已发放：广告币 " + std::to_string(player->AdCoin) +
                                          "，累计视频 " + std::to_string(player->TotalADCount)
                                    : "奖励已发放");
    });
    // The pending state after the call tells whether the request was accepted. If nothing is
    // pending, no video began and Update has nothing to wait for.
    _waitingVideo = sdk->HasPendingVideo();
    SetResult(_waitingVideo ? "视频播放中…" : "冷却中，稍后再试");
}

// Detects a video that ended without its callback. After an abandoned video the bridge has nothing
// pending while _waitingVideo is still true, so the failure text appears once and the flag drops.
// After a rewarded one the callback has already cleared the flag.
void DevScreen::Update(float /*dt*/) {
    const SDKManager* sdk = SDKManager::Instance();
    if (_waitingVideo && (sdk == nullptr || !sdk->HasPendingVideo())) {
        _waitingVideo = false;
        SetResult("没有奖励：视频失败或中途关闭");
    }
}

void DevScreen::PlayFullScreen() {
    if (SDKManager* sdk = SDKManager::Instance()) {
        // Set before the request, so that the waiting text cannot overwrite an answer that arrives
        // during the call.
        SetResult("全屏广告播放中…");
        sdk->PlayFullScreenAd(
            [this](bool skip) { SetResult(skip ? "全屏广告：已跳过" : "全屏广告：已看完"); });
    }
}

void DevScreen::ToggleFeed() {
    SDKManager* sdk = SDKManager::Instance();
    if (sdk == nullptr) {
        return;
    }
    // Flipped only once the bridge is found, so a click without one does not put the flag out of
    // step with what was asked for.
    _feedShown = !_feedShown;
    if (_feedShown) {
        sdk->PlayFeedAd(nullptr, [this] { SetResult("信息流广告展示中"); });
    } else {
        sdk->CloseFeedAd();
        SetResult("信息流广告已关闭");
    }
}

void DevScreen::ToggleBanner() {
    SDKManager* sdk = SDKManager::Instance();
    if (sdk == nullptr) {
        return;
    }
    _bannerShown = !_bannerShown;
    if (_bannerShown) {
        sdk->PlayBannerAd();
    } else {
        sdk->CloseBannerAd();
    }
    // The banner call takes no callback, unlike the feed's, so the text reports the request rather
    // than a confirmed display.
    SetResult(_bannerShown ? "横幅广告展示中" : "横幅广告已关闭");
}

void DevScreen::Login() {
    if (SDKManager* sdk = SDKManager::Instance()) {
        SetResult("等待微信授权…");
        sdk->WLogin([this](const std::string& code) {
            // An empty code is how a refusal arrives; the desktop host sends one for DenyBtn. The
            // code itself is kept out of the text and the log.
            SetResult(code.empty() ? "微信登录：已拒绝" : "微信登录：已授权");
        });
    }
}

}  // namespace quox
