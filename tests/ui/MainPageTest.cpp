// The main screen's rules: captions and the energy gauge from the player record, red
// points, the automatic pop-ups, the flying reward's limits, the buttons, the audit layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <functional>
#include <string>
#include <vector>

#include "MainPageTestSupport.h"
#include "core/StringFormat.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "ui/FlyBigRed.h"
#include "ui/FlyReward.h"
#include "ui/MainPage.h"
#include "ui/TipsView.h"

namespace quox {
namespace {

using mainpagetest::MainGame;
using mainpagetest::MainGameOptions;

// A player past the guide, so that the page may open screens by itself.
void Seasoned(PlayerData& p) {
    p.IsNewPlayer = false;
    p.InGuide = false;
}

// The stage captions fit five levels to a chapter: for level 7, (7 - 1) / 5 + 1 = 2 and (7 - 1) %
// 5 + 1 = 2, and for level 11 the same sums give 3 and 1.
TEST(MainPage, CaptionsComeFromThePlayerRecord) {
    MainGame game({.prepare = [](PlayerData& p) {
        p.Money = 12345;
        p.PlayerLevel = 7;
        p.GameLevel = 7;
        p.Energy = 12;
    }});
    game.Step();
    MainPage& page = game.Page();
    EXPECT_EQ(page.Money->text, "12345");
    EXPECT_EQ(page.Level->text, "Lv.7");
    EXPECT_EQ(page.Stage->text, "第2-2关");
    EXPECT_EQ(page.LeaveCount->text, "12/30");

    // The stage caption follows the battle only when asked to.
    game.Player().GameLevel = 11;
    game.Player().Money = 99;
    // One frame is enough for the money caption to follow the record. The stage caption must still
    // show the old level here, because SetStageText has not been called.
    game.Step();
    EXPECT_EQ(page.Stage->text, "第2-2关");
    EXPECT_EQ(page.Money->text, "99");
    page.SetStageText();
    EXPECT_EQ(page.Stage->text, "第3-1关");
}

// The water height is the missing share of the maximum times -100: energy 6 of 30 leaves 24 / 30
// missing, which gives -80. The height is held between -100 and 0, while the caption prints the
// raw number, so 45 and -3 appear unclamped.
TEST(MainPage, EnergyGaugeSinksWithTheEnergyAndRefreshesEverySixTenths) {
    MainGame game({});
    MainPage& page = game.Page();
    struct Case {
        int energy;
        float waterY;
        const char* caption;
    };
    // The maximum is the setting "MaxEnergy" (30).
    for (const Case& c : {Case{15, -50, "15/30"}, Case{30, 0, "30/30"}, Case{45, 0, "45/30"},
                          Case{0, -100, "0/30"}, Case{-3, -100, "-3/30"}, Case{6, -80, "6/30"}}) {
        game.Player().Energy = c.energy;
        // The two runs make 18 and 21 frames, 0.65 s together, so a refresh every 0.6 s falls into
        // each case. Each case also starts 0.05 s later against that rhythm, so with a longer list
        // the refresh could slip into the first run and the half-way check would fail.
        game.Run(0.3f);
        const bool alreadyShown = page.LeaveCount->text == c.caption;
        game.Run(0.35f);
        EXPECT_EQ(page.LeaveCount->text, c.caption) << c.energy;
        EXPECT_NEAR(page.Water->position.y, c.waterY, 0.01f) << c.energy;
        EXPECT_FALSE(alreadyShown && c.energy != 30) << "refreshed before 0.6 s: " << c.energy;
    }
}

// Starts from a record in which nothing is due, raises one reason at a time, then withdraws some
// of them. Because each point is checked dark first, a point that is lit for good cannot pass.
TEST(MainPage, RedPointsFollowTheFeatureRecords) {
    MainGame game({.prepare = [](PlayerData& p) {
        Seasoned(p);
        // Nothing due: signed today, no online prize, no draws left, lottery done today.
        p.SignData.SignTimeList = {MainGame::Start().ToDateString()};
        p.SignData.OnlineTime = 0;
        // The count is stored together with the current period, so that the five draws count as
        // used in the period that is running now.
        p.RouletteData.LastResetHour = p.RouletteData.CurrentPeriod();
        p.RouletteData.TodayCount = 5;
        p.WinPhoneData.LastSignTime = MainGame::Start().ToString();
        p.WinPhoneTurnCount = 0;
        p.PlayerLevel = 1;
        p.SevenGoalDatas.Goals.clear();
        p.WithDrawVideoDataList.clear();
        p.TaskData.Tasks.clear();
    }});
    game.Run(0.2f);
    MainPage& page = game.Page();
    // Pairs a node of the page with the change to the player record that must light it. The name
    // only serves the failure messages.
    struct Point {
        const char* name;
        Node* node;
        std::function<void(PlayerData&)> raise;
    };
    const std::vector<Point> points = {
        {"SevenRed", page.SevenRed,
         [](PlayerData& p) {
             p.SevenGoalDatas.Goals.push_back({1, 1, 1, 1, 1});
         }},
        {"EveryDayDrawRed", page.EveryDayDrawRed,
         [](PlayerData& p) {
             p.WithDrawVideoDataList.push_back({1, 1.0f, false, 1});
         }},
        {"SignTask", page.SignTask, [](PlayerData& p) { p.SignData.SignTimeList.clear(); }},
        {"RouletteRed", page.RouletteRed, [](PlayerData& p) { p.RouletteData.TodayCount = 3; }},
        {"WinPhoneRed", page.WinPhoneRed, [](PlayerData& p) { p.WinPhoneTurnCount = 4; }},
        {"LevelUpRewardRed", page.LevelUpRewardRed, [](PlayerData& p) { p.PlayerLevel = 2; }},
    };
    for (const Point& point : points) {
        EXPECT_FALSE(point.node->ActiveSelf()) << point.name << " shown with nothing due";
    }
    // The changes add up: no reason is withdrawn between two points. The block after this loop
    // relies on that, since it calls back() on the goal and video lists, which would be undefined
    // on empty ones.
    for (const Point& point : points) {
        point.raise(game.Player());
        game.Run(0.15f);
        EXPECT_TRUE(point.node->ActiveSelf()) << point.name;
    }
    // Claimed or finished entries show nothing.
    game.Player().SevenGoalDatas.Goals.back().Status = 2;
    game.Player().WithDrawVideoDataList.back().Finished = true;
    // The record holds the level 2 that was raised above, so the reward of that level counts as
    // taken.
    game.Player().LevelUpRewardData.RewardRecords = {2};
    game.Run(0.15f);
    EXPECT_FALSE(page.SevenRed->ActiveSelf());
    EXPECT_FALSE(page.EveryDayDrawRed->ActiveSelf());
    EXPECT_FALSE(page.LevelUpRewardRed->ActiveSelf());
    // Twenty minutes online today make the sign-in's first online prize claimable.
    game.Player().SignData.SignTimeList = {MainGame::Start().ToDateString()};
    // This is 301, just past 5 * 60. Today is signed again in the line above, so the point can
    // only come from the online time and not from an open sign-in.
    game.Player().SignData.OnlineTime = 5 * 60 + 1;
    game.Run(0.15f);
    EXPECT_TRUE(page.SignTask->ActiveSelf());
}

// Both pop-ups are due at the start. The sign-in comes first, and the roulette has to wait until
// it is closed. That order also matters for the fixture, which closes a roulette it finds open
// after the first frame: with the sign-in on top, the roulette is still to come when the test
// begins.
TEST(MainPage, SignInThenRouletteOpenOncePerRun) {
    MainGame game({.screens = {"ui_sign", "ui_zx"}, .prepare = [](PlayerData& p) {
                       Seasoned(p);
                       p.SignData.SignTimeList.clear();
                       p.RouletteData.TodayCount = 0;
                   }});
    game.Step();
    ASSERT_NE(game.Ui().CurrentUI(), nullptr);
    EXPECT_EQ(game.Ui().CurrentUI()->Name(), "ui_sign");
    game.Run(1);
    game.Ui().CloseUI();
    game.Step();
    ASSERT_NE(game.Ui().CurrentUI(), nullptr);
    EXPECT_EQ(game.Ui().CurrentUI()->Name(), "ui_zx");
    game.Ui().CloseUI();
    // Two more seconds with no screen open give either pop-up the chance to come back, which it
    // must not do in the same run.
    game.Run(2);
    EXPECT_EQ(game.Ui().CurrentUI(), nullptr);
    // Init of both screens stands before the first OnEnter, so the screens are initialised ahead
    // of being shown. Each is entered exactly once.
    EXPECT_EQ(game.journal, (std::vector<std::string>{"ui_sign.Init", "ui_zx.Init",
                                                      "ui_sign.OnEnter", "ui_sign.OnAfterShow",
                                                      "ui_zx.OnEnter", "ui_zx.OnAfterShow"}));
}

TEST(MainPage, NoAutomaticPopupDuringTheGuideOrForTheRouletteInAudit) {
    {
        // The inner block ends this game before the next is built. The fixture's destructor clears
        // the tables and resets the page's queries, which both games would otherwise share.
        MainGame game({.screens = {"ui_sign", "ui_zx"}, .prepare = [](PlayerData& p) {
                           p.IsNewPlayer = true;
                           p.SignData.SignTimeList.clear();
                       }});
        game.Run(1);
        EXPECT_EQ(game.Ui().CurrentUI(), nullptr);
        // The sign-in is still due, so it is the guide that holds the pop-up back and not a record
        // with nothing to offer.
        EXPECT_TRUE(game.Page().CanShowSign());
    }
    MainGame game({.audit = true, .screens = {"ui_sign", "ui_zx"}, .prepare = [](PlayerData& p) {
                       Seasoned(p);
                       // Today is signed so that the roulette is the only candidate left.
                       // CanShowRoulette stays true below, which shows that audit mode stops the
                       // opening and not the condition.
                       p.SignData.SignTimeList = {MainGame::Start().ToDateString()};
                       p.RouletteData.TodayCount = 0;
                   }});
    game.Run(1);
    EXPECT_EQ(game.Ui().CurrentUI(), nullptr);
    EXPECT_TRUE(game.Page().CanShowRoulette());
}

// The count starts at 9 of 10, so a single tap uses up the day. The sign-in and the roulette are
// marked as done because their pop-ups would otherwise open over the page.
TEST(MainPage, FlyingRewardShowsWithinItsDailyLimitAndCoolDown) {
    // The shipped settings: every 90 s, 10 a day, 50 to 100 units.
    MainGame game({.screens = {"ui_getmoney"}, .prepare = [](PlayerData& p) {
                       Seasoned(p);
                       p.SignData.SignTimeList = {MainGame::Start().ToDateString()};
                       p.RouletteData.TodayCount = 5;
                       p.RouletteData.LastResetHour = p.RouletteData.CurrentPeriod();
                       p.FlyRedPocketTime = 0;
                       p.FlyRedPocketDailyCount = 9;
                   }});
    MainPage& page = game.Page();
    // One frame has already run in the fixture, so this stops just short of the 90 s, and the next
    // 1.1 s carry the timer across.
    game.Run(89);
    EXPECT_FALSE(page.FlyReward->ActiveSelf()) << "shown before the cool-down";
    game.Run(1.1f);
    ASSERT_TRUE(page.FlyReward->ActiveSelf());
    EXPECT_NE(page.FlyReward->State(), FlyReward::EState::End);
    // It circles its path while it waits for the tap.
    const Vec2 before = page.FlyReward->WorldPosition();
    game.Run(0.5f);
    EXPECT_NE(page.FlyReward->WorldPosition(), before);

    {
        World& world = game.GetWorld();
        // The reward moves every frame, so the button's position is read right before the press,
        // with no frame in between. The tap goes through the world's pointer input and therefore
        // also proves that the button can be hit where it is drawn.
        const Vec2 at = world.WorldToScreen(page.FlyButton->WorldRect().center);
        world.PointerDown(at);
        world.PointerUp(at);
        game.Step();
    }
    EXPECT_FALSE(page.FlyReward->ActiveSelf());
    EXPECT_EQ(page.FlyReward->State(), FlyReward::EState::End);
    EXPECT_EQ(game.Player().FlyRedPocketDailyCount, 10);
    // One frame of 1/60 s, about 0.017, has passed since the tap, so the timer must have gone back
    // to zero.
    EXPECT_LT(game.Player().FlyRedPocketTime, 0.02f) << "restarted by the tap";
    EXPECT_EQ(game.Saved().FlyRedPocketDailyCount, 10) << "the tap is saved";
    ASSERT_FALSE(game.Ui().History().empty());
    EXPECT_EQ(game.Ui().History().back().UiName(), "ui_getmoney");
    const auto& parms = game.Ui().History().back().Objs();
    const int amount = std::any_cast<int>(parms.at(0));
    // The bounds are half of the 50 and 100 units named in the settings above. The casts need the
    // exact stored type: any_cast throws on a mismatch, so a changed parameter type or order fails
    // here.
    EXPECT_GE(amount, 25);
    EXPECT_LE(amount, 50);
    EXPECT_EQ(std::any_cast<EGetMoneyType>(parms.at(1)), EGetMoneyType::FlyRed);

    // The day's tenth was the last one.
    game.Ui().ReturnHome();
    // The cool-down is long over after 100 s, and only the daily count keeps the reward hidden.
    // Once the count is cleared it appears in the very next frame, so the timer went on running
    // while the limit was reached.
    game.Run(100);
    EXPECT_FALSE(page.FlyReward->ActiveSelf());
    game.Player().FlyRedPocketDailyCount = 0;
    game.Step();
    EXPECT_TRUE(page.FlyReward->ActiveSelf());
}

// Both ends of the range must turn up, so the draw has to include 25 and 50. If the 26 values are
// equally likely, 300 draws miss a given end about once in 130,000 runs, and the fixture's fixed
// seed makes the result repeatable.
TEST(MainPage, FlyingRewardAmountsCoverTheWholeRange) {
    MainGame game({.screens = {"ui_getmoney"}, .prepare = Seasoned});
    std::vector<int> seen;
    for (int i = 0; i < 300; ++i) {
        game.Page().ClickFly();
        const auto& parms = game.Ui().History().back().Objs();
        seen.push_back(std::any_cast<int>(parms.at(0)));
        game.Ui().ReturnHome();
    }
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 25);
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 50);
}

