// The desktop host's overlays and the desktop test screen, driven by presses as a player
// makes them. Both are sources of the quox executable; this test compiles them in.

#include <gtest/gtest.h>

#include "OnlineTestSupport.h"
#include "app/desktop/DesktopHost.cpp"  // NOLINT: the desktop executable's own source
#include "app/desktop/DevScreen.cpp"    // NOLINT
#include "platform/Button.h"
#include "platform/Text.h"
#include "ui/Mask.h"
#include "ui/TipsView.h"
#include "ui/UIManager.h"

namespace quox::online_test {

namespace {

// Runs a whole Game on a DesktopHost, with a fake HTTP client and a manual clock. Presses go
// through the world's pointer input, and time passes frame by frame in Run(), so the overlays'
// countdowns need no real waiting.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        HostConfig config;
        config.wLogin = "oid_1:uid_1";
        config.playVideoAd.a_showId = "desk-";
        config.videoSeconds = 3;
        config.fullScreenSeconds = 5;
        auto desktop = std::make_unique<DesktopHost>(config);
        // Taken before ownership moves into the options and on to the game. The pointer is valid
        // until TearDown() resets the game.
        host = desktop.get();
        GameOptions options;
        options.host = std::move(desktop);
        options.http = std::make_unique<FakeHttpClient>();
        game = std::make_unique<Game>(std::move(options));
        World& world = game->GetWorld();
        world.SetScreenSize(720, 1280);
        game->EnterMain();
        dev = &DevScreen::Install(world);
        host->Attach(world);
        Run(0.1f);
    }
    void TearDown() override {
        // The game goes first, while the tables it was using are still loaded. Tables and log sink
        // are shared by the whole process and must not leak into the next test.
        game.reset();
        TableManager::Clear();
        Log::ResetSink();
    }

    // Steps whole frames of 1/60 second. The clock and the game advance by the same amount, so
    // code that reads the time and code that adds up frame times agree.
    void Run(float seconds) {
        const float dt = 1.0f / 60;
        // Adding 0.5 rounds to the nearest frame: 0.05 seconds gives 3 frames, where a product
        // just under 3 would otherwise be cut to 2.
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
            clock.Advance(dt);
            game->Step(dt);
        }
    }
    // Presses and releases at the centre of node, then runs a frame.
    void Tap(const Node& node) {
        // The press goes to a point on the screen, not to the node itself, so whatever lies on top
        // there receives it. That lets a test show that a covered button cannot be pressed.
        World& world = game->GetWorld();
        const Vec2 at = world.WorldToScreen(node.WorldRect().center);
        world.PointerDown(at);
        world.PointerUp(at);
        Run(1.0f / 60);
    }
    // The name is a path below the host's layer, such as VideoAd/Panel/CloseBtn.
    Node& Overlay(const char* name) {
        Node* node = host->Layer()->Find(name);
        EXPECT_NE(node, nullptr) << name;
        return *node;
    }
    std::string Result() { return dev->ResultText->text; }
    PlayerData& Player() { return *game->GetDataManager().PlayerData(); }

    ManualClock clock{DateTime::From(2026, 3, 10, 9, 0, 0)};
    ScopedClock scopedClock{clock};
    LogCapture log;
    DesktopHost* host = nullptr;
    DevScreen* dev = nullptr;
    std::unique_ptr<Game> game;
};

TEST_F(DesktopHostTest, TestScreenButtonPlaysAVideoOverlayThatRewardsAfterThreeSeconds) {
    EXPECT_FALSE(dev->DevPanel->ActiveSelf());
    Tap(*dev->DevBtn);
    ASSERT_TRUE(dev->DevPanel->ActiveSelf());
    Tap(*dev->VideoBtn);
    EXPECT_TRUE(Overlay("VideoAd").ActiveInHierarchy());
    EXPECT_TRUE(game->GetMask().Showing());
    EXPECT_EQ(Result(), "视频播放中…");
    EXPECT_EQ(Overlay("VideoAd/Countdown").GetWorld(), &game->GetWorld());

    // The overlay takes every press: the panel's buttons under it do nothing.
    Tap(*dev->FullScreenBtn);
    // Had the press reached the full-screen button, its call would now be the last one recorded.
    EXPECT_EQ(host->Calls().back(), "playVideoAd(7)");

    // With the frames of the two taps this stays short of the configured 3 seconds, so there is no
    // reward yet. The 0.6 seconds below lead past the end.
    Run(2.5f);
    EXPECT_TRUE(Overlay("VideoAd").ActiveSelf());
    EXPECT_EQ(Player().TotalADCount, 0);
    Run(0.6f);
    EXPECT_FALSE(Overlay("VideoAd").ActiveSelf());
    EXPECT_FALSE(game->GetMask().Showing());
    EXPECT_EQ(Player().TotalADCount, 1);
    EXPECT_EQ(Result(), "奖励已发放：广告币 1，累计视频 1");
    EXPECT_TRUE(log.Contains("\"a_showId\":\"desk-1\""));
}

