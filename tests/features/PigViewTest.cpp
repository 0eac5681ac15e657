// The piggy-bank screen in the whole game: the level walk of a feed, the top of the table,
// what the screen shows, and the drawn screen against tests/golden/pig_view.png
// (QUOX_UPDATE_GOLDEN=1 writes a new one and fails on purpose).

#include <gtest/gtest.h>

#include <string>

#include "cashout/CashoutTestSupport.h"
#include "features/benefits/PigView.h"
#include "platform/Image.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "save/PublicData.h"
#include "support/Golden.h"
#include "ui/TipsView.h"

namespace quox {
namespace {

// Drives the piggy-bank screen inside a hosted game and checks the player record, its stored copy
// and the widgets. Open fills and saves the record, then shows the screen; the tests press the
// feed button or read the labels. The short table keeps the sums small: a bar holds 10, a feed
// costs 7 at level 1 and 4 at level 2, and level 3 is the top. Tests that need other prices edit
// these rows before opening.
class PigViewTest : public cashout_test::CashoutFixture {
protected:
    void SetUp() override {
        CashoutFixture::SetUp();
        game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
        // Three rows: the pig climbs to level 2 (the third marks the top).
        EditTable("PigLevel", [](nlohmann::json& rows) {
            rows = nlohmann::json::parse(R"([
{"level":1,"needAdCoin":10,"costAdCoin":7,"pigIcon":"dangao_1","money":0},
{"level":2,"needAdCoin":10,"costAdCoin":4,"pigIcon":"dangao_2","money":0},
{"level":3,"needAdCoin":10,"costAdCoin":4,"pigIcon":"dangao_3","money":0}])");
        });
    }

    PigView& View() { return Screen<PigView>(PigView::UiName); }
    // The record must be filled before Show, because opening the screen reads it and can already
    // raise the level.
    void Open(int level, int exp, int coins) {
        Player().PigLevel = level;
        Player().PigExp = exp;
        Player().AdConut = coins;
        Context().SavePlayer();
        PigView::Show(Context());
        Frame();
    }
};

TEST_F(PigViewTest, AFeedSpendsThePriceOfTheLevelForAsMuchProgress) {
    struct Case {
        const char* what;
        int level, exp, coins;
        int levelAfter, expAfter, coinsAfter;
        const char* toastKey;  // nullptr: no toast
    };
    // In the first case 8 + 7 makes 15, which fills the bar of 10 and leaves 5 for level 2. In the
    // third, 9 + 4 would reach the top row, so the feed takes 4 / 2 = 2 coins and the progress
    // stays at 9.
    const Case cases[] = {
        {"the excess carries into the next level", 1, 8, 10, 2, 5, 3, nullptr},
        {"a feed that does not fill the bar", 2, 2, 4, 2, 6, 0, nullptr},
        {"below the top a full bar takes half the price and adds nothing", 2, 9, 10, 2, 9, 8,
         "pig_up3"},
        {"fewer ad coins than the price", 1, 0, 6, 1, 0, 6, "adCion_NotEnough"},
        {"at the top row nothing happens", 3, 0, 50, 3, 0, 50, nullptr},
        {"past the rows (an older table) nothing happens", 9, 4, 50, 9, 4, 50, nullptr},
    };
    for (const Case& c : cases) {
        Open(c.level, c.exp, c.coins);
        // The tips text outlives the closed screen, so without this a toast of an earlier case
        // would be read as this one's.
        game->GetTipsView().TipsText->text.clear();
        View().ClickFeedBtn();
        Frame();
        EXPECT_EQ(Player().PigLevel, c.levelAfter) << c.what;
        EXPECT_EQ(Player().PigExp, c.expAfter) << c.what;
        EXPECT_EQ(Player().AdConut, c.coinsAfter) << c.what;
        EXPECT_EQ(Toast(), c.toastKey != nullptr ? Text(c.toastKey) : "") << c.what;
        // The progress is stored with the ad coins it cost.
        const nlohmann::json stored = Stored();
        EXPECT_EQ(stored["AdConut"], c.coinsAfter) << c.what;
        EXPECT_EQ(stored["PigExp"], c.expAfter) << c.what;
        EXPECT_EQ(stored["PigLevel"], c.levelAfter) << c.what;
        EXPECT_EQ(View().Lv->text, "Lv." + std::to_string(c.levelAfter)) << c.what;
        Ui().CloseUI();
        Frame();
    }
}

TEST_F(PigViewTest, ABigFeedClimbsSeveralLevelsButStopsBelowTheTop) {
    EditTable("PigLevel", [](nlohmann::json& rows) {
        // One feed of 25 fills level 1's bar of 3 and leaves 22. Level 2 gets a bar of 100 so that
        // this remainder stays below it.
        rows[0]["costAdCoin"] = 25;
        rows[0]["needAdCoin"] = 3;
        rows[1]["needAdCoin"] = 100;
    });
    Open(1, 0, 30);
    View().ClickFeedBtn();
    EXPECT_EQ(Player().PigLevel, 2);
    EXPECT_EQ(Player().PigExp, 22);
    EXPECT_EQ(Player().AdConut, 5);
}

TEST_F(PigViewTest, AFullBarLevelsUpBeforeTheScreenShowsIt) {
    // Opening with 12 of 10 raises the level but drops the excess 2, unlike a feed, which carries
    // it over. With progress at 0 the fill is hidden, and the price shown is already that of level
    // 2.
    Open(1, 12, 3);
    EXPECT_EQ(Player().PigLevel, 2);
    EXPECT_EQ(Player().PigExp, 0);
    EXPECT_EQ(View().Lv->text, "Lv.2");
    EXPECT_FALSE(Shown(View().FillObj));
    EXPECT_EQ(View().DescCost->text, "广告币：3/4");
}

TEST_F(PigViewTest, TheScreenShowsTheLevelItsBarAndThePoolShare) {
    game->GetDataManager().PublicData()->BonusData.OneBuildingYesterdayIncome = 1.5f;
    Open(1, 5, 6);
    EXPECT_EQ(View().Lv->text, "Lv.1");
    EXPECT_FLOAT_EQ(View().Slider->Value(), 0.5f);
    EXPECT_TRUE(Shown(View().FillObj));
    EXPECT_FLOAT_EQ(View().FillObj->fillAmount, 0.5f);
    EXPECT_EQ(View().DescCost->text, "广告币：6/7");
    EXPECT_EQ(View().DescGetMoney->text, "每栋昨日分红：1.5元");
    EXPECT_EQ(View().PigImage->sprite, "dangao_1");
    EXPECT_EQ(host->Count("showBannerAd"), 1);
    View().CloseBtn->Click();
    EXPECT_EQ(Current(), "none");
}

TEST_F(PigViewTest, Drawn) {
    Open(2, 4, 12);
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "pig_view");
}

}  // namespace
}  // namespace quox
