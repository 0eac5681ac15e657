/*
 * Draws one calendar cell and supplies the check mark that the online prizes use too. The
 * constructor creates the parts, OnCloned finds them again in a copy, and BindValue derives the
 * cell's state from the saved sign-in dates. It can be called again at any time to refresh the
 * cell.
 */
#include "features/sign/SignDayItem.h"

#include <algorithm>
#include <utility>

#include "core/Look.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "save/PlayerData.h"
#include "tables/SignTbl.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

Image& AddCheckMark(Node& parent, Vec2 pos, float side) {
    auto& gou = AddImage(parent, "Gou", "", pos, {side, side}, Palette::Go);
    // The glyph scales with the mark and the size is cut to a whole number: side 34 gives 23.
    AddText(gou, "Text", "✓", {}, gou.size, static_cast<int>(side * 0.7f), Palette::Caption,
            TextAlign::Center, true);
    gou.SetActive(false);
    return gou;
}

SignDayItem::SignDayItem(std::string name) : UIItemBase(std::move(name)) {
    size = {Width, Height};
    // Added before Bg and 10 larger each way, so only a rim of 5 shows around the card.
    SelectBg = &AddImage(*this, "SelectBg", "", {}, {Width + 10, Height + 10},
                         Palette::TierActiveFrame);
    Bg = &AddImage(*this, "Bg", "", {}, size, Palette::TierCard);
    DayNum = &AddText(*this, "DayNum", "", {0, Height / 2 - 24}, {Width, 40}, 28,
                      Palette::TierAmount, TextAlign::Center, true);
    Icon = &AddImage(*this, "Icon", "", {0, 0}, {80, 80});
    DayReward = &AddText(*this, "DayReward", "", {0, -Height / 2 + 26}, {Width, 40}, 28,
                         Palette::PopupAmount, TextAlign::Center, true);
    Gou = &AddCheckMark(*this, {Width / 2 - 24, Height / 2 - 24}, 40);
    SelectBg->SetActive(false);
}

SignDayItem::SignDayItem(const SignDayItem& other, CloneTag tag) : UIItemBase(other, tag) {}

std::unique_ptr<Node> SignDayItem::CloneSelf() const {
    return std::make_unique<SignDayItem>(*this, CloneTag{});
}

// Looks the parts up by the names the constructor gave them; renaming one there must be followed
// here.
void SignDayItem::OnCloned() {
    SelectBg = dynamic_cast<Image*>(FindChild("SelectBg"));
    Bg = dynamic_cast<Image*>(FindChild("Bg"));
    DayNum = dynamic_cast<Text*>(FindChild("DayNum"));
    Icon = dynamic_cast<Image*>(FindChild("Icon"));
    DayReward = dynamic_cast<Text*>(FindChild("DayReward"));
    Gou = dynamic_cast<Image*>(FindChild("Gou"));
}

void SignDayItem::BindValue(const GameContext& ctx, const SignConfig& config,
                            const PlayerData& player, int day) {
    SelectBg->SetActive(false);
    DayNum->text = std::to_string(day);
    DayReward->text = std::to_string(config.rewardCount);
    Icon->sprite = ctx.GetSprite(config.rewardIcon);
    if (ctx.InAudit()) {
        Icon->size = {AuditIconSize, AuditIconSize};
    }
    const SignData& sign = player.SignData;
    // Day 1 is the start date itself, so day 3 is the start plus 2 days. The comparison is by
    // text, so SignTimeList must hold the same date format.
    const std::string date = sign.GetStartTime().AddDays(day - 1).ToDateString();
    const auto& signedDays = sign.SignTimeList;
    if (std::find(signedDays.begin(), signedDays.end(), date) != signedDays.end()) {
        Gou->SetActive(true);
        AtlasManager::SetImageGray(Bg);
        AtlasManager::SetImageGray(Icon);
        // Leaves before the marker is set, so today's cell loses its marker once it is signed.
        return;
    }
    AtlasManager::SetImageNormal(Bg);
    AtlasManager::SetImageNormal(Icon);
    Gou->SetActive(false);
    SelectBg->SetActive(sign.GetCurDayNum() == day);
}

}  // namespace quox
