// The small widgets of the shell: the toast, the input mask, the life bar, the height
// follower and the one-button message screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "ui/LocalizationManager.h"
#include "ui/Mask.h"
#include "ui/TipsPage.h"
#include "ui/TipsView.h"
#include "ui/TopBar.h"
#include "ui/UIManager.h"
#include "ui/UIResize.h"

namespace quox {
namespace {

using uitest::ShellWorld;
using uitest::TempAssets;

// Each test builds its widgets in a callback given to ShellWorld, which runs it while being
// constructed, so pointers filled there can be used straight afterwards. Time then moves only
// through Run or Step, and the checks sit on either side of a delay or right after a change. The
// two fixtures share a built toast or message screen between tests of the same widget, with a
// fresh one for each test.
constexpr float kDt = 1.0f / 60;

// Members are initialised in declaration order, so assets must stay above shell: the text file has
// to be there when the callback adds the LocalizationManager. ShowTime is set to 1 s, which with
// the half-second wait makes a toast last 1.5 s.
class TipsViewTest : public ::testing::Test {
protected:
    TipsViewTest()
        : assets({{"Config/Text.txt", "days={0}天\n"}}), shell([](Node& root) {
              const auto& texts = root.Add<LocalizationManager>();
              root.Add<TipsView>(&texts).ShowTime = 1.0f;
          }) {
        tips = TipsView::Instance();
    }

