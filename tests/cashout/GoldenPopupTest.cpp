// The reward pop-ups as they are drawn: the money pop-up in its three layouts and the
// reward confirmation, headless, over a fixed stand-in of the main screen, compared with the
// committed references tests/golden/popup_*.png. Set QUOX_UPDATE_GOLDEN=1 to write new
// references (the test then fails on purpose, so an update is never mistaken for a pass).

#include <gtest/gtest.h>

#include <string>

#include "CashoutTestSupport.h"
#include "save/ERewardType.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardView.h"
#include "platform/Image.h"

namespace quox {
namespace {

using cashout_test::GoldenScreenFixture;

// A main screen stand-in: sky, lane, board tiles and a money bar, so the dim shows.
void BuildBackdrop(Node& root) {
    auto& sky = root.Add<Image>("Sky");
    sky.size = {720, 1280};
    sky.color = {120, 190, 240, 255};
    auto& ground = root.Add<Image>("Ground");
    ground.size = {720, 640};
    ground.position = {0, -320};
    ground.color = {150, 200, 110, 255};
    auto& bar = root.Add<Image>("MoneyBar");
    bar.size = {300, 64};
    bar.position = {-180, 580};
    bar.color = {250, 210, 90, 255};
    for (int i = 0; i < 12; ++i) {
        auto& tile = root.Add<Image>("Tile");
        tile.size = {140, 140};
        tile.position = {-240.0f + 160.0f * static_cast<float>(i % 4),
                         -180.0f - 160.0f * static_cast<float>(i / 4)};
        tile.color = {235, 225, 190, 255};
    }
}

class GoldenPopupTest : public GoldenScreenFixture {
protected:
    void SetUp() override {
        GoldenScreenFixture::SetUp();
        game->GetWorld().RegisterScene("golden", BuildBackdrop);
        game->GetWorld().LoadScene("golden");
        Frame();
    }
};

TEST_F(GoldenPopupTest, DoubleLayoutWhileTheFeedAdRuns) {
    Ui().ShowUI(GetMoneyView::UiName, {499, EGetMoneyType::Task});
    ExpectMatchesReference("popup_getmoney_double");
}

TEST_F(GoldenPopupTest, VideoOnlyLayoutAfterTheDelay) {
    Ui().ShowUI(GetMoneyView::UiName, {500, EGetMoneyType::Task});
    Run(2.6f);
    ExpectMatchesReference("popup_getmoney_video");
}

TEST_F(GoldenPopupTest, FreeLayoutOfABoardRedBagAfterTheDelay) {
    PlaceBags(3);
    Ui().ShowUI(GetMoneyView::UiName, {48, EGetMoneyType::Board});
    Run(2.6f);
    ExpectMatchesReference("popup_getmoney_free");
}

TEST_F(GoldenPopupTest, MoneyConfirmation) {
    Ui().ShowUI(RewardView::UiName, {ERewardType::Money, 998, true});
    Run(2.6f);
    ExpectMatchesReference("popup_reward");
}

}  // namespace
}  // namespace quox