TEST_F(DesktopHostTest, ClosingTheVideoOverlayAbandonsIt) {
    Tap(*dev->DevBtn);
    Tap(*dev->VideoBtn);
    Run(1.0f);
    Tap(Overlay("VideoAd/Panel/CloseBtn"));
    // A few frames for the host's answer to be delivered to the game.
    Run(0.05f);
    EXPECT_FALSE(Overlay("VideoAd").ActiveSelf());
    EXPECT_EQ(Player().TotalADCount, 0);
    EXPECT_EQ(Result(), "没有奖励：视频失败或中途关闭");
    // Closing early is answered as a failure, not with silence, so the game can tell the player
    // and end its wait.
    EXPECT_TRUE(log.Has("reward video fail"));
    EXPECT_TRUE(game->GetTipsView().Showing());
    // The host says what happened (the game's own message keeps its key).
    EXPECT_TRUE(Overlay("VideoNotice").ActiveSelf());
    EXPECT_EQ(dynamic_cast<Text&>(Overlay("VideoNotice/Text")).text, "视频提前关闭，未获得奖励");
    // Runs past the moment the video would have ended by itself. A countdown still alive after the
    // close would raise the count here.
    Run(3.0f);  // no answer comes later
    EXPECT_EQ(Player().TotalADCount, 0);
    EXPECT_FALSE(Overlay("VideoNotice").ActiveSelf());
}

TEST_F(DesktopHostTest, AWatchedVideoLeavesNoNoteAndTheDevPanelClosesFromItsCorner) {
    Tap(*dev->DevBtn);
    Tap(*dev->VideoBtn);
    Run(3.2f);
    EXPECT_FALSE(Overlay("VideoNotice").ActiveSelf());
    ASSERT_TRUE(dev->DevPanel->ActiveSelf());
    Node* corner = dev->DevPanel->FindChild("CloseMark");
    ASSERT_NE(corner, nullptr);
    Tap(*corner);
    EXPECT_FALSE(dev->DevPanel->ActiveSelf());
    // The test button keeps clear of the head icon.
    const Node* head = game->GetWorld().SceneRoot().FindDescendant("HeadBtn");
    ASSERT_NE(head, nullptr);
    const Rect a = dev->DevBtn->WorldRect(), b = head->WorldRect();
    // Two rectangles are apart when one lies wholly beside, above or below the other. The
    // comparisons are strict, so touching edges count as an overlap.
    EXPECT_TRUE(a.Right() < b.Left() || b.Right() < a.Left() || a.Top() < b.Bottom() ||
                b.Top() < a.Bottom());
}

TEST_F(DesktopHostTest, FullScreenOverlaySkipsOrEndsByItself) {
    Tap(*dev->DevBtn);
    Tap(*dev->FullScreenBtn);
    EXPECT_TRUE(Overlay("FullScreenAd").ActiveSelf());
    Tap(Overlay("FullScreenAd/Panel/SkipBtn"));
    Run(0.05f);
    EXPECT_EQ(Result(), "全屏广告：已跳过");

    Tap(*dev->FullScreenBtn);
    // The second showing must count its 5 seconds afresh: still up after 4.8, gone after 0.3 more.
    // Time left over from the skipped one would end it early.
    Run(4.8f);
    EXPECT_TRUE(Overlay("FullScreenAd").ActiveSelf());
    Run(0.3f);
    EXPECT_FALSE(Overlay("FullScreenAd").ActiveSelf());
    EXPECT_EQ(Result(), "全屏广告：已看完");
}

TEST_F(DesktopHostTest, FeedPanelAndBannerStripFollowTheGame) {
    Tap(*dev->DevBtn);
    Tap(*dev->FeedBtn);
    Tap(*dev->BannerBtn);
    EXPECT_TRUE(Overlay("FeedAd").ActiveInHierarchy());
    EXPECT_TRUE(Overlay("BannerAd").ActiveInHierarchy());
    // Hiding a screen takes both down, as the view manager does.
    game->GetUIManager().ShowUI("ui_tipsView", {std::string("x")});
    // No press on either ad: closing the screen is what takes them down.
    game->GetUIManager().CloseUI();
    EXPECT_FALSE(Overlay("FeedAd").ActiveSelf());
    EXPECT_FALSE(Overlay("BannerAd").ActiveSelf());

    // Asked for directly at the SDK manager, without the test panel.
    game->GetSDKManager().PlayInteractionAd();
    EXPECT_TRUE(Overlay("InteractionAd").ActiveSelf());
    Tap(Overlay("InteractionAd/Panel/CloseBtn"));
    EXPECT_FALSE(Overlay("InteractionAd").ActiveSelf());
}

TEST_F(DesktopHostTest, LoginDialogAllowsWithTheConfiguredIdsOrDenies) {
    std::vector<std::string> answers;
    auto login = [&] {
        game->GetSDKManager().WLogin(
            [&answers](const std::string& code) { answers.push_back(code); });
    };
    login();
    EXPECT_TRUE(Overlay("WLoginDialog").ActiveSelf());
    Tap(Overlay("WLoginDialog/Panel/AllowBtn"));
    Run(0.05f);
    login();
    Tap(Overlay("WLoginDialog/Panel/DenyBtn"));
    Run(0.05f);
    // Denying also calls back, with an empty text, so the caller is not left waiting. Two entries
    // for two logins show that each callback ran once.
    EXPECT_EQ(answers, (std::vector<std::string>{"oid_1:uid_1", ""}));
    // The ids reach the caller but must not show up in the log.
    EXPECT_FALSE(log.Contains("oid_1"));
}

TEST_F(DesktopHostTest, QuitGoesToTheWindowAndReportsAreLogged) {
    int quits = 0;
    host->SetQuitHandler([&quits] { ++quits; });
    game->GetSDKManager().GameQuit();
    game->GetSDKManager().LevelUp(2);
    game->GetSDKManager().GetRedPocket(1.5f);
    // No frame has run since GameQuit(): the handler is called within the call itself.
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(log.Has("host levelUp(2)"));
    EXPECT_TRUE(log.Has("host getRedPocket(1.5)"));
}

}  // namespace

}  // namespace quox::online_test
