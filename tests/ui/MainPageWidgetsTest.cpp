// The main screen's animation widgets and its settings screen: flying red packets and
// their pool, the large red packet, the "+N" jump, the drifting cloud, the flying reward's
// path, and the music and sound switches.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MainPageTestSupport.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/KeyValueStore.h"
#include "platform/Text.h"
#include "platform/Toggle.h"
#include "ui/AudioManager.h"
#include "ui/FlyBigRed.h"
#include "ui/FlyRed.h"
#include "ui/FlyReward.h"
#include "ui/FxMainView.h"
#include "ui/JumpMoney.h"
#include "ui/MainPage.h"
#include "ui/UserCenterView.h"

namespace quox {
namespace {

using mainpagetest::MainGame;
using mainpagetest::MainGameOptions;

// Each test starts one animation, advances simulated time with Run or Step, and looks just before
// and just after the moment something should change. Times add up within a test, so changing one
// run shifts every later check. The page's own widgets are driven through a MainGame, while the
// cloud and the reward path need only a bare World. The tests that grant money or flip a switch
// also read the stored value.
TEST(MainPageFlyRed, PacketsLandAfterHalfASecondAndArePooled) {
    MainGame game({});
    MainPage& page = game.Page();
    const Vec2 counter = page.FlyEndPoint->WorldPosition();
    int landed = 0;
    auto land = [&landed] { ++landed; };
    page.GenerateFlyRed({-200, -300}, land);
    page.GenerateFlyRed({0, -400}, land);
    page.GenerateFlyRed({200, -500}, land);
    ASSERT_EQ(page.FlyReds().size(), 3u) << "three at once take three widgets";
    FlyRed* first = page.FlyReds()[0];
    EXPECT_EQ(first->Name(), "FlyRedObj(Clone)");
    EXPECT_EQ(first->WorldPosition(), (Vec2{-200, -300}));

    game.Run(0.4f);
    EXPECT_EQ(landed, 0) << "landed before half a second";
    EXPECT_TRUE(first->Flying());
    game.Run(0.15f);
    EXPECT_EQ(landed, 3);
    EXPECT_EQ(first->WorldPosition(), counter);
    EXPECT_TRUE(first->Playing()) << "a landed packet plays on until 1.5 s";

    // Before 1.5 s a fourth packet needs a new widget; after it the first is free again.
    page.GenerateFlyRed({0, 0}, land);
    EXPECT_EQ(page.FlyReds().size(), 4u);
    // By now the first three packets are 1.55 s old and free, while the fourth, started at 0.55 s,
    // is only 1.0 s old and still busy. The next call therefore reuses the first widget and the
    // pool stays at four.
    game.Run(1.0f);
    EXPECT_FALSE(first->Playing());
    EXPECT_FALSE(first->ActiveSelf());
    page.GenerateFlyRed({50, 50}, nullptr);
    EXPECT_EQ(page.FlyReds().size(), 4u);
    EXPECT_TRUE(first->Playing());
    EXPECT_EQ(first->WorldPosition(), (Vec2{50, 50}));
    // The fourth packet landed during the previous run, which took the count from 3 to 4; the
    // fifth has a null callback and adds nothing.
    game.Run(0.6f);
    EXPECT_EQ(landed, 4) << "a packet without a callback lands quietly";
}

TEST(MainPageFlyRed, BigRedPacketSetsOffSlowlyAndLandsOnTheCounter) {
    MainGame game({});
    MainPage& page = game.Page();
    FlyBigRed& big = *page.flyBigRed;
    const Vec2 start = big.Start->WorldPosition();
    const Vec2 end = big.End->WorldPosition();
    page.ShowFlyRed();
    ASSERT_TRUE(big.Playing());
    game.Run(0.3f);
    // The slow start goes at 0.3 of its pace (a second for the whole way): 0.09 of it.
    const float covered = Vec2::Distance(start, big.WorldPosition()) / Vec2::Distance(start, end);
    // Measuring a share of the way keeps the test independent of where the layout puts Start and
    // End. At this pace the tolerance of 0.006 is worth 0.02 s of flight.
    EXPECT_NEAR(covered, 0.09f, 0.006f);
    game.Run(0.9f);
    EXPECT_TRUE(big.Flying());
    game.Run(0.15f);
    EXPECT_FALSE(big.Flying());
    EXPECT_EQ(big.WorldPosition(), end);
    game.Run(0.3f);
    EXPECT_FALSE(big.Playing());
}

// One widget shows the jumps in turn, so starting a new jump must first settle the unpaid amount
// of the one it interrupts. A jump ends between 0.9 s and 1.1 s after its start, and the runs are
// chosen around that.
TEST(MainPageJumpMoney, JumpsGrantOnlyWhenAskedAndNeverTwice) {
    MainGame game({.prepare = [](PlayerData& p) { p.Money = 1000; }});
    MainPage& page = game.Page();
    JumpMoney& jump = *page.JumpMoney;

    page.ShowJumpMoney(30, EGetMoneyType::Merge, false);
    EXPECT_TRUE(jump.ActiveSelf());
    EXPECT_EQ(jump.AddValue->text, "+30");
    game.Run(1.1f);
    EXPECT_FALSE(jump.ActiveSelf());
    EXPECT_EQ(game.Player().Money, 1000) << "the caller grants a jump without addMoney";

    // Two jumps in a row: the first is granted when the second starts, the second at its end.
    page.ShowJumpMoney(40, EGetMoneyType::Board, true);
    game.Run(0.5f);
    EXPECT_EQ(game.Player().Money, 1000);
    // The 40 is still unpaid here. Restarting pays it at once, 1000 + 40 = 1040, while the 25
    // waits for its own end, 1040 + 25 = 1065.
    page.ShowJumpMoney(25, EGetMoneyType::Board, true);
    EXPECT_EQ(game.Player().Money, 1040);
    EXPECT_EQ(jump.AddValue->text, "+25");
    EXPECT_NEAR(jump.NormalizedTime(), 0, 1e-6) << "the second jump starts from the beginning";
    game.Run(0.9f);
    EXPECT_EQ(game.Player().Money, 1040);
    game.Run(0.2f);
    EXPECT_EQ(game.Player().Money, 1065);
    EXPECT_EQ(game.Saved().Money, 1065) << "a granted jump is saved";
    EXPECT_FALSE(jump.Playing());
    game.Run(2);
    EXPECT_EQ(game.Player().Money, 1065);
}

// The page is destroyed 0.3 s into the jump, well before its normal end, so the pending 7 must be
// paid on the way out or be lost: 10 + 7 = 17. The saved copy must agree.
TEST(MainPageJumpMoney, AJumpCutShortByTheSceneStillGrants) {
    MainGame game({.prepare = [](PlayerData& p) { p.Money = 10; }});
    game.Page().ShowJumpMoney(7, EGetMoneyType::Board, true);
    game.Run(0.3f);
    game.GetWorld().SceneRoot().FindChild("MainPage")->Destroy();
    game.Step();
    EXPECT_EQ(game.Player().Money, 17);
    EXPECT_EQ(game.Saved().Money, 17);
}

TEST(MainPageJumpMoney, AuditJumpShowsTheFlower) {
    MainGame game({.audit = true});
    MainPage& page = game.Page();
    page.ShowJumpMoney(5, EGetMoneyType::Board, false);
    EXPECT_EQ(page.JumpMoney->Pic->sprite, "ui_icon_hua_1");
}

TEST(MainPageFxMainView, CloudDriftsRightThenWaitsTwoToFourSeconds) {
    World world;
    // The wait is drawn at random, and a fixed seed makes it repeatable. The generator is shared,
    // so the seed is given up at the end.
    Random::Seed(5);
    auto& view = world.PersistentRoot().Add<FxMainView>("FxMainView", 400.0f);
    // It starts at Left and drifts 100 units a second from its first frame.
    world.Step(0.1f);
    EXPECT_NEAR(view.FX_Cloud->WorldPosition().x, view.Left->WorldPosition().x + 10, 0.01f);
    for (int i = 0; i < 10; ++i) {
        world.Step(0.1f);
    }
    EXPECT_NEAR(view.FX_Cloud->WorldPosition().x, view.Left->WorldPosition().x + 110, 0.1f);
    // 940 units at 100 per second; back at Left it waits.
    int frames = 0;
    // The whole way takes about 94 frames of 0.1 s. The cap turns a cloud that never waits into a
    // failed assertion instead of an endless loop.
    while (!view.Waiting() && frames < 2000) {
        world.Step(0.1f);
        ++frames;
    }
    ASSERT_TRUE(view.Waiting());
    EXPECT_EQ(view.FX_Cloud->WorldPosition().x, view.Left->WorldPosition().x);
    const float wait = view.WaitingTime();
    EXPECT_TRUE(wait == 2 || wait == 3 || wait == 4) << wait;
    // Adding 0.5 rounds to the nearest frame, where a bare cast could cut 29.99 to 29. A 3 s wait
    // gives 30 frames, and after 29 of them the cloud must still be waiting.
    const int waitFrames = static_cast<int>(wait / 0.1f + 0.5f);
    for (int i = 0; i < waitFrames - 1; ++i) {
        world.Step(0.1f);
    }
    EXPECT_TRUE(view.Waiting());
    EXPECT_EQ(view.FX_Cloud->WorldPosition().x, view.Left->WorldPosition().x);
    // The wait ends within a frame of its length (sums of 0.1 s round either way).
    for (int i = 0; i < 3; ++i) {
        world.Step(0.1f);
    }
    EXPECT_FALSE(view.Waiting());
    EXPECT_GT(view.FX_Cloud->WorldPosition().x, view.Left->WorldPosition().x);
    Random::Unseed();
}

TEST(MainPageFlyReward, CirclesItsPathFacingWhereItFlies) {
    World world;
    Node& root = world.PersistentRoot();
    auto& reward = root.Add<FlyReward>();
    std::vector<Node*> points;
    // The last point coincides with the first, which closes the path: legs of 100, 100 and about
    // 141 units, some 3.4 s a round at speed 100.
    for (const Vec2 at : {Vec2{0, 0}, Vec2{100, 0}, Vec2{100, 100}, Vec2{0, 0}}) {
        auto& point = root.Add<Node>("P");
        point.position = at;
        reward.Points.push_back(&point);
    }
    reward.Speed = 100;
    reward.Hide();
    world.Step(0.5f);
    EXPECT_FALSE(reward.ActiveSelf());
    reward.ShowFly();
    EXPECT_EQ(reward.State(), FlyReward::EState::Start);
    world.Step(0.5f);
    EXPECT_NEAR(reward.WorldPosition().x, 50, 0.01f);
    EXPECT_TRUE(reward.Mirrored()) << "flying right mirrors it";
    // Around the path: the last point sends it back to the second one.
    std::vector<int> indices;
    // Ten seconds cover almost three rounds. Each leg lasts at least 1 s, so sampling every 0.25 s
    // cannot skip an index; repeats are dropped.
    for (int i = 0; i < 40; ++i) {
        world.Step(0.25f);
        if (indices.empty() || indices.back() != reward.index) {
            indices.push_back(reward.index);
        }
    }
    EXPECT_EQ(reward.State(), FlyReward::EState::Loop);
    ASSERT_GE(indices.size(), 5u);
    // The index counts legs by their starting point: 0, 1 and 2 make a round, and the next 0 is
    // the leg towards the second point again.
    EXPECT_EQ(std::vector<int>(indices.begin(), indices.begin() + 5),
              (std::vector<int>{0, 1, 2, 0, 1}));
    reward.Hide();
    EXPECT_EQ(reward.State(), FlyReward::EState::End);
}

TEST(UserCenterView, ShowsThePlayerAndFlipsTheStoredSwitches) {
    MainGame game({.prepare = [](PlayerData& p) {
        p.NickName = "小明";
        p.Id = "p-42";
        p.HeadName = "icon_head_12";
    }});
    // In the store 1 means off and 0 means on, the reverse of the toggles, as the checks after
    // each click show. The game is already built here, so its audio manager is switched off along
    // with the key.
    game.store->SetInt(AudioManager::SoundEffectKey, 1);  // effects off before the game
    game.GetGame().GetAudioManager().ChangeSoundEffectStates(false);
    game.Page().ClickHead();
    ASSERT_NE(game.Ui().CurrentUI(), nullptr);
    ASSERT_EQ(game.Ui().CurrentUI()->Name(), UserCenterView::UiName);
    auto& view = static_cast<UserCenterView&>(*game.Ui().CurrentUI());
    EXPECT_EQ(view.Name->text, "小明");
    EXPECT_EQ(view.Id->text, "p-42");
    EXPECT_EQ(view.Head->sprite, "icon_head_12");
    EXPECT_EQ(game.Page().HeadBtn->sprite, "icon_head_12");
    EXPECT_TRUE(view.MusicToggle->IsOn());
    EXPECT_TRUE(view.MusicOn->ActiveSelf());
    EXPECT_FALSE(view.MusicOff->ActiveSelf());
    EXPECT_FALSE(view.EffectToggle->IsOn());
    EXPECT_FALSE(view.EffectOn->ActiveSelf());
    EXPECT_TRUE(view.EffectOff->ActiveSelf());
    EXPECT_EQ(game.host->Calls().back(), "showBannerAd");

    ASSERT_TRUE(view.MusicToggle->Click());
    EXPECT_TRUE(game.log.Has("点击了音乐按钮False"));
    EXPECT_EQ(game.store->GetInt(AudioManager::SoundKey), 1);
    EXPECT_FALSE(view.MusicOn->ActiveSelf());
    EXPECT_TRUE(view.MusicOff->ActiveSelf());
    ASSERT_TRUE(view.EffectToggle->Click());
    EXPECT_TRUE(game.log.Has("点击了音效按钮True"));
    EXPECT_EQ(game.store->GetInt(AudioManager::SoundEffectKey), 0);
    EXPECT_TRUE(view.EffectOn->ActiveSelf());

    ASSERT_TRUE(view.CloseBtn->Click());
    EXPECT_EQ(game.Ui().CurrentUI(), nullptr);
}

}  // namespace
}  // namespace quox