// No recording screens are asked for, so each press has to open a screen the game itself
// registers. A name without a screen would show up as "ui not exist" in the log.
TEST(MainPage, EveryButtonAPlayerCanPressOpensAFinishedScreenInBothModes) {
    struct Case {
        const char* button;
        const char* screen;       // outside audit mode; "" : not offered there
        const char* auditScreen;  // in audit mode; "" : not offered there
    };
    const Case cases[] = {
        {"TaskBtn", "ui_task", "ui_task"},
        {"LevelUpRewardBtn", "ui_levelupreward", "ui_levelupreward"},
        {"RouletteBtn", "ui_zx", ""},
        {"SignBtn", "ui_sign", "ui_sign"},
        {"SevenGoalBtn", "ui_sevengoal", "ui_sevengoal"},
        {"WithdrawBtn", "ui_withdraw", ""},
        {"HandBookBtn", "ui_handbook", "ui_handbook"},
        {"PaiQainBtn", "", "ui_technology"},
        {"WinPhoneBtn", "ui_winPhone", "ui_yxjl"},
        {"BonusBtn", "ui_bonus", ""},
        {"HeadBtn", "ui_auditUsercenter", "ui_auditUsercenter"},
        {"EveryDayWithDrawBtn", "ui_withDrawVideo", ""},
    };
    for (bool audit : {false, true}) {
        SCOPED_TRACE(audit ? "audit mode" : "normal mode");
        MainGame game({.audit = audit, .prepare = [](PlayerData& p) {
                           // Goals still running, so the seven-day button opens its screen.
                           p.SevenGoalDatas.StartTime = MainGame::Start().ToDateString();
                           p.SevenGoalDatas.IsEnd = false;
                           // A new player gets no automatic pop-ups, so the current screen after a
                           // press is the one that the button opened.
                           p.IsNewPlayer = true;
                       }});
        MainPage& page = game.Page();
        for (const Case& c : cases) {
            const std::string expected = audit ? c.auditScreen : c.screen;
            Button* button = page.FindAs<Button>(c.button);
            ASSERT_NE(button, nullptr) << c.button;
            // A button counts as offered only when it is both visible and enabled. The withdraw
            // button in audit mode is the case that needs the second half: it is shown but cannot
            // be pressed.
            const bool offered = button->ActiveInHierarchy() && button->IsInteractable();
            EXPECT_EQ(offered, !expected.empty()) << c.button;
            if (!offered) {
                continue;
            }
            game.log.Clear();
            // The screen of the previous button is closed first. Otherwise a button that opens
            // nothing could pass on the screen left by the one before it.
            game.Ui().ReturnHome();
            ASSERT_TRUE(button->Click()) << c.button;
            const UIBase* current = game.Ui().CurrentUI();
            EXPECT_EQ(current == nullptr ? std::string("none") : current->Name(), expected)
                << c.button;
            EXPECT_FALSE(game.log.Contains("ui not exist")) << c.button << "\n" << game.log.Joined();
        }
    }
}

