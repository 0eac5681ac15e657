// The whole main scene: the lane above, the board below, the main screen on top. A merge
// pays through a red packet that flies to the counter, and a fixed state of the scene is
// drawn headless and compared with the committed picture in tests/golden/ (set
// QUOX_UPDATE_GOLDEN=1 to write a new one: the test then fails on purpose).

#include <gtest/gtest.h>

#include <string>

#include "MainPageTestSupport.h"
#include "board/PackageGrid.h"
#include "board/PackageItem.h"
#include "platform/Button.h"
#include "platform/Text.h"
#include "support/Golden.h"
#include "ui/FlyRed.h"
#include "ui/FlyReward.h"
#include "ui/JumpMoney.h"
#include "ui/MainPage.h"

namespace quox {
namespace {

using mainpagetest::MainGame;
using mainpagetest::MainGameOptions;

// The whole scene moves more than a still screen: a little more of it may differ.
constexpr golden::Tolerance kTolerance{.channel = 40, .differingFraction = 0.002};

PackageData Hero(int index, int level) {
    return PackageData{index, ItemData{index, ItemType::Item, level, 0}};
}

// A player some minutes into the game: a few heroes on the board, money, a boss packet.
void Midgame(PlayerData& p) {
    p.IsNewPlayer = false;
    p.InGuide = false;
    p.Money = 8642;
    p.Energy = 17;
    p.PlayerLevel = 6;
    p.Exp = 120;
    p.HeadName = "icon_head_9";
    p.Level = 12;
    p.GameLevel = 25;
    p.BossRedPocketList = {1};
    p.SignData.SignTimeList = {MainGame::Start().ToDateString()};
    p.RouletteData.LastResetHour = p.RouletteData.CurrentPeriod();
    p.RouletteData.TodayCount = 2;
    p.FlyRedPocketTime = 200;
    p.FlyRedPocketDailyCount = 0;
    p.ItemDatas.clear();
    const int levels[PackageGrid::CellCount] = {10, 8, 8, 6, 4, 0, 7, 3, 1, 2, 0, 5};
    for (int i = 0; i < PackageGrid::CellCount; ++i) {
        p.ItemDatas.push_back(levels[i] > 0 ? Hero(i, levels[i])
                                            : PackageData{i, ItemData{i, ItemType::Cell, 0, 0}});
    }
}

// Drags the hero of cell from onto cell to, as the mouse does, a frame per step.
void Drag(MainGame& game, int from, int to) {
    World& world = game.GetWorld();
    Node* a = world.Find("PackageGrid/" + std::to_string(from));
    Node* b = world.Find("PackageGrid/" + std::to_string(to));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const Vec2 start = world.WorldToScreen(a->WorldPosition());
    const Vec2 end = world.WorldToScreen(b->WorldPosition());
    world.PointerDown(start);
    game.Step();
    for (int i = 1; i <= 6; ++i) {
        world.PointerMove(start + (end - start) * (static_cast<float>(i) / 6));
        game.Step();
    }
    world.PointerUp(end);
    game.Step();
}

TEST(MainPageScene, MergeMoneyIsSavedAtTheDropAndItsPacketLandsOnTheCounter) {
    // A quiet lane, so that only the merge pays.
    MainGame game({.wholeScene = true, .prepare = [](PlayerData& p) {
                       Midgame(p);
                       p.GameLevel = 1;
                       p.FlyRedPocketTime = 0;
                   }});
    game.Run(1);
    MainPage& page = game.Page();
    const int64_t before = game.Player().Money;
    Drag(game, 1, 2);
    auto* target = dynamic_cast<PackageItem*>(game.GetWorld().Find("PackageGrid/2"));
    ASSERT_NE(target, nullptr);
    // The packet of the merge sets off from the target cell.
    const FlyRed* fly = nullptr;
    for (const FlyRed* pooled : page.FlyReds()) {
        if (pooled->Flying() &&
            Vec2::Distance(pooled->WorldPosition(), target->WorldPosition()) < 60) {
            fly = pooled;
        }
    }
    ASSERT_NE(fly, nullptr) << "a merge sends a red packet to the counter";
    // Paid and saved at the drop: a quit while the packet flies keeps it.
    const int64_t gained = game.Player().Money - before;
    EXPECT_EQ(game.Saved().Money, game.Player().Money) << "the merge money is saved at once";
    game.Run(0.6f);
    EXPECT_FALSE(fly->Flying());
    EXPECT_EQ(fly->WorldPosition(), page.FlyEndPoint->WorldPosition());
    EXPECT_EQ(game.Player().Money - before, gained) << "the landing pays nothing more";
    // The hero row of the top level (12) pays 6 to 11 for a merge.
    EXPECT_GE(gained, 6);
    EXPECT_LE(gained, 11);
    EXPECT_EQ(target->Level, 9);
    game.Step();
    EXPECT_EQ(page.Money->text, std::to_string(game.Player().Money));
    EXPECT_TRUE(page.JumpMoney->ActiveSelf()) << "a \"+N\" jumps from the counter";
}

TEST(MainPageScene, MainSceneMatchesTheGoldenImage) {
    MainGame game({.wholeScene = true, .prepare = Midgame});
    // A boss level: enemies on their way down, heroes firing, the flying reward out, a red
    // packet on its way from a cell to the counter and a "+N" over it.
    game.Run(3.0f);
    MainPage& page = game.Page();
    EXPECT_EQ(page.HeadBtn->sprite, "icon_head_9") << "the head button shows the player's head";
    ASSERT_TRUE(page.FlyReward->ActiveSelf());
    Node* cell = game.GetWorld().Find("PackageGrid/6");
    ASSERT_NE(cell, nullptr);
    page.ShowJumpMoney(36, EGetMoneyType::Merge, false);
    game.Run(0.2f);
    page.GenerateFlyRed(cell->WorldPosition(), nullptr);
    game.Run(0.25f);

    golden::ExpectWorldMatches(game.GetWorld(), 720, 1280, "main_scene", kTolerance);
}

}  // namespace
}  // namespace quox
