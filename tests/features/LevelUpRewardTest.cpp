// The prize ladders on the game's services: the level-up red point in both modes, claims by
// kind (recorded when the money is taken, energy and boxes at once, an unknown kind never),
// the toasts of a prize not reached or claimed, the withdrawal prize paid into the balance,
// the hero-level bar, and both screens as drawn against the committed references
// tests/golden/levelup_*.png (QUOX_UPDATE_GOLDEN=1 writes new ones and fails on purpose).
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <string>
#include <vector>

#include "cashout/CashoutTestSupport.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "features/levelup/LevelUpRewardView.h"
#include "features/levelup/YxjlView.h"
#include "platform/Button.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/DataManager.h"
#include "save/EGetMoneyType.h"
#include "cashout/RewardScreen.h"
#include "platform/JsonRecord.h"
#include "ui/TipsView.h"
#include "support/Golden.h"
#include "tables/LevelUpTbl.h"

namespace quox {
namespace {

// Claims prizes on two ladders, one by player level and one by hero level, and checks what is
// recorded, shown and saved. A test rewrites the level table with PrizesAt, sets the level, opens
// the screen and presses an item, which answers with a toast, opens a pop-up or does nothing.
// Money is recorded only by the pop-up's take button, energy and boxes by the press itself. The
// table has to be changed before Show, since the items are bound to its rows there.
class LevelUpRewardTest : public cashout_test::CashoutFixture {
protected:
    LevelUpRewardView& LevelUp() { return Screen<LevelUpRewardView>(LevelUpRewardView::UiName); }
    YxjlView& Heroes() { return Screen<YxjlView>(YxjlView::UiName); }

