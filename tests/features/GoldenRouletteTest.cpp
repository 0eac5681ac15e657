// The two roulette screens as they are drawn, idle with every draw of the period left,
// compared with the committed references tests/golden/roulette_*.png (QUOX_UPDATE_GOLDEN=1
// writes new ones and fails on purpose).
#include <gtest/gtest.h>

#include <string>

#include "cashout/CashoutTestSupport.h"
#include "features/roulette/RouletteView.h"
#include "features/roulette/ZXView.h"
#include "support/Golden.h"

namespace quox {
namespace {

class GoldenRouletteTest : public cashout_test::CashoutFixture {
protected:
    void SetUp() override {
        CashoutFixture::SetUp();
        game->GetWorld().PersistentRoot().FindChild("TestBoard")->SetActive(false);
    }

    void ExpectMatchesReference(const std::string& name) {
        Frame();
        golden::ExpectWorldMatches(game->GetWorld(), 360, 640, name);
    }
};

TEST_F(GoldenRouletteTest, CardPick) {
    ZXView::Show(Context(), {});
    ASSERT_EQ(Current(), ZXView::UiName);
    ExpectMatchesReference("roulette_cards");
}

TEST_F(GoldenRouletteTest, Wheel) {
    RouletteView::Show(Context(), {});
    ASSERT_EQ(Current(), RouletteView::UiName);
    ExpectMatchesReference("roulette_wheel");
}

}  // namespace
}  // namespace quox