TEST(MainPage, PressesAreReportedAndTheBoxButtonOpensTheList) {
    MainGame game({});
    MainPage& page = game.Page();
    ASSERT_TRUE(page.TaskBtn->Click());
    // Every press is reported to the SDK under the page's name.
    EXPECT_NE(std::find(game.host->Calls().begin(), game.host->Calls().end(),
                        "uiEvent(MainPage,TaskBtn)"),
              game.host->Calls().end());
    game.Ui().ReturnHome();
    page.ClickBox();
    EXPECT_EQ(game.host->Calls().back(), "showRecommendationList");
}

// The loop compares the table with its own lookup, so it cannot notice a wrong screen name. The
// fixed WinPhoneBtn line after it pins a real value, and a button outside the table gives an empty
// name, which callers have to expect.
TEST(MainPage, EveryFeatureRowNamesAButtonOfTheLayout) {
    MainGame game({});
    for (const MainPage::FeatureButton& row : MainPage::FeatureButtons()) {
        EXPECT_NE(game.Page().FindAs<Button>(std::string(row.button)), nullptr) << row.button;
        EXPECT_EQ(MainPage::FeatureScreen(row.button, false), row.screen);
        EXPECT_EQ(MainPage::FeatureScreen(row.button, true), row.auditScreen);
    }
    EXPECT_EQ(MainPage::FeatureScreen("WinPhoneBtn", true), "ui_yxjl");
    EXPECT_EQ(MainPage::FeatureScreen("HeadBtn", false), "") << "not a feature of the table";
}

