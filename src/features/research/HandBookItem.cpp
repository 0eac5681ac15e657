#include "features/research/HandBookItem.h"

#include <utility>

#include "core/Look.h"
#include "core/Utils.h"
#include "save/PlayerData.h"
#include "tables/HeroTbl.h"
#include "ui/AtlasManager.h"
#include "ui/GameContext.h"

namespace quox {

HandBookItem::HandBookItem(std::string name) : UIItemBase(std::move(name)) {
    size = Size;
    AddFramedPanel(*this, "Bg", "Body", {0, 0}, size, 3, Palette::TierFrame, Palette::TierCard);
    Head = &AddImage(*this, "Head", "", {-250, 0}, {96, 96});
    Lv = &AddText(*this, "Lv", "", {-160, 0}, {80, 50}, 34, Palette::TierAmount, TextAlign::Center,
                  true);
    Attack = &AddText(*this, "Attack", "", {90, 22}, {380, 40}, 28, Palette::TierAmount,
                      TextAlign::Left);
    Speed = &AddText(*this, "Speed", "", {90, -22}, {380, 40}, 26, Palette::PopupNote,
                     TextAlign::Left);
}

const char* HandBookItem::AttackKey(std::string_view hurtInformation) {
    if (hurtInformation == "物攻") {
        return "handbook_attack1";
    }
    if (hurtInformation == "魔攻") {
        return "handbook_attack2";
    }
    if (hurtInformation == "普攻") {
        return "handbook_attack4";
    }
    return "handbook_attack3";
}

const char* HandBookItem::CriticalKey(std::string_view criticalStrike) {
    if (criticalStrike == "狂暴几率") {
        return "handbook_critical4";
    }
    if (criticalStrike == "增伤几率") {
        return "handbook_critical3";
    }
    if (criticalStrike == "暴击几率") {
        return "handbook_critical2";
    }
    return "handbook_critical1";  // "爆伤几率" and anything else
}

void HandBookItem::BindValue(const GameContext& ctx, const HeroConfig& hero,
                             const PlayerData& player) {
    Head->sprite = ctx.RoleSprite(hero.ImageName);
    if (!ctx.InAudit() && !player.IsUnLockHero(hero)) {
        AtlasManager::SetImageGray(Head);
    } else {
        AtlasManager::SetImageNormal(Head);
    }
    Lv->text = std::to_string(hero.Level);
    Attack->text = ctx.GetStringFormat(AttackKey(hero.HurtInformation),
                                       {Utils::GetString(static_cast<float>(hero.Attack))});
    Speed->text = ctx.GetStringFormat(CriticalKey(hero.CriticalStrike), {hero.Critical});
}

}  // namespace quox
