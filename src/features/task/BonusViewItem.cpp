/*
 * Lays out one joiner row and fills it from a BonusPlayerInfo. A row is either built by the
 * constructor or cloned from a template; a clone finds its own parts by name in OnCloned before
 * BindValue can write to them.
 */
#include "features/task/BonusViewItem.h"

#include <utility>

#include "core/Look.h"
#include "core/Utils.h"
#include "save/BonusData.h"
#include "ui/GameContext.h"

namespace quox {

BonusViewItem::BonusViewItem(std::string name) : UIItemBase(std::move(name)) {
    size = {Width, Height};
    AddImage(*this, "Bg", "", {}, size, Palette::TierCard);
    // The child names here are the ones OnCloned searches for, so both places must change
    // together.
    Photo = &AddImage(*this, "Photo", "", {-Width / 2 + 40, 0}, {52, 52});
    NickName = &AddText(*this, "NickName", "", {-130, 0}, {200, Height}, 26, Palette::TierAmount,
                        TextAlign::Left, true);
    CreateTime = &AddText(*this, "CreateTime", "", {50, 0}, {140, Height}, 24, Palette::PopupNote);
    Desc = &AddText(*this, "Desc", "", {Width / 2 - 90, 0}, {170, Height}, 24, Palette::PopupAmount,
                    TextAlign::Right, true);
}

// The part pointers are not copied, since they would point into the template; they stay null until
// OnCloned.
BonusViewItem::BonusViewItem(const BonusViewItem& other, CloneTag tag) : UIItemBase(other, tag) {}

std::unique_ptr<Node> BonusViewItem::CloneSelf() const {
    return std::make_unique<BonusViewItem>(*this, CloneTag{});
}

void BonusViewItem::OnCloned() {
    Photo = dynamic_cast<Image*>(FindChild("Photo"));
    NickName = dynamic_cast<Text*>(FindChild("NickName"));
    CreateTime = dynamic_cast<Text*>(FindChild("CreateTime"));
    Desc = dynamic_cast<Text*>(FindChild("Desc"));
}

void BonusViewItem::BindValue(const GameContext& ctx, const BonusPlayerInfo& info) {
    Photo->sprite = ctx.GetSprite(info.Photo);
    NickName->text = Utils::SubNickName(info.NickName);
    CreateTime->text = info.TimeStr;
    Desc->text = ctx.GetString("bouns_get");
}

}  // namespace quox
