/*
 * Lays out one hero row and fills it from the hero's table entry. The constructor leaves the parts
 * blank and BindValue sets each of them anew, so a row can be bound again. Two lookups turn the
 * Chinese words of the table into text keys, and the texts behind those keys take the hero's
 * numbers as arguments.
 */
#include "features/research/HandBookItem.h"

#include <string_view>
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
    Speed =
        &AddText(*this, "Speed", "", {90, -22}, {380, 40}, 26, Palette::PopupNote, TextAlign::Left);
}

namespace {

// One pair of a lookup: the word as the hero table spells it, and the text key it stands for.
struct KeyOf {
    std::string_view value;
    const char* key;
};

// The key of value in table, or fallback.
template <size_t N>
const char* KeyFor(std::string_view value, const KeyOf (&table)[N], const char* fallback) {
    for (const KeyOf& row : table) {
        // Compared whole, so a word with a stray space counts as unknown and gets the fallback.
        if (row.value == value) {
            return row.key;
        }
    }
    return fallback;
}

}  // namespace

const char* HandBookItem::AttackKey(std::string_view hurtInformation) {
    static constexpr KeyOf keys[] = {
        {"物攻", "handbook_attack1"}, {"魔攻", "handbook_attack2"}, {"普攻", "handbook_attack4"}};
    // Any word outside the three, an empty one included, gets the fourth key.
    return KeyFor(hurtInformation, keys, "handbook_attack3");
}

const char* HandBookItem::CriticalKey(std::string_view criticalStrike) {
    static constexpr KeyOf keys[] = {{"狂暴几率", "handbook_critical4"},
                                     {"爆伤几率", "handbook_critical1"},
                                     {"增伤几率", "handbook_critical3"},
                                     {"暴击几率", "handbook_critical2"}};
    // The fallback is also the key of "爆伤几率", so an unknown word reads like that one.
    return KeyFor(criticalStrike, keys, "handbook_critical1");
}

void HandBookItem::BindValue(const GameContext& ctx, const HeroConfig& hero,
                             const PlayerData& player) {
    Head->sprite = ctx.RoleSprite(hero.ImageName);
    if (!ctx.InAudit() && !player.IsUnLockHero(hero)) {
        AtlasManager::SetImageGray(Head);
    } else {
        // Set explicitly, so that a row bound again after its hero was unlocked loses the grey.
        AtlasManager::SetImageNormal(Head);
    }
    Lv->text = std::to_string(hero.Level);
    Attack->text = ctx.GetStringFormat(AttackKey(hero.HurtInformation),
                                       {Utils::GetString(static_cast<float>(hero.Attack))});
    Speed->text = ctx.GetStringFormat(CriticalKey(hero.CriticalStrike), {hero.Critical});
}

}  // namespace quox
