// The reward pop-ups as they are drawn: the money pop-up in its three layouts and the
// reward confirmation, headless, over a fixed stand-in of the main screen, compared with the
// committed references tests/golden/popup_*.png. Set QUOX_UPDATE_GOLDEN=1 to write new
// references (the test then fails on purpose, so an update is never mistaken for a pass).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CashoutTestSupport.h"
#include "cashout/ERewardType.h"
#include "cashout/GetMoneyView.h"
#include "cashout/RewardView.h"
#include "platform/Image.h"
#include "platform/sdl/OffscreenCapture.h"

namespace quox {
namespace {

namespace fs = std::filesystem;
using cashout_test::CashoutFixture;

constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// A pixel differs when a channel is further off than this (font hinting moves edges)...
constexpr int kChannelTolerance = 40;
// ...and the picture matches while at most this fraction of pixels differs.
constexpr double kDifferingFraction = 0.001;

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

class GoldenPopupTest : public CashoutFixture {
protected:
    void SetUp() override {
        CashoutFixture::SetUp();
        game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
        game->GetWorld().RegisterScene("golden", BuildBackdrop);
        game->GetWorld().LoadScene("golden");
        Frame();
    }

    void ExpectMatchesReference(const std::string& name) {
        ASSERT_TRUE(fs::exists(kFont)) << "the CJK font is missing: install fonts-wqy-microhei";
        Frame();
        auto actual = RenderToImage(game->GetWorld(), 360, 640, kFont);
        ASSERT_TRUE(actual);
        const fs::path golden = fs::path(QUOX_SOURCE_DIR) / "tests" / "golden" / (name + ".png");
        const fs::path drawn = fs::path(QUOX_BINARY_DIR) / "golden-actual" / (name + ".png");
        const char* update = std::getenv("QUOX_UPDATE_GOLDEN");
        if ((update != nullptr && std::string(update) == "1") || !fs::exists(golden)) {
            ASSERT_TRUE(actual->SavePng(golden.string()));
            FAIL() << "wrote the reference " << golden
                   << "; look at it, then run the test again without QUOX_UPDATE_GOLDEN";
        }
        auto expected = RgbaImage::LoadPng(golden.string());
        ASSERT_TRUE(expected) << "cannot read " << golden;
        ASSERT_EQ(expected->Width(), actual->Width());
        ASSERT_EQ(expected->Height(), actual->Height());
        long differing = 0;
        int worst = 0;
        for (int y = 0; y < actual->Height(); ++y) {
            for (int x = 0; x < actual->Width(); ++x) {
                const Color a = actual->At(x, y);
                const Color e = expected->At(x, y);
                const int d = std::max({std::abs(a.r - e.r), std::abs(a.g - e.g),
                                        std::abs(a.b - e.b), std::abs(a.a - e.a)});
                worst = std::max(worst, d);
                if (d > kChannelTolerance) {
                    ++differing;
                }
            }
        }
        const double fraction =
            static_cast<double>(differing) / (actual->Width() * actual->Height());
        if (fraction > kDifferingFraction) {
            fs::create_directories(drawn.parent_path());
            actual->SavePng(drawn.string());
            FAIL() << differing << " pixels (" << fraction * 100 << "%) differ from " << golden
                   << " (worst channel difference " << worst << "); the picture drawn now is "
                   << drawn;
        }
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