// With an empty list the badge text is empty and not "0", and a press shows a tip instead of a
// screen. With two packets the badge counts entries, so it reads 2 whatever their amounts are.
TEST(MainPage, BossRedPacketButtonWantsAStoredPacket) {
    MainGame game({.screens = {"ui_getbossmoney"}});
    MainPage& page = game.Page();
    game.Step();
    EXPECT_FALSE(page.BossRedPocketBg->ActiveSelf());
    EXPECT_EQ(page.BossNum->text, "");
    page.ClickBossRedPocket();
    EXPECT_EQ(game.Ui().CurrentUI(), nullptr);
    EXPECT_EQ(game.GetGame().GetTipsView().TipsText->text, "暂无Boss红包，击败Boss后再来领取吧");

    game.Player().BossRedPocketList = {200, 180};
    game.Step();
    EXPECT_TRUE(page.BossRedPocketBg->ActiveSelf());
    EXPECT_EQ(page.BossNum->text, "2");
    page.ClickBossRedPocket();
    ASSERT_NE(game.Ui().CurrentUI(), nullptr);
    EXPECT_EQ(game.Ui().CurrentUI()->Name(), "ui_getbossmoney");
}

TEST(MainPage, SevenGoalButtonAfterTheEventSaysItIsOver) {
    MainGame game({.screens = {"ui_sevengoal"}, .prepare = [](PlayerData& p) {
                       // Ten days back lies beyond the seven days of the event. The goal left
                       // unclaimed would light the red point if the event were still running.
                       p.SevenGoalDatas.StartTime = MainGame::Start().AddDays(-10).ToDateString();
                       p.SevenGoalDatas.Goals.push_back({7, 1, 1, 1, 1});  // left unclaimed
                   }});
    game.Run(0.15f);
    EXPECT_FALSE(game.Page().SevenRed->ActiveSelf()) << "nothing can be claimed any more";
    game.Page().ClickSevenGoal();
    EXPECT_EQ(game.Ui().CurrentUI(), nullptr);
    EXPECT_EQ(game.GetGame().GetTipsView().TipsText->text, "七日活动已结束");
    EXPECT_TRUE(game.Saved().SevenGoalDatas.IsEnd) << "the end of the event is saved";
}

