// The research screen, the shop and the hero book on the game's services: studies against
// the clock while the screen stays open and across a closing, the day's limits, the shop's
// price taken with the reward, video purchases, a tampered state, the book's progress, and
// the drawn look of each screen against tests/golden/research_*.png (QUOX_UPDATE_GOLDEN=1
// writes new ones and fails on purpose).

#include <gtest/gtest.h>

#include <algorithm>

#include "cashout/CashoutTestSupport.h"
#include "cashout/GetBoxView.h"
#include "cashout/GetFreeEnergyView.h"
#include "cashout/GetMoneyView.h"
#include "features/research/BookItem.h"
#include "features/research/BookUIBase.h"
#include "features/research/HandBookView.h"
#include "features/research/TechnologyItem.h"
#include "features/research/TechnologyView.h"
#include "platform/Slider.h"
#include "support/Golden.h"
#include "ui/TipsView.h"

namespace quox {
namespace {

// Plays the research screen, the shop and the hero book through their buttons on a hand-set clock,
// comparing what a row shows with the player record. A research row goes from waiting to under
// study, then to collectable as the clock runs, and back to waiting once its reward is taken on a
// separate reward screen. Shop rows lead to such a reward screen directly, after a price check or
// a video. Tests edit tables and the record before showing a screen, since the rows are built from
// them.
class ResearchViewTest : public cashout_test::CashoutFixture {
protected:
    void SetUp() override {
        CashoutFixture::SetUp();
        // TestBoard is part of the world that the drawn tests compare with their pictures, so it
        // is switched off first.
        game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
        clock.Set(DateTime::From(2026, 3, 10, 10, 0, 0));
    }