    TempAssets assets;
    ShellWorld shell;
    TipsView* tips = nullptr;
};

TEST_F(TipsViewTest, WaitsHalfASecondThenRisesAndFadesOverShowTime) {
    ASSERT_NE(tips, nullptr);
    EXPECT_FALSE(tips->Showing());
    tips->Show("hello", Vec2{10, -50});
    EXPECT_TRUE(tips->Showing());
    EXPECT_TRUE(tips->TipsText->ActiveSelf());
    EXPECT_EQ(tips->TipsText->text, "hello");
    EXPECT_EQ(tips->TipsText->color, Color::Black());
    EXPECT_EQ(tips->Bg->color, Color::White());

    shell.Run(0.4f);  // still waiting: in place, opaque
    EXPECT_FLOAT_EQ(tips->TipsText->position.y, -50);
    EXPECT_EQ(tips->Bg->color.a, 255);

    // This reaches 1.0 s in total: 0.5 s of waiting and 0.5 s of rising, by which the toast is 60
    // units up and its alpha has halved from 255. The tolerances absorb frame rounding.
    shell.Run(0.1f + 0.5f);  // half of ShowTime into the rise
    EXPECT_NEAR(tips->TipsText->position.y, -50 + 60, 3);
    EXPECT_NEAR(tips->Bg->position.y, -50 + 60, 3);
    EXPECT_FLOAT_EQ(tips->TipsText->position.x, 10);
    EXPECT_NEAR(tips->TipsText->color.a, 128, 6);
    EXPECT_NEAR(tips->Bg->color.a, 128, 6);

    shell.Run(0.55f);  // past the end
    EXPECT_FALSE(tips->Showing());
    EXPECT_FALSE(tips->TipsText->ActiveSelf());
    EXPECT_FALSE(tips->Bg->ActiveSelf());
    EXPECT_EQ(tips->TipsText->position, Vec2{});
    EXPECT_EQ(tips->TipsText->color.a, 255);
}

TEST_F(TipsViewTest, ASecondToastReplacesTheFirstAtOnce) {
    tips->Show("first", Vec2{0, 0});
    shell.Run(0.8f);  // the first is rising
    ASSERT_GT(tips->TipsText->position.y, 10);
    // Showing again must also drop the first toast's remaining run. Left alive, it would go on
    // moving the text and hide the second toast 0.7 s later.
    tips->Show("second", Vec2{0, 0});
    EXPECT_EQ(tips->TipsText->text, "second");
    EXPECT_FLOAT_EQ(tips->TipsText->position.y, 0);
    EXPECT_EQ(tips->TipsText->color.a, 255);

    // The first would have ended 0.7 s from now; the second still shows then.
    shell.Run(0.9f);
    EXPECT_TRUE(tips->Showing());
    EXPECT_EQ(tips->TipsText->text, "second");
    // The second toast is now 1.6 s old, past its own 1.5 s.
    shell.Run(0.7f);
    EXPECT_FALSE(tips->Showing());
}

TEST_F(TipsViewTest, PlainShowKeepsTheColourAndShowByKeyFormats) {
    // A colour other than the black seen in the first test is set beforehand, so that a reset to
    // the default would be noticed. Passing a colour to Show does replace it.
    tips->TipsText->color = Color{200, 10, 10, 255};
    tips->ShowByKey("days", {3});
    EXPECT_EQ(tips->TipsText->text, "3天");
    EXPECT_EQ(tips->TipsText->color, (Color{200, 10, 10, 255}));
    EXPECT_EQ(tips->TipsText->position, Vec2{});
    tips->Show("red", Vec2{}, Color{255, 0, 0, 255});
    EXPECT_EQ(tips->TipsText->color, (Color{255, 0, 0, 255}));
}

TEST(MaskTest, BlocksPressesUntilHidden) {
    Button* button = nullptr;
    int clicks = 0;
    ShellWorld shell([&](Node& root) {
        button = &root.Add<Button>("Under");
        button->size = {200, 100};
        root.Add<Mask>();
    });
    button->onClick.AddListener([&] { ++clicks; });
    Mask* mask = Mask::Instance();
    ASSERT_NE(mask, nullptr);
    EXPECT_FALSE(mask->Showing());

    auto tap = [&] {
        shell.world.PointerDown({360, 640});
        shell.world.PointerUp({360, 640});
        shell.world.Step(kDt);
    };
    // The tap without a mask proves that the point hits the button. Otherwise the unchanged count
    // under the mask would prove nothing.
    tap();
    EXPECT_EQ(clicks, 1);
    mask->ShowMask();
    tap();
    EXPECT_EQ(clicks, 1);
    mask->HideMask();
    tap();
    EXPECT_EQ(clicks, 2);
}

TEST(TopBarTest, WidthFollowsClampedLife) {
    TopBar bar;
    bar.SetLife(0.5f);  // no bar set: nothing happens
    Node lifeBar("LifeBar");
    lifeBar.size = {100, 12};
    bar.LifeBar = &lifeBar;
    bar.Min = 20;
    bar.Max = 220;
    const struct {
        float life;
        float width;
    } cases[] = {{0, 20}, {0.25f, 70}, {1, 220}, {-1, 20}, {3, 220}};
    // The width is Min plus life times the span of 200, so 0.25 gives 20 + 50 = 70. Life is
    // clamped to 0..1 first, which brings -1 to 20 and 3 to 220.
    for (const auto& c : cases) {
        bar.SetLife(c.life);
        EXPECT_FLOAT_EQ(lifeBar.size.x, c.width) << c.life;
        EXPECT_FLOAT_EQ(lifeBar.size.y, 12);
    }
}

TEST(UIResizeTest, HeightFollowsHalfTheParentEachFrame) {
    Node* parent = nullptr;
    UIResize* follower = nullptr;
    ShellWorld shell([&](Node& root) {
        parent = &root.Add<Node>("Parent");
        parent->size = {300, 400};
        follower = &parent->Add<UIResize>();
        follower->size = {50, 10};
        follower->ExtraHeight = 15;
    });
    shell.world.Step(kDt);
    // Half the parent's height plus ExtraHeight: 400 / 2 + 15 = 215, and after the parent grows,
    // 1000 / 2 + 15 = 515.
    EXPECT_FLOAT_EQ(follower->size.y, 215);
    parent->size.y = 1000;
    shell.world.Step(kDt);
    EXPECT_FLOAT_EQ(follower->size.y, 515);
    EXPECT_FLOAT_EQ(follower->size.x, 50);
}

// The order of page and shell matters: the callback stores page while shell is being constructed,
// and if page were declared later its initialiser would set it back to null. The manager goes into
// the context before the page is built from that context.
class TipsPageTest : public ::testing::Test {
protected:
    TipsPageTest()
        : shell([this](Node& root) {
              auto& ui = root.Add<UIManager>(shell.ctx);
              shell.ctx.ui = &ui;
              page = &ui.Add<TipsPage>(shell.ctx);
              page->SetActive(false);
          }) {
        ui = UIManager::Instance();
    }

