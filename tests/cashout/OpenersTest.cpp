// The typed openers of the reward pop-ups: each reaches the screen its name registers, with
// the positional parameters that screen reads from a data-driven ShowUI; and the pop-ups
// handed no board.

#include <gtest/gtest.h>

#include "CashoutTestSupport.h"
#include "cashout/AdRewardView.h"
#include "cashout/BossGetMoneyView.h"
#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardScreen.h"
#include "cashout/RewardView.h"
#include "cashout/WithDrawView.h"
#include "platform/Text.h"
#include "save/ERewardType.h"

namespace quox {
namespace {

using cashout_test::CashoutFixture;

// The tests open each pop-up through its typed Show function and compare what arrives with a
// hand-written positional list. The Params fields end up in three ways: some are passed on in
// order, some choose the screen name, and one replaces the first parameter by another type.
// ExpectShown checks the name, the count and the types, and separate tests check that the typed
// and the positional way put the view in the same state. The rest covers what is missing: no view
// manager, no board, or a parameter of the wrong type.
class OpenersTest : public CashoutFixture {
protected:
    // The visible screen's name and its parameters as ShowUI would have been given them.
    void ExpectShown(const std::string& name, const UIParams& expected) {
        // Both this check and the size check below are fatal because the loop indexes the expected
        // list by the size of the shown one.
        ASSERT_EQ(Current(), name);
        const UIParams& shown = CurrentParams();
        ASSERT_EQ(shown.size(), expected.size()) << name;
        for (size_t i = 0; i < shown.size(); ++i) {
            // std::any offers no comparison of its contents, so only the stored types are
            // compared. That is why an empty UIAction in the expected list stands for a filled one
            // just as well.
            EXPECT_EQ(shown[i].type(), expected[i].type()) << name << " [" << i << "]";
        }
    }
};

TEST_F(OpenersTest, EachOpenerReachesItsScreenWithThePositionalParameters) {
    // The open function is the typed call under test, while screen and positional say what ShowUI
    // should have received from it.
    struct Case {
        std::function<void(const GameContext&)> open;
        std::string screen;
        UIParams positional;
    };
    const UIAction callback = [] {};
    const std::vector<Case> cases = {
        {[&](const GameContext& ctx) {
             GetMoneyView::Show(ctx, {42, EGetMoneyType::Task, callback, {}, {}});
         },
         GetMoneyView::UiName,
         {42, EGetMoneyType::Task, callback, UIAction{}, UIAction{}}},
        {[](const GameContext& ctx) {
             // The callbacks left out here still arrive as three empty UIActions, so the list
             // keeps its full length of five. The audit look set below is not passed as a
             // parameter; it selects the other screen name.
             GetMoneyView::Params params{7, EGetMoneyType::Sell};
             params.auditLook = true;
             GetMoneyView::Show(ctx, params);
         },
         GetMoneyView::AuditUiName,
         {7, EGetMoneyType::Sell, UIAction{}, UIAction{}, UIAction{}}},
        {[](const GameContext& ctx) { RewardView::Show(ctx, {ERewardType::Box, 2, true}); },
         RewardView::UiName,
         {ERewardType::Box, 2, true}},
        {[&](const GameContext& ctx) { GetFreeEnergyView::Show(ctx, {true, 5, callback}); },
         GetFreeEnergyView::UiName,
         {true, 5, callback}},
        {[](const GameContext& ctx) {
             // Having no energy likewise only selects the screen name: the list still starts with
             // the free flag and the amount, here false and 30.
             GetFreeEnergyView::Params params{false, 30};
             params.noEnergy = true;
             GetFreeEnergyView::Show(ctx, params);
         },
         GetFreeEnergyView::FreeUiName,
         {false, 30, UIAction{}}},
        {[](const GameContext& ctx) {
             // With maxLevel set, the first position changes its type: the kind MaxLevel is sent
             // where the free flag would be. The flag given as true is therefore not in the list.
             GetFreeEnergyView::Params params{true, 12};
             params.maxLevel = true;
             GetFreeEnergyView::Show(ctx, params);
         },
         GetFreeEnergyView::UiName,
         {ERewardType::MaxLevel, 12, UIAction{}}},
        {[&](const GameContext& ctx) { GetBoxView::Show(ctx, {true, 2, callback}); },
         GetBoxView::UiName,
         {true, 2, callback}},
        {[](const GameContext& ctx) { AdRewardView::Show(ctx, {ERewardType::Energy, 9}); },
         AdRewardView::UiName,
         {ERewardType::Energy, 9}},
        {[](const GameContext& ctx) { BossGetMoneyView::Show(ctx); }, BossGetMoneyView::UiName, {}},
        {[](const GameContext& ctx) { WithDrawView::Show(ctx); }, WithDrawView::UiName, {}},
        {[&](const GameContext& ctx) { WithDrawView::Show(ctx, {callback}); },
         WithDrawView::UiName,
         {callback}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        c.open(Context());
        ExpectShown(c.screen, c.positional);
        // Some cases open the same screen with other parameters, so each starts from no screen
        // rather than on top of the one before.
        Ui().ReturnHome();
    }
}

TEST_F(OpenersTest, TheTypedAndThePositionalPathShowTheSame) {
    GetFreeEnergyView::Params params{true, 12};
    params.maxLevel = true;
    GetFreeEnergyView::Show(Context(), params);
    auto& energy = Screen<GetFreeEnergyView>(GetFreeEnergyView::UiName);
    EXPECT_TRUE(energy.MaxLevelReward());
    // The positional list has no room for the free flag once the kind takes its place, so this
    // pins that a maximum-level reward still counts as free.
    EXPECT_TRUE(energy.isFree);
    EXPECT_EQ(energy.Count->text, "12");
    Ui().ReturnHome();

    // The scenario runner's "show" passes the kind as its number.
    Ui().ShowUI(GetFreeEnergyView::UiName, {static_cast<int>(ERewardType::MaxLevel), 12});
    // The reference from the first showing is used again, which relies on the view object living
    // on after ReturnHome.
    EXPECT_TRUE(energy.MaxLevelReward());
    EXPECT_EQ(energy.Count->text, "12");
}

TEST_F(OpenersTest, WithoutAViewManagerAnOpenerLogsTheScreen) {
    // A default context has no view manager, so the openers have nothing to show on. They log the
    // screen's name instead, and the fixture's own manager stays without a screen.
    GameContext none;
    GetBoxView::Show(none, {true, 1, {}});
    RewardView::Show(none, {ERewardType::Money, 3});
    EXPECT_TRUE(log.Has("ui not exist : ui_getBox"));
    EXPECT_TRUE(log.Has("ui not exist : ui_reward"));
    EXPECT_EQ(Current(), "none");
}

TEST_F(OpenersTest, WithoutABoardBoxesAreLoggedAndBagsCountNone) {
    // Only the context's pointer is cleared; the fixture's container still exists and takes the
    // three bags. With the board visible they would give this board money the free layout.
    Context().board = nullptr;
    PlaceBags(3);
    // Board money with three bags on a board the pop-up cannot see: video only.
    GetMoneyView::Show(Context(), {48, EGetMoneyType::Board});
    EXPECT_TRUE(Screen<GetMoneyView>(GetMoneyView::UiName).AdOnly());
    Ui().ReturnHome();

    GetBoxView::Show(Context(), {true, 2, {}});
    // The claim goes through without a board: the two boxes are logged as not placed, cell 3 stays
    // an empty cell, and the confirmation still follows, marked as taken without a video.
    ASSERT_TRUE(Screen<GetBoxView>(GetBoxView::UiName).FreeGetBtn->Click());
    EXPECT_TRUE(log.Has("no board: 2 boxes not placed"));
    EXPECT_EQ(container->GetItemByIndex(3)->CurrentType, ItemType::Cell);
    ExpectShown(RewardView::UiName, {ERewardType::Box, 2, false});
}

TEST(RewardScreenEnumAt, TakesTheEnumerationOrItsNumber) {
    // The slots hold the enumeration itself, its number and a string. Index 3 lies past the end,
    // so a missing parameter can be told from a mistyped one by the exception.
    const UIParams parms{ERewardType::Box, static_cast<int>(ERewardType::Money), std::string("x")};
    EXPECT_EQ(EnumAt<ERewardType>(parms, 0), ERewardType::Box);
    EXPECT_EQ(EnumAt<ERewardType>(parms, 1), ERewardType::Money);
    EXPECT_THROW(EnumAt<ERewardType>(parms, 2), std::bad_any_cast);
    EXPECT_THROW(EnumAt<ERewardType>(parms, 3), std::out_of_range);
}

}  // namespace
}  // namespace quox