TEST(MainPage, OutsideAuditTheAuditOnlyButtonsStayHidden) {
    MainGame game({});
    game.Step();
    MainPage& page = game.Page();
    EXPECT_FALSE(page.OnlineRewardBtn->ActiveSelf());
    EXPECT_FALSE(page.PaiQainBtn->ActiveSelf());
    EXPECT_FALSE(page.HandbookAni->ActiveSelf());
    EXPECT_FALSE(page.RefreshingOnlineReward());
    // The casts give the braced list one element type. Without them the list would mix pointers to
    // buttons, images and nodes, and the loop could not deduce a type for it.
    for (Node* shown :
         {static_cast<Node*>(page.BonusBtn), static_cast<Node*>(page.RouletteBtn),
          static_cast<Node*>(page.EveryDayWithDrawBtn), static_cast<Node*>(page.BossRedPocketBtn),
          page.WithDrawObj, static_cast<Node*>(page.Bg), static_cast<Node*>(page.RMB)}) {
        EXPECT_TRUE(shown->ActiveInHierarchy()) << shown->Name();
    }
    // The pool's income per building of yesterday, set by the day's robot run.
    const float income =
        game.GetGame().GetDataManager().PublicData()->BonusData.OneBuildingYesterdayIncome;
    // An income of zero would let the caption check below pass without any robot run, so a
    // positive value is required first.
    EXPECT_GT(income, 0.0f);
    EXPECT_EQ(page.RMB->text, FloatToText(income) + "元");
    int calls = 0;
    // The callback holds calls by reference and the test runs no further frame, so the packet
    // never gets to land while the test is looking.
    page.GenerateFlyRed({0, 0}, [&calls] { ++calls; });
    EXPECT_EQ(calls, 0) << "a red packet outside audit lands later";
}