    TipsPage* page = nullptr;
    ShellWorld shell;
    UIManager* ui = nullptr;
};

TEST_F(TipsPageTest, ShowsItsTextAndEitherButtonCloses) {
    // The second pass also proves that a closed page can be opened again. No time is run before
    // the click, so with the default bridge the buttons work at once.
    for (bool sure : {true, false}) {
        ui->ShowUI(TipsPage::UiName, UIParams{std::string("背包已满")});
        EXPECT_EQ(page->DesLabel->text, "背包已满");
        ASSERT_TRUE((sure ? page->SureBtn : page->CloseBtn)->Click());
        EXPECT_FALSE(ui->ShowingUI());
        EXPECT_FALSE(page->ActiveSelf());
    }
}

TEST_F(TipsPageTest, OutsideAuditTheButtonsWaitForTheFeedAd) {
    // Both flags start at true, the value the test rejects, and are sampled while the ad is held
    // open, before its callback runs.
    bool sureEnabledDuringAd = true;
    bool closeShownDuringAd = true;
    // A bridge whose feed ad stays up until the test ends it.
    struct HeldFeed : IUiHostBridge {
        std::function<void()> after;
        bool InAudit() const override { return false; }
        void UIEvent(const std::string&, const std::string&) override {}
        void PlayFeedAd(std::function<void()> before, std::function<void()> a) override {
            before();
            after = std::move(a);
        }
        void CloseFeedAd() override {}
        void CloseBannerAd() override {}
        bool ShowingFeedAd() const override { return static_cast<bool>(after); }
    } held;
    shell.ctx.bridge = &held;
    ui->ShowUI(TipsPage::UiName, UIParams{"hi"});
    sureEnabledDuringAd = page->SureBtn->interactable;
    closeShownDuringAd = page->CloseBtn->ActiveSelf();
    EXPECT_TRUE(page->SureBtn->grey);
    ASSERT_TRUE(held.after);
    held.after();
    EXPECT_FALSE(sureEnabledDuringAd);
    EXPECT_FALSE(closeShownDuringAd);
    EXPECT_TRUE(page->SureBtn->interactable);
    EXPECT_FALSE(page->SureBtn->grey);
    EXPECT_TRUE(page->CloseBtn->ActiveSelf());
    // The held bridge is a local that dies before the fixture does, so the context must not keep
    // pointing to it.
    shell.ctx.bridge = &shell.bridge;
}

TEST_F(TipsPageTest, InAuditTheButtonsComeBackAfterTheDelayWithoutAnAd) {
    shell.bridge.inAudit = true;
    ui->ShowUI(TipsPage::UiName, UIParams{"hi"});
    EXPECT_FALSE(page->SureBtn->interactable);
    EXPECT_TRUE(page->SureBtn->grey);
    EXPECT_FALSE(page->CloseBtn->ActiveSelf());
    EXPECT_FALSE(page->SureBtn->Click());
    // The delay ends between 2.4 s and 2.6 s after opening, and here time alone brings the buttons
    // back.
    shell.Run(2.4f);
    EXPECT_FALSE(page->SureBtn->interactable);
    shell.Run(0.2f);
    EXPECT_TRUE(page->SureBtn->interactable);
    EXPECT_FALSE(page->SureBtn->grey);
    EXPECT_TRUE(page->CloseBtn->ActiveSelf());
    for (const auto& call : shell.bridge.calls) {
        EXPECT_NE(call, "showFeedAd");
    }
}

}  // namespace
}  // namespace quox