    // The research screen shown, its rows made.
    BookUIBase& OpenResearch() {
        BookUIBase::Show(Context());
        Run(0.2f);
        return Screen<BookUIBase>(BookUIBase::UiName);
    }
    // Ids count from 1 and the rows from 0. The screen must have been opened before, and at()
    // throws on an id without a row.
    BookItem& Row(int id) { return *Screen<BookUIBase>(BookUIBase::UiName).Items().at(id - 1); }
    TechnologyItem& ShopRow(int id) {
        return *Screen<TechnologyView>(TechnologyView::UiName).Items().at(id - 1);
    }
    // The state's number is the index into StateGos, so the order of those objects has to follow
    // BookItemState. A row on a hidden screen shows no state at all, because a parent is inactive.
    static bool Showing(const BookItem& row, BookItemState state) {
        return row.StateGos[static_cast<size_t>(state)]->ActiveInHierarchy();
    }
    std::string Toast() { return game->GetTipsView().TipsText->text; }
};

TEST_F(ResearchViewTest, AOneMinuteStudyTurnsCollectableAfterItsMinuteOpenOrClosed) {
    EditTable("Technology", [](nlohmann::json& rows) {
        rows[0]["PerNeedTime"] = 60;
        rows[1]["PerNeedTime"] = 60;
    });
    OpenResearch();
    ASSERT_TRUE(Row(1).StudyBtn->Click());
    EXPECT_TRUE(Showing(Row(1), BookItemState::UnderStudy));
    EXPECT_EQ(Row(1).totalTime->text, "1分钟");
    // The two runs bracket the end of the minute: at 59.5 seconds the study still runs, at 60.5 it
    // is collectable.
    Run(59.5f);
    EXPECT_TRUE(Showing(Row(1), BookItemState::UnderStudy));
    EXPECT_EQ(Player().TechData.GetData(1).StudyState, static_cast<int>(BookItemState::UnderStudy));
    Run(1);
    EXPECT_TRUE(Showing(Row(1), BookItemState::CanReward));
    EXPECT_EQ(Player().TechData.GetData(1).StudyState, static_cast<int>(BookItemState::CanReward));

    // Row 2 started, the screen closed: an hour later the first tick makes it collectable.
    ASSERT_TRUE(Row(2).StudyBtn->Click());
    ASSERT_TRUE(Screen<BookUIBase>(BookUIBase::UiName).CloseBtn->Click());
    EXPECT_EQ(Current(), "none");
    // The clock jumps with no frame in between, so the study can only end by comparing its saved
    // start with the time now, not by ticks counted while the screen was closed.
    clock.Set(DateTime::From(2026, 3, 10, 11, 0, 0));
    OpenResearch();
    EXPECT_TRUE(Showing(Row(2), BookItemState::CanReward));
    // Rows are made once per screen object.
    EXPECT_EQ(Screen<BookUIBase>(BookUIBase::UiName).ContentTrans->Children().size(),
              Screen<BookUIBase>(BookUIBase::UiName).Items().size());
}

TEST_F(ResearchViewTest, ALimitedRowIsStudiedItsCountADayAndAgainTheNextDay) {
    EditTable("Technology", [](nlohmann::json& rows) {
        rows[2]["WatchCount"] = 2;
        // Without a video the study starts on the press itself, which lets the loop below check
        // the state at once.
        rows[2]["LookAdvertising"] = 0;
        rows[2]["PerNeedTime"] = 1;
    });
    OpenResearch();
    BookItem& row = Row(3);
    EXPECT_EQ(row.studyCount->text, "今日剩余2/2");
    for (int study = 0; study < 2; ++study) {
        ASSERT_TRUE(row.StudyBtn->Click());
        Run(1.1f);
        ASSERT_TRUE(Showing(row, BookItemState::CanReward));
        ASSERT_TRUE(row.CanReward->Click());
        ASSERT_EQ(Current(), GetBoxView::UiName);
        Run(2.6f);
        ASSERT_TRUE(Screen<GetBoxView>(GetBoxView::UiName).FreeGetBtn->Click());
        Ui().ReturnHome();
        // The same screen object is shown again and keeps its rows, so the reference taken before
        // the loop stays valid.
        BookUIBase::Show(Context());
        Frame();
        EXPECT_TRUE(Showing(row, BookItemState::WaitStudy));
    }
    EXPECT_EQ(row.studyCount->text, "今日剩余0/2");
    // With both studies of the day used, the press is answered by a toast and the row keeps
    // waiting.
    ASSERT_TRUE(row.StudyBtn->Click());
    EXPECT_EQ(Toast(), Text("leftcountNoEnough"));
    EXPECT_TRUE(Showing(row, BookItemState::WaitStudy));

    clock.Set(DateTime::From(2026, 3, 11, 8, 0, 0));
    Player().DailyRefresh();
    // The row is still on screen from the day before, so it is bound again to pick up the
    // refreshed record.
    row.BindValue();
    EXPECT_EQ(row.studyCount->text, "今日剩余2/2");
    ASSERT_TRUE(row.StudyBtn->Click());
    EXPECT_TRUE(Showing(row, BookItemState::UnderStudy));
}

TEST_F(ResearchViewTest, AnUnlimitedRowShowsNoCountAndNeverRunsOut) {
    EditTable("Technology", [](nlohmann::json& rows) {
        rows[0]["WatchCount"] = -1;
        rows[0]["PerNeedTime"] = 1;
    });
    OpenResearch();
    BookItem& row = Row(1);
    EXPECT_FALSE(row.studyCount->ActiveInHierarchy());
    for (int study = 0; study < 4; ++study) {
        ASSERT_TRUE(row.StudyBtn->Click());
        Run(1.1f);
        // A negative limit is no limit: the reward is collected, not refused.
        ASSERT_TRUE(row.CanReward->Click());
        ASSERT_EQ(Current(), GetMoneyView::UiName);
        Ui().ReturnHome();
        // The money screen was left without pressing its button, so the row is set back to waiting
        // by hand; otherwise the next round could not start a study.
        row.SetState(BookItemState::WaitStudy);
        BookUIBase::Show(Context());
        Frame();
    }
    // Four studies leave the count at 0, since a row without a limit does not count them.
    EXPECT_EQ(Player().TechData.GetData(1).TodayCurrentStudyCount, 0);
}

TEST_F(ResearchViewTest, AVideoStudyStartsOnceOnlyAfterAWatchedVideo) {
    OpenResearch();
    BookItem& row = Row(3);  // boxes, after a video, twice a day
    host->video = "fail";
    ASSERT_TRUE(row.StudyBtn->Click());
    Run(0.1f);
    EXPECT_TRUE(Showing(row, BookItemState::WaitStudy));
    EXPECT_EQ(Player().TechData.GetData(3).TodayCurrentStudyCount, 0);
    // Pressed twice while the video plays: one study, one count.
    Run(3.1f);
    // A held video stays unfinished until WatchHeld, which leaves time for a second press.
    host->video = "hold";
    ASSERT_TRUE(row.StudyBtn->Click());
    ASSERT_TRUE(row.StudyBtn->Click());
    // WatchHeld is called once for each press, so a second video, had one been requested, would
    // finish too and show up as a count of 2.
    host->WatchHeld();
    host->WatchHeld();
    Run(0.1f);
    EXPECT_TRUE(Showing(row, BookItemState::UnderStudy));
    EXPECT_EQ(Player().TechData.GetData(3).TodayCurrentStudyCount, 1);
    // The speed-up video finishes it.
    Run(3.1f);
    host->video = "ok";
    ASSERT_TRUE(row.SpeedUpBtn->Click());
    Run(0.1f);
    EXPECT_TRUE(Showing(row, BookItemState::CanReward));
}

TEST_F(ResearchViewTest, AnUnknownSavedStateIsLoggedAndWaits) {
    Player().TechData.GetData(2).StudyState = 7;
    OpenResearch();
    EXPECT_TRUE(Showing(Row(2), BookItemState::WaitStudy));
    // The record itself is put back to 0, not just the display, so the bad value does not return
    // on the next showing.
    EXPECT_EQ(Player().TechData.GetData(2).StudyState, 0);
    EXPECT_TRUE(log.Contains("research row 2: unknown study state 7"));
}

TEST_F(ResearchViewTest, TheShopChecksThePriceAndTakesItWithTheReward) {
    // In the Shop table the column PerNeedTime holds the price, as the row's label confirms.
    EditTable("Shop", [](nlohmann::json& rows) { rows[0]["PerNeedTime"] = 5000; });
    TechnologyView::Show(Context());
    Run(0.2f);
    TechnologyItem& row = ShopRow(1);
    EXPECT_EQ(row.Price->text, "5000");
    EXPECT_FALSE(row.studyCount->ActiveInHierarchy());
    // One below the price is the nearest amount that must be refused; the exact price, tried next,
    // is enough.
    Player().Money = 4999;
    ASSERT_TRUE(row.BuyButton->Click());
    EXPECT_EQ(Toast(), Text("shop_fail"));
    EXPECT_EQ(Current(), TechnologyView::UiName);

    Player().Money = 5000;
    const int energy = Player().Energy;
    ASSERT_TRUE(row.BuyButton->Click());
    ASSERT_EQ(Current(), GetFreeEnergyView::UiName);
    // Opening the reward screen costs nothing yet. The 5000 leave the record together with the 10
    // energy arriving, when the button on that screen is pressed.
    EXPECT_EQ(Player().Money, 5000);
    Run(2.6f);
    ASSERT_TRUE(Screen<GetFreeEnergyView>(GetFreeEnergyView::UiName).FreeSureBtn->Click());
    EXPECT_EQ(Player().Money, 0);
    EXPECT_EQ(Player().Energy, energy + 10);
}

TEST_F(ResearchViewTest, AShopVideoRowIsBoughtItsCountADayThenNothingHappens) {
    TechnologyView::Show(Context());
    Run(0.2f);
    TechnologyItem& row = ShopRow(5);  // 100 by video, three times a day
    EXPECT_FALSE(row.BuyButton->ActiveInHierarchy());
    EXPECT_FALSE(row.Price->ActiveInHierarchy());
    EXPECT_EQ(row.studyCount->text, "今日剩余3/3");
    for (int buy = 0; buy < 3; ++buy) {
        ASSERT_TRUE(row.AdBuyButton->Click());
        Run(0.1f);
        ASSERT_EQ(Current(), GetMoneyView::AuditUiName);
        Run(2.6f);
        ASSERT_TRUE(Screen<GetMoneyView>(GetMoneyView::AuditUiName).GetBtn->Click());
        Ui().ReturnHome();
        TechnologyView::Show(Context());
        Run(3.1f);
    }
    EXPECT_EQ(Player().Money, 300);
    EXPECT_EQ(row.studyCount->text, "今日剩余0/3");
    ASSERT_TRUE(row.AdBuyButton->Click());
    Run(0.1f);
    // The count still stands at 3 after the fourth press, so a used-up row does not even request a
    // video.
    EXPECT_EQ(host->Count("playVideoAd(12)"), 3);
    EXPECT_EQ(Current(), TechnologyView::UiName);
}

TEST_F(ResearchViewTest, TheBookFillsTheLevelOfMaxLvWithoutTheSettingTo999) {
    EditTable("Config", [](nlohmann::json& rows) {
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const nlohmann::json& row) { return row["key"] == "MaxLv"; }),
                   rows.end());
    });
    Player().Level = 10;
    HandBookView::Show(Context());
    Frame();
    auto& book = Screen<HandBookView>(HandBookView::UiName);
    // With the MaxLv row erased the full level falls back to 999: 10 / 999 is about 0.01, shown as
    // 1%.
    EXPECT_FLOAT_EQ(book.Slider->Value(), 10.0f / 999);
    EXPECT_EQ(book.ProgressRate->text, "1%");
    // One row per hero level, made afresh on each showing.
    Ui().CloseUI();
    HandBookView::Show(Context());
    Frame();
    // The 72 are counted after the second showing. If the rows of the first were kept, there would
    // be 144.
    EXPECT_EQ(book.Grid->Children().size(), 72u);
}

TEST_F(ResearchViewTest, DrawnWithACountdownRunning) {
    OpenResearch();
    ASSERT_TRUE(Row(1).StudyBtn->Click());
    Run(3);
    // Three seconds into a study of 300 seconds, 297 are left, which is 4 minutes 57. The picture
    // contains this countdown, so the run before it must keep its length. The type is written
    // quox::Text because plain Text means the fixture's lookup by key here.
    EXPECT_EQ(Row(1).FindAs<quox::Text>("residueTime")->text, "4分钟57秒");
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "research_technology");
}

TEST_F(ResearchViewTest, DrawnShop) {
    TechnologyView::Show(Context());
    Run(0.2f);
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "research_shop");
}

TEST_F(ResearchViewTest, DrawnHeroBook) {
    // The book's progress depends on the hero level, so the level is fixed before showing to keep
    // the picture the same.
    Player().Level = 3;
    HandBookView::Show(Context());
    Frame();
    golden::ExpectWorldMatches(game->GetWorld(), 360, 640, "research_handbook");
}

}  // namespace
}  // namespace quox
