/*
 * Shows the player's level, experience and prize rows on the level-up screen. The base constructor
 * builds the panel, title and rows, and this one adds the level display and two decorations. On
 * entry the prize rows are picked from the table and handed to Fill, which binds the items,
 * scrolls the list and ends in BindValue. BindValue runs again after an item's press that passes
 * the checks.
 */
#include "features/levelup/LevelUpRewardView.h"

#include <algorithm>
#include <utility>

#include "cashout/RewardAds.h"
#include "core/Look.h"
#include "features/levelup/LevelItemLook.h"
#include "platform/Image.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/TableManager.h"
#include "ui/GameContext.h"

namespace quox {

void LevelUpRewardView::Show(const GameContext& ctx, Params /*params*/) {
    ctx.ShowUI(UiName, {});
}

LevelUpRewardView::LevelUpRewardView(const GameContext& ctx, std::string name)
    : LevelPrizeView(ctx, std::move(name), "等级奖励", ItemCount, {0, -170}, {620, 760},
                     "LevelUpRewardItem") {
    // The base's title widget under another name; OnEnter replaces the text given above.
    Caption = _title;
    Image& panel = *_panel;
    auto& badge = AddImage(panel, "LevelBadge", "", {-250, 390}, {110, 110}, Palette::StageRibbon);
    Level2 = &AddText(badge, "Level2", "", {}, badge.size, 48, Palette::StageInk,
                      TextAlign::Center, true);
    Level1 = &AddText(panel, "Level1", "", {-20, 420}, {300, 44}, 34, Palette::TierAmount,
                      TextAlign::Left, true);
    Exp = &AddProgressBar(panel, {70, 372}, {480, 24});

    Obj1 = &AddImage(panel, "Obj1", "", {40, 300}, {560, 56}, Palette::WithdrawBalance);
    AddText(*Obj1, "Text", "升级领红包，红包可提现", {40, 0}, Obj1->size, 28, Palette::Caption,
            TextAlign::Center, true);
    Obj2 = &AddImage(panel, "Obj2", "ui_icon_hb_2", {-250, 300}, {60, 72});
}

void LevelUpRewardView::OnEnter(const UIParams& /*obj*/) {
    Caption->text = _ctx.GetString("levelup_text");
    const bool audit = _ctx.InAudit();
    Obj1->SetActive(!audit);
    Obj2->SetActive(!audit);
    std::vector<LevelUpConfig> rows;
    // Without the table, rows stays empty and Fill hides the items.
    if (const auto table = TableManager::GetTable<LevelUpTbl>()) {
        // Copied, since Fill sorts its rows. Kinds below 1 are dropped so that they do not take up
        // an item.
        std::copy_if(table->list.begin(), table->list.end(), std::back_inserter(rows),
                     [](const LevelUpConfig& row) { return row.LevelUpRewardType >= 1; });
    }
    Fill(ELevelLadder::PlayerLevel, std::move(rows));
    PlayBannerAd(_ctx.sdk);
}

void LevelUpRewardView::BindValue() {
    const PlayerData* player = _ctx.Player();
    // With no player the level texts and the bar keep what they showed.
    if (player == nullptr) {
        return;
    }
    Level1->text = "Lv." + std::to_string(player->PlayerLevel);
    Level2->text = std::to_string(player->PlayerLevel);
    Exp->SetValue(player->GetExpRatio(), false);
}

}  // namespace quox
