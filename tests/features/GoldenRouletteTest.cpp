// The two roulette screens as they are drawn, idle with every draw of the period left,
// compared with the committed references tests/golden/roulette_*.png (QUOX_UPDATE_GOLDEN=1
// writes new ones and fails on purpose).
#include <gtest/gtest.h>

#include <string>

#include "cashout/CashoutTestSupport.h"
#include "features/roulette/RouletteView.h"
#include "features/roulette/ZXView.h"

namespace quox {
namespace {

class GoldenRouletteTest : public cashout_test::GoldenScreenFixture {};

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