    // Keeps the prizes of the level table only at the given levels (kind, amount, experience).
    void PrizesAt(const std::vector<LevelPrize>& prizes) {
        EditTable("LevelUp", [&](nlohmann::json& rows) {
            for (auto& row : rows) {
                // Kind 0 means no prize, so the levels that are not listed drop out of the ladder.
                row["LevelUpRewardType"] = 0;
                for (const LevelPrize& prize : prizes) {
                    if (row["Level"] == prize.level) {
                        row["LevelUpRewardType"] = prize.type;
                        row["LevelUpRewardCount"] = prize.amount;
                        row["LevelUpAddExp"] = prize.exp;
                    }
                }
            }
        });
    }
    // The item of the level-up screen that shows level.
    LevelUpRewardItem& ItemOf(int level) {
        for (LevelUpRewardItem* item : LevelUp().Items) {
            // Hidden items are passed over, because they stand for no prize of the current table.
            if (item->ActiveSelf() && item->Config().Level == level) {
                return *item;
            }
        }
        // Fails the test but still returns a real item, as a reference has to refer to something.
        ADD_FAILURE() << "no item of level " << level;
        return *LevelUp().Items.front();
    }
    bool RedPoint() {
        // Asks the record directly, with the level and the audit flag, so no screen has to be
        // open.
        return Player().LevelUpRewardData.HasRedPoint(Player().PlayerLevel, Sdk().InAudit());
    }
    std::string Toast() { return game->GetTipsView().TipsText->text; }
    // The player record as last saved, read back from the store.
    PlayerData Saved() {
        // Each step can fail and passes an empty optional on: text, decrypted JSON, record. The
        // test then fails once and continues with a default record.
        auto text = store->GetString(DataManager::PlayerKey);
        auto json = text ? game->GetDataManager().decrypt(*text) : std::nullopt;
        auto record = json ? FromJsonText<PlayerData>(*json) : std::nullopt;
        EXPECT_TRUE(record.has_value()) << "no readable saved player record";
        return record.value_or(PlayerData{});
    }
};

TEST_F(LevelUpRewardTest, TheRedPointShowsAnUnclaimedPrizeUpToThePlayerLevel) {
    PrizesAt({{.level = 3, .type = 3, .amount = 5}, {.level = 6, .type = 3, .amount = 5}});
    // Between the two prizes: level 3 is reached and level 6 is not.
    Player().PlayerLevel = 5;
    EXPECT_TRUE(RedPoint());
    LevelUpRewardView::Show(Context());
    // An energy prize is recorded by this press, so the red point can go out without a visit to
    // the pop-up.
    ItemOf(3).OnClickGetAward();
    EXPECT_EQ(Player().LevelUpRewardData.RewardRecords, std::vector<int>{3});
    EXPECT_FALSE(RedPoint());
    Player().PlayerLevel = 6;
    EXPECT_TRUE(RedPoint());
    // With both prizes recorded nothing is left to claim at level 6.
    Player().LevelUpRewardData.RewardRecords = {3, 6};
    EXPECT_FALSE(RedPoint());
}

TEST_F(LevelUpRewardTest, InAuditTheRedPointFollowsTheLevelUpRewardTable) {
    // Audit mode reads another table for the red point, so that table gets a single row, at level
    // 4, to tell the two apart.
    EnterAudit();
    EditTable("LevelUpReward", [](nlohmann::json& rows) {
        rows = nlohmann::json::array({{{"Level", 4}, {"Name", ""}, {"Icon", ""}, {"LevelUpRewardCount", 1.0}}});
    });
    // The level table has prizes from level 2 on; the red point waits for level 4.
    Player().PlayerLevel = 3;
    EXPECT_FALSE(RedPoint());
    Player().PlayerLevel = 4;
    EXPECT_TRUE(RedPoint());
    // The claims are kept in the same record as outside audit mode.
    Player().LevelUpRewardData.RewardRecords = {4};
    EXPECT_FALSE(RedPoint());
}

TEST_F(LevelUpRewardTest, AMoneyPrizeIsClaimedWhenTheMoneyIsTakenNotWhenThePopUpCloses) {
    PrizesAt({{.level = 3, .type = 1, .amount = 200, .exp = 16}});
    Player().PlayerLevel = 5;
    LevelUpRewardView::Show(Context());
    ItemOf(3).OnClickGetAward();
    ASSERT_EQ(Current(), GetMoneyView::UiName);
    const UIParams params = CurrentParams();
    // The pop-up gets the amount, the source of the money and three callbacks. The first of these
    // is empty and the other two are set.
    ASSERT_EQ(params.size(), 5u);
    EXPECT_EQ(std::any_cast<int>(params[0]), 200);
    EXPECT_EQ(std::any_cast<EGetMoneyType>(params[1]), EGetMoneyType::LevelUp);
    EXPECT_FALSE(CallbackAt(params, 2));
    EXPECT_TRUE(CallbackAt(params, 3));
    EXPECT_TRUE(CallbackAt(params, 4));
    Screen<GetMoneyView>(GetMoneyView::UiName).ClickClose();
    EXPECT_EQ(Current(), LevelUpRewardView::UiName);
    // Closing must leave no record, or the player would lose the prize without having received the
    // money.
    EXPECT_TRUE(Player().LevelUpRewardData.RewardRecords.empty());
    EXPECT_TRUE(Shown(ItemOf(3).RewardBtn));

    // Read after the closed attempt, so only the second one counts in the comparisons below.
    const int exp = Player().Exp;
    const int64_t money = Player().Money;
    ItemOf(3).OnClickGetAward();
    Run(2.6f);
    Screen<GetMoneyView>(GetMoneyView::UiName).ClickGet();
    EXPECT_EQ(Player().Money, money + 200);
    EXPECT_EQ(Player().LevelUpRewardData.RewardRecords, std::vector<int>{3});
    // The prize's experience and that of money taken.
    EXPECT_GE(Player().Exp, exp + 16);
    Frame();
    // Read back after a frame, so the claim is known to reach the store and not just the record in
    // memory.
    EXPECT_EQ(Saved().LevelUpRewardData.RewardRecords, std::vector<int>{3});
    Ui().ReturnHome();
    LevelUpRewardView::Show(Context());
    // The screen is opened afresh, so its state comes from the record and not from the press.
    EXPECT_TRUE(Shown(ItemOf(3).Finished));
    EXPECT_FALSE(Shown(ItemOf(3).RewardBtn));
}

TEST_F(LevelUpRewardTest, EnergyAndBoxPrizesAreClaimedAtOnceAndUnknownKindsNever) {
    // Three prizes that differ in kind: 3 opens the energy pop-up, 5 opens the box screen and 9 is
    // unknown.
    PrizesAt({{.level = 2, .type = 3, .amount = 11, .exp = 10},
              {.level = 3, .type = 5, .amount = 1, .exp = 10},
              {.level = 4, .type = 9, .amount = 1, .exp = 10}});
    Player().PlayerLevel = 4;
    LevelUpRewardView::Show(Context());
    ItemOf(2).OnClickGetAward();
    EXPECT_EQ(Current(), GetFreeEnergyView::UiName);
    // Recorded while the pop-up is still open, unlike a money prize.
    EXPECT_EQ(Player().LevelUpRewardData.RewardRecords, std::vector<int>{2});
    // Closed without taking the energy: claimed all the same.
    Ui().CloseUI();
    EXPECT_TRUE(Shown(ItemOf(2).Finished));
    ItemOf(3).OnClickGetAward();
    EXPECT_EQ(Current(), "ui_getBox");
    Ui().CloseUI();
    EXPECT_EQ(Player().LevelUpRewardData.RewardRecords, (std::vector<int>{2, 3}));
    // A kind the game does not know keeps its default texts and claims nothing.
    EXPECT_EQ(ItemOf(4).RewardCount->text, Context().GetStringFormat("levelupreward_rewardtype1", {1}));
    ItemOf(4).OnClickGetAward();
    EXPECT_EQ(Current(), LevelUpRewardView::UiName);
    // Level 4 is missing from the record although the player has reached it.
    EXPECT_EQ(Player().LevelUpRewardData.RewardRecords, (std::vector<int>{2, 3}));
}

TEST_F(LevelUpRewardTest, APrizeNotReachedOrClaimedAnswersWithItsToastAndChangesNothing) {
    // One prize too high and one already claimed, with player level 3 in between.
    PrizesAt({{.level = 2, .type = 3, .amount = 11}, {.level = 9, .type = 3, .amount = 11}});
    Player().PlayerLevel = 3;
    Player().LevelUpRewardData.RewardRecords = {2};
    LevelUpRewardView::Show(Context());
    struct Case {
        int level;
        const char* toast;
    };
    // Level 9 has not been reached, while level 2 has but is in the record. Each reason has its
    // own toast, and neither opens a pop-up.
    for (const Case c : {Case{9, "levelupreward_cannotreward"}, Case{2, "levelupreward_rewarded"}}) {
        ItemOf(c.level).OnClickGetAward();
        EXPECT_EQ(Current(), LevelUpRewardView::UiName) << c.level;
        EXPECT_EQ(Toast(), Text(c.toast)) << c.level;
    }
    EXPECT_EQ(Player().LevelUpRewardData.RewardRecords, std::vector<int>{2});
    // A prize not reached keeps its grey button.
    EXPECT_TRUE(ItemOf(9).RewardBtn->grey);
}

TEST_F(LevelUpRewardTest, TheListShowsTheHighestPrizeLevelFirst) {
    Player().PlayerLevel = 1;
    LevelUpRewardView::Show(Context());
    const auto table = TableManager::GetTable<LevelUpTbl>();
    // The top prize level is worked out from the table, so the test holds when the table gets more
    // levels.
    int top = 0;
    for (const LevelUpConfig& row : table->list) {
        top = row.LevelUpRewardType > 0 ? std::max(top, row.Level) : top;
    }
    EXPECT_EQ(LevelUp().Items.front()->Config().Level, top);
    // Level 2 is the lowest level with a prize, so it ends the list.
    EXPECT_EQ(LevelUp().Items.back()->Config().Level, 2);
    EXPECT_EQ(LevelUp().Level1->text, "Lv.1");
    EXPECT_EQ(LevelUp().Level2->text, "1");
    EXPECT_TRUE(Shown(LevelUp().Obj1));
    // Fewer prize rows than the layout has leave the last items hidden.
    PrizesAt({{.level = 3, .type = 3, .amount = 5}, {.level = 6, .type = 3, .amount = 5}});
    // The screen has to be left and shown again before the changed table is seen.
    Ui().ReturnHome();
    LevelUpRewardView::Show(Context());
    EXPECT_EQ(LevelUp().Items[0]->Config().Level, 6);
    EXPECT_EQ(LevelUp().Items[1]->Config().Level, 3);
    // With two prizes the third item is already spare.
    EXPECT_FALSE(Shown(LevelUp().Items[2]));
}

TEST_F(LevelUpRewardTest, AWithdrawalPrizePaysItsYuanIntoTheBalanceWhenTaken) {
    // Kind 2 states its amount in yuan, here 1.
    PrizesAt({{.level = 2, .type = 2, .amount = 1}});
    Player().PlayerLevel = 2;
    LevelUpRewardView::Show(Context());
    EXPECT_EQ(ItemOf(2).RewardCount->text, Context().GetStringFormat("levelupreward_rewardtype2", {1}));
    EXPECT_EQ(ItemOf(2).RewardBtnIcon->sprite, Context().GetSprite("ui_btn_slhb_tx"));
    EXPECT_FALSE(Shown(ItemOf(2).RewardIcon));
    ItemOf(2).OnClickGetAward();
    ASSERT_EQ(Current(), GetMoneyView::UiName);
    // One yuan is 10000 money units, and the pop-up is given the units.
    EXPECT_EQ(std::any_cast<int>(CurrentParams()[0]), 10000);
    // 10000 units are more than a free take allows: by video.
    auto& money = Screen<GetMoneyView>(GetMoneyView::UiName);
    ASSERT_TRUE(money.AdOnly());
    // Read before the video starts, since the money may arrive within the same call.
    const int64_t before = Player().Money;
    money.ClickAdGet();
    Frame();
    EXPECT_EQ(Player().Money, before + 10000);
    // Like a plain money prize, it is recorded when taken.
    EXPECT_EQ(Player().LevelUpRewardData.RewardRecords, std::vector<int>{2});
}

TEST_F(LevelUpRewardTest, HeroLevelPrizesFollowTheTopHeroLevelAndGrantNoExperience) {
    // Level is the top hero level and is separate from PlayerLevel, which the other ladder uses.
    Player().Level = 9;
    YxjlView::Show(Context());
    ASSERT_EQ(Current(), YxjlView::UiName);
    YxjlItem* eight = nullptr;
    YxjlItem* twelve = nullptr;
    // Finds the items just below and above hero level 9: 8 can be claimed and 12 can't.
    for (YxjlItem* item : Heroes().Items) {
        eight = item->Config().Level == 8 ? item : eight;
        twelve = item->Config().Level == 12 ? item : twelve;
    }
    // Both pointers are used without a check below, so the test stops here if one was not found.
    ASSERT_TRUE(eight && twelve);
    EXPECT_EQ(Heroes().Items.front()->Config().Level, 72);
    // UnLock is the part shown on a prize that has not been reached.
    EXPECT_TRUE(Shown(twelve->UnLock));
    EXPECT_FALSE(Shown(eight->UnLock));
    twelve->OnClickGetAward();
    EXPECT_EQ(Toast(), Text("levelupreward_cannotreward"));
    const int exp = Player().Exp;
    const int level = Player().PlayerLevel;
    eight->OnClickGetAward();
    ASSERT_EQ(Current(), GetMoneyView::UiName);
    Run(2.6f);
    Screen<GetMoneyView>(GetMoneyView::UiName).ClickGet();
    // The two ladders keep separate records, so the same level number can be claimed once on each.
    EXPECT_EQ(Player().LevelRewardData.RewardRecords, std::vector<int>{8});
    EXPECT_TRUE(Player().LevelUpRewardData.RewardRecords.empty());
    // Only the experience of money taken, none of the prize.
    EXPECT_EQ(std::pair(Player().PlayerLevel, Player().Exp - exp), std::pair(level, 3));
    Ui().ReturnHome();
    YxjlView::Show(Context());
    // The items outlive the closed screen, so the pointers found earlier are still good and show
    // the new state.
    EXPECT_TRUE(Shown(eight->Finished));
    EXPECT_FALSE(Shown(eight->UnLock));
}

TEST_F(LevelUpRewardTest, TheHeroLevelBarIsSpacedUnevenly) {
    struct Case {
        int level;
        float value;
    };
    // The cases sit at the ends of four stretches: level / 100 up to 10, level / 50 up to 20,
    // level / 58 up to 40, then 1/12 for each level. From 41 to 43 that is 0.7833 + 2/12 = 0.95.
    // Level 44 shows that the function itself does not stop at 1.
    const Case cases[] = {{1, 0.01f}, {10, 0.1f},        {11, 0.22f},  {20, 0.4f},
                          {21, 21.0f / 58}, {40, 40.0f / 58}, {41, 0.7833f}, {43, 0.95f},
                          {44, 1.0333f}};
    for (const Case& c : cases) {
        // The tolerance covers the expected values that are written with four decimals.
        EXPECT_NEAR(YxjlView::SliderValue(c.level), c.value, 1e-3) << c.level;
    }
    Player().Level = 20;
    YxjlView::Show(Context());
    // The slider on the screen has to show the same value: 20 / 50 = 0.4.
    EXPECT_NEAR(Heroes().Exp->Value(), 0.4f, 1e-5);
}

TEST_F(LevelUpRewardTest, DrawnWithTheFirstPrizesClaimable) {
    game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
    Player().PlayerLevel = 4;
    // Level 2 is claimed and the player is at 4, so the picture holds finished, claimable and
    // unreached prizes together.
    Player().LevelUpRewardData.RewardRecords = {2};
    LevelUpRewardView::Show(Context());
    Frame();
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "levelup_rewards");
}

TEST_F(LevelUpRewardTest, HeroesDrawnWithOnePrizeClaimedAndOneClaimable) {
    game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
    Player().Level = 9;
    // The claim goes into the hero ladder's own record; at hero level 9 the prize of level 8 is
    // left to claim.
    Player().LevelRewardData.RewardRecords = {4};
    YxjlView::Show(Context());
    Frame();
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "levelup_heroes");
}

}  // namespace
}  // namespace quox
