// The first-run guide over the whole main scene: the caption and level arithmetic, the
// overlay hidden in audit mode and after the guide, and a fixed state of the overlay drawn
// headless and compared with the committed picture in tests/golden/ (set
// QUOX_UPDATE_GOLDEN=1 to write a new one: the test then fails on purpose).

#include <gtest/gtest.h>

#include "board/PackageGrid.h"
#include "features/guide/GuideItem.h"
#include "features/guide/GuideManager.h"
#include "platform/Text.h"
#include "support/Golden.h"
#include "ui/MainPageTestSupport.h"

namespace quox {
namespace {

using mainpagetest::MainGame;
using mainpagetest::MainGameOptions;

constexpr golden::Tolerance kTolerance{.channel = 40, .differingFraction = 0.002};

GuideManager& Guide(MainGame& game) {
    auto* guide = dynamic_cast<GuideManager*>(game.GetWorld().Find("GuideManager"));
    EXPECT_NE(guide, nullptr);
    return *guide;
}

TEST(GuideManager, CaptionAndMergeLevel) {
    EXPECT_EQ(GuideManager::BuyCaption(38), "38/20");
    EXPECT_EQ(GuideManager::BuyCaption(0), "0/20");
    // The merge makes a level-2 hero: a new player goes from 1 to 2, a guide repeated
    // after a relaunch (or a player already higher) is not raised again.
    const struct {
        int before;
        int after;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {5, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(GuideManager::LevelAfterMerge(c.before), c.after) << c.before;
    }
}

TEST(GuideManager, BuysSpendEnergyButNeverBelowNothing) {
    MainGame game({.wholeScene = true, .prepare = [](PlayerData& p) { p.Energy = 1; }});
    GuideManager& guide = Guide(game);
    ASSERT_EQ(guide.GuideStep(), 1);
    guide.OnClickBuy();
    guide.OnClickBuy();
    game.Step();
    EXPECT_EQ(guide.GuideStep(), 3);
    EXPECT_EQ(game.Player().Energy, 0);
    EXPECT_EQ(guide.BuyBtnText->text, "0/20");
    EXPECT_EQ(game.Saved().Energy, 0);
    // Nothing happens at step 3.
    guide.OnClickBuy();
    EXPECT_EQ(guide.GuideStep(), 3);
}

TEST(GuideManager, HiddenInAuditModeAndAfterTheGuide) {
    {
        MainGame game({.audit = true, .wholeScene = true});
        ASSERT_TRUE(game.Player().InGuide);
        game.Step();
        EXPECT_FALSE(Guide(game).ActiveSelf()) << "no guide in audit mode";
        // The board's own buy button is free.
        EXPECT_FALSE(game.GetWorld().Find("GuideManager/BuyButton")->ActiveInHierarchy());
    }
    {
        MainGame game({.wholeScene = true});
        GuideManager& guide = Guide(game);
        EXPECT_TRUE(guide.ActiveSelf());
        guide.StopGuide();
        EXPECT_FALSE(game.Player().InGuide);
        game.Step();
        EXPECT_FALSE(guide.ActiveSelf());
        EXPECT_FALSE(game.Saved().InGuide);
        EXPECT_EQ(guide.GuideStep(), -1);
    }
}

TEST(GuideManager, OverlayMatchesTheGoldenImage) {
    // A new player at the merge step: both guide heroes bought, their lane heroes up, the
    // bubble over the second cell.
    MainGame game({.wholeScene = true});
    GuideManager& guide = Guide(game);
    guide.OnClickBuy();
    game.Step();
    guide.OnClickBuy();
    game.Run(1.0f);
    ASSERT_EQ(guide.GuideStep(), 3);
    ASSERT_TRUE(guide.MergeItem2->ActiveInHierarchy());
    golden::ExpectWorldMatches(game.GetWorld(), 720, 1280, "guide_overlay", kTolerance);
}

}  // namespace
}  // namespace quox