// Checks three things in audit mode: the cash features are hidden, the remaining buttons take over
// the freed places, and the handlers behind hidden buttons do nothing when called directly.
TEST(MainPage, AuditLayoutHidesTheMoneyFeatures) {
    MainGame game(
        {.audit = true, .screens = {"ui_yxjl", "ui_getAuditMoney"}, .prepare = [](PlayerData& p) {
             p.Money = 321;
             p.BossRedPocketList = {100};
         }});
    game.Step();
    MainPage& page = game.Page();
    for (Node* hidden :
         {static_cast<Node*>(page.BonusBtn), static_cast<Node*>(page.RouletteBtn),
          static_cast<Node*>(page.EveryDayWithDrawBtn), static_cast<Node*>(page.BossRedPocketBtn),
          page.WithDrawObj, page.SignAni, page.HandbookAni, static_cast<Node*>(page.Bg),
          page.BossRedPocketBg, static_cast<Node*>(page.RMB)}) {
        EXPECT_FALSE(hidden->ActiveInHierarchy()) << hidden->Name();
    }
    EXPECT_FALSE(page.BonusBtn->interactable);
    EXPECT_TRUE(page.WithdrawBtn->ActiveInHierarchy());
    EXPECT_FALSE(page.WithdrawBtn->Click()) << "withdrawal is disabled but visible";
    EXPECT_TRUE(page.OnlineRewardBtn->ActiveInHierarchy());
    EXPECT_TRUE(page.PaiQainBtn->ActiveInHierarchy());
    // The seven-day button moves to the place of the box button, the handbook goes one
    // ButtonSpacing below it, and the phone button takes the place of the hidden boss packet
    // button. The positions are compared exactly, so they have to be derived from the same nodes.
    EXPECT_EQ(page.SevenGoalBtn->WorldPosition(), page.BoxBtn->WorldPosition());
    EXPECT_EQ(page.HandBookBtn->WorldPosition(),
              (page.BoxBtn->WorldPosition() - Vec2{0, MainPage::ButtonSpacing}));
    EXPECT_EQ(page.WinPhoneBtn->WorldPosition(), page.BossRedPocketBtn->WorldPosition());
    EXPECT_EQ(page.WinPhoneBtn->sprite, "ui_icon_yxjl");
    // Its caption names the level rewards it opens now, and no caption speaks of cash.
    EXPECT_NE(page.WinPhoneBtn->FindAs<Text>("Label")->text,
              MainPage::Label(game.GetGame().Context(), "main_winphone", "抽手机"));
    EXPECT_EQ(page.WithdrawBtn->FindAs<Text>("Label")->text.find("提现"), std::string::npos);
    EXPECT_EQ(page.RMB->text, "321") << "the bonus caption shows the money";
    EXPECT_EQ(page.Stage->text, "第1-1关");

    // The phone lottery's button opens the level rewards; a red packet lands at once.
    ASSERT_TRUE(page.WinPhoneBtn->Click());
    ASSERT_NE(game.Ui().CurrentUI(), nullptr);
    EXPECT_EQ(game.Ui().CurrentUI()->Name(), "ui_yxjl");
    game.Ui().ReturnHome();
    int calls = 0;
    // No frame runs between this call and the check, so the callback must fire inside
    // GenerateFlyRed itself.
    page.GenerateFlyRed({0, 0}, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    page.ShowFlyRed();
    EXPECT_FALSE(page.flyBigRed->ActiveSelf());
    // These calls go past the disabled buttons, so the handlers themselves have to refuse in audit
    // mode. The log is searched too, because an attempt to open either screen could leave its name
    // there.
    page.ClickWithDraw();
    page.ClickBonus();
    EXPECT_EQ(game.Ui().CurrentUI(), nullptr);
    EXPECT_FALSE(game.log.Contains("ui_withdraw"));
    EXPECT_FALSE(game.log.Contains("ui_bonus"));
}

TEST(MainPage, AuditOnlineRewardCountsDownAndIsClaimedOnce) {
    // The first row of the online-time table: 300 s, 100 units of audit money.
    MainGame game({.audit = true, .screens = {"ui_getAuditMoney"}, .prepare = [](PlayerData& p) {
                       // This leaves 61.9 s. Two frames have run by the first check, so about
                       // 61.87 s remain, and the caption cuts that down to 01:01. The fraction
                       // keeps those frames from tipping it to 01:00.
                       p.OnlineRewardData.OnlineTime = 300 - 61.9f;
                       p.OnlineRewardData.RewardedId = 0;
                   }});
    MainPage& page = game.Page();
    game.Step();
    EXPECT_EQ(page.LeaveTime->text, "01:01");
    EXPECT_FALSE(page.CanRewardOnline->ActiveSelf());
    // An early press must leave the record alone as well as open nothing, since the full claim is
    // still expected further down.
    page.ClickOnlineReward();
    EXPECT_EQ(game.Ui().CurrentUI(), nullptr) << "claimed before the time";

    game.Run(62);
    EXPECT_EQ(page.LeaveTime->text, "");
    EXPECT_TRUE(page.CanRewardOnline->ActiveSelf());
    ASSERT_TRUE(page.OnlineRewardBtn->Click());
    ASSERT_NE(game.Ui().CurrentUI(), nullptr);
    EXPECT_EQ(game.Ui().CurrentUI()->Name(), "ui_getAuditMoney");
    const auto& parms = game.Ui().History().back().Objs();
    EXPECT_EQ(std::any_cast<int>(parms.at(0)), 100);
    EXPECT_EQ(std::any_cast<EGetMoneyType>(parms.at(1)), EGetMoneyType::Sell);
    EXPECT_FALSE(std::any_cast<UIAction>(parms.at(2)));  // no close callback
    // The callback is copied out of the parameters, so it can still be called after the pop-up has
    // been closed.
    const auto refresh = std::any_cast<UIAction>(parms.at(3));
    EXPECT_EQ(game.Saved().OnlineRewardData.RewardedId, 1);
    // The countdown restarts from the claim, even when the pop-up is closed without its
    // callback: the button is not left claimable.
    game.Ui().CloseUI();
    game.Step();
    EXPECT_TRUE(page.RefreshingOnlineReward());
    // One frame after the restart slightly less than 300 s remain, and with the fraction cut off
    // the caption reads 04:59 and not 05:00.
    EXPECT_EQ(page.LeaveTime->text, "04:59");
    EXPECT_FALSE(page.CanRewardOnline->ActiveSelf());
    // The reward screen's callback offers the first row again.
    refresh();
    game.Step();
    // The claim had stored row 1 as rewarded, yet after the callback row 1 is the next one again,
    // with a full countdown. The result is dereferenced, so a row must exist at this point.
    EXPECT_EQ(page.NextOnlineRewardConfig()->id, 1);
    EXPECT_EQ(page.LeaveTime->text, "04:59");
}

}  // namespace
}  // namespace quox
