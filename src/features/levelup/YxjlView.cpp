/*
 * Draws the top hero level as a bar with uneven marks above the list of hero-level prizes.
 * SliderValue turns a level into a bar value, and both the bar and its marks use it, so they
 * agree. On entry the prize rows go from the table to Fill, which binds the items and then calls
 * BindValue to set the bar.
 */
#include "features/levelup/YxjlView.h"

#include <algorithm>
#include <utility>

#include "core/Look.h"
#include "features/levelup/LevelItemLook.h"
#include "platform/Image.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace quox {

namespace {

constexpr Vec2 BarPosition{0, 360};
constexpr Vec2 BarSize{560, 26};
// The hero levels marked under the bar.
constexpr int Marks[] = {10, 20, 40, 52};

}  // namespace

void YxjlView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

// Each upper bound belongs to its own range: 10 gives 0.1, 20 gives 0.4 and 40 about 0.69.
float YxjlView::SliderValue(int L) {
    const auto l = static_cast<float>(L);
    if (L <= 10) {
        return l / 100.0f;
    }
    if (L <= 20) {
        return l / 50.0f;
    }
    if (L <= 40) {
        return l / 58.0f;
    }
    // Level 43 gives 3 / 40 / 0.3 + 0.7 = 0.95.
    return (l - 40.0f) / 40.0f / 0.3f + 0.7f;
}

YxjlView::YxjlView(const GameContext& ctx, std::string name)
    : LevelPrizeView(ctx, std::move(name), "英雄奖励", ItemCount, {0, -150}, {620, 800},
                     "YxjlItem") {
    Image& panel = *_panel;
    AddText(panel, "Note", "合成更高等级的英雄领取奖励", {0, 420}, {600, 44}, 30,
            Palette::TierAmount, TextAlign::Center, true);
    Exp = &AddProgressBar(panel, BarPosition, BarSize);
    for (int mark : Marks) {
        // Measured from the bar's left end: mark 10 lies at -280 + 560 * 0.1 = -224. Mark 52 has
        // the value 1.7, so the min holds it at the right end, 280.
        const float x = BarPosition.x - BarSize.x / 2 + BarSize.x * std::min(1.0f, SliderValue(mark));
        AddText(panel, "Mark" + std::to_string(mark), std::to_string(mark), {x, BarPosition.y - 34},
                {60, 30}, 22, Palette::PopupNote, TextAlign::Center, true);
    }
}

void YxjlView::OnEnter(const UIParams& /*obj*/) {
    std::vector<LevelRewardConfig> rows;
    if (const auto table = TableManager::GetTable<LevelRewardTbl>()) {
        // Rows without a prize kind are left out, or they would take up an item in the list.
        std::copy_if(table->list.begin(), table->list.end(), std::back_inserter(rows),
                     [](const LevelRewardConfig& row) { return row.RewardType > 0; });
    }
    Fill(ELevelLadder::HeroLevel, std::move(rows));
}

void YxjlView::BindValue() {
    if (const PlayerData* player = _ctx.Player()) {
        Exp->SetValue(SliderValue(player->Level), false);
    }
}

}  // namespace quox
